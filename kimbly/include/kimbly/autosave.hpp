#pragma once
// A value kept in memory and mirrored in a JSON file: read once by load(),
// written back when a changed value is next read, and once more when the
// holder goes away. Failures of the file are logged, never returned: a lost
// preference must not stop the program. The file's path is walked once,
// when it is loaded, and the folder it reached is held: each save lands in
// that folder, whatever is renamed or linked on the path meanwhile.
#include <atomic>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "kimbly/panic.hpp"
#include "kimbly/platform/files/judged_save.hpp"
#include "pakko/json.hpp"

namespace kimbly::autosave {

namespace detail {
// The whole file, or none after logging why it could not be read.
std::optional<std::string> read_text(const std::filesystem::path& path);
void log_parse_failure(const std::filesystem::path& path, std::string_view error);
void log_loaded(const std::filesystem::path& path);
// Writes the text as a FileReplacement does: the old file stays whole until
// the new one is complete. Saves into `held`, the target judged before, or
// judges `path` and holds what it found. A failed save lets go of
// it: the next one walks the path again, as the folder may have been made,
// removed or replaced since. Returns the record that tells why it failed
// ("Failed to create …"), unlogged, or none once the file is written.
std::optional<std::string> save_text(const std::filesystem::path& path, platform::ReachedSave& held,
                                     std::string_view text);
// The target a save of `path` would judge; none when it cannot be judged,
// which the save then tells.
platform::ReachedSave reached_or_none(const std::filesystem::path& path);
void log_save_failure(std::string_view record);

template <class T>
std::string pretty_json(const T& value) {
    return kimbly::expect([&] { return pakko::json::dump(value); }, "Failed to serialize value");
}
}  // namespace detail

template <class T>
class AutoSave {
public:
    // Reads the file; a missing or unreadable file gives the default value,
    // which is written to the file at once.
    static AutoSave load(const std::filesystem::path& path) {
        std::optional<T> loaded;
        if (auto text = detail::read_text(path)) {
            try {
                loaded = pakko::json::parse<T>(*text);
                detail::log_loaded(path);
            } catch (const std::exception& e) {
                detail::log_parse_failure(path, e.what());
            }
        }
        AutoSave saved(loaded ? std::move(*loaded) : T{}, path);
        saved.target_ = detail::reached_or_none(path);
        if (!loaded) saved.store();
        return saved;
    }

    AutoSave(AutoSave&& other) noexcept
        : value_(std::move(other.value_)),
          path_(std::move(other.path_)),
          changed_(other.changed_.load()),
          live_(std::exchange(other.live_, false)),
          target_(std::move(other.target_)),
          failure_(std::move(other.failure_)) {}
    AutoSave(const AutoSave&) = delete;
    AutoSave& operator=(const AutoSave&) = delete;
    AutoSave& operator=(AutoSave&&) = delete;

    ~AutoSave() {
        if (live_) store();
    }

    // Shared view; writes the file first when the value changed since.
    const T& read() const {
        if (changed_.exchange(false)) store();
        return value_;
    }

    // Exclusive view; marks the value changed without writing anything yet.
    T& write() {
        changed_.store(true);
        return value_;
    }

    const std::filesystem::path& path() const { return path_; }

private:
    AutoSave(T value, std::filesystem::path path) : value_(std::move(value)), path_(std::move(path)) {}

    // The value is saved every few seconds while a match is shown, so a
    // file that keeps refusing it (read-only, another user's) would fill
    // the log with one line again and again: a failure is logged when it
    // first happens, and again only once it differs or the file took a save.
    void store() const {
        const std::string text = detail::pretty_json(value_);
        std::lock_guard lock(save_mutex_);
        auto failure = detail::save_text(path_, target_, text);
        if (failure && failure != failure_) detail::log_save_failure(*failure);
        failure_ = std::move(failure);
    }

    T value_;
    std::filesystem::path path_;
    mutable std::atomic<bool> changed_{false};
    bool live_ = true;  // false once moved from
    // Held by one save at a time.
    mutable std::mutex save_mutex_;
    mutable platform::ReachedSave target_;  // none while the path could not be judged
    mutable std::optional<std::string> failure_;  // of the last save, logged
};

}  // namespace kimbly::autosave

#include "tarnwick/app/game_screen/saving.hpp"

#include <filesystem>
#include <memory>
#include <utility>

#include <fmt/format.h>
#include <kimbly/logger.hpp>
#include <kimbly/platform/file_replacement.hpp>

namespace tarnwick::app::game_screen {

namespace {

// Stands in for the user's dialog during one save, passing on what the user
// chose unless it is a file in use: that is refused before anything is
// written beside it or over it.
class GuardedDialogs final : public kimbly::dialogs::Backend {
public:
    explicit GuardedDialogs(const FilesInUse& in_use) : in_use_(in_use) {}

    std::optional<std::filesystem::path> save_file(std::string_view title, std::string_view default_name) override {
        auto path = user_->save_file(title, default_name);
        if (path && in_use_.holds(*path)) {
            throw kimbly::platform::FileError(*path, pakko::IoError(pakko::ErrorKind::Other, std::string(FILE_IN_USE)));
        }
        return path;
    }
    std::optional<std::filesystem::path> open_file(std::string_view title) override { return user_->open_file(title); }

    // The dialogs this one stands in for; set when it takes their place.
    std::shared_ptr<kimbly::dialogs::Backend> user_;

private:
    const FilesInUse& in_use_;
};

// The dialogs answer every save of the program through one backend; this
// screen's check goes in front of it for as long as a save lasts.
class GuardedSave {
public:
    explicit GuardedSave(const FilesInUse& in_use) : guard_(std::make_shared<GuardedDialogs>(in_use)) {
        guard_->user_ = kimbly::dialogs::set_backend(guard_);
    }
    ~GuardedSave() { kimbly::dialogs::set_backend(std::move(guard_->user_)); }
    GuardedSave(const GuardedSave&) = delete;
    GuardedSave& operator=(const GuardedSave&) = delete;

private:
    std::shared_ptr<GuardedDialogs> guard_;
};

}  // namespace

void add_translations() {
    kimbly::localization::add_translations(R"(en=view speed
ru=скорость

en=Save game log
ru=Сохранить лог игры

en=volume
ru=громкость)");
}

std::string save_failed(std::string_view failure, std::string_view error) {
    std::string message = fmt::format("{}: {}", failure, error);
    kimbly::logger::error(LOG_TARGET, "{}", message);
    return message;
}

std::optional<std::string> save_through_dialog(std::string_view title, std::string_view default_name,
                                               std::string_view failure, const FilesInUse& in_use,
                                               const kimbly::ContentWriter& write) {
    try {
        const GuardedSave guarded(in_use);
        kimbly::save_file(title, default_name, write);
        return std::nullopt;
    } catch (const pakko::IoError& error) {
        return save_failed(failure, error.what());
    }
}

}  // namespace tarnwick::app::game_screen

#include "tarnwick/client_gen/target.hpp"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include <kimbly/logger.hpp>
#include <kimbly/platform/file_replacement.hpp>
#include <kimbly/platform/folder_removal.hpp>
#include <kimbly/platform/error.hpp>

#include "tarnwick/client_gen/error.hpp"
#include "tarnwick/client_gen/harness.hpp"

namespace tarnwick::client_gen {

namespace {

namespace fs = std::filesystem;

// `inner` is `outer` or lies below it.
bool holds(const fs::path& outer, const fs::path& inner) {
    auto [end, _] = std::mismatch(outer.begin(), outer.end(), inner.begin(), inner.end());
    return end == outer.end();
}

fs::path resolved(const fs::path& path) { return fs::weakly_canonical(fs::absolute(path)); }

[[noreturn]] void fail(const std::string& what, const fs::path& path, const std::error_code& error) {
    throw kimbly::platform::os_error(error.value(), what + " " + path.string());
}

// The status of `path` itself; only its absence is no failure.
fs::file_status status_of(const fs::path& path) {
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (error && status.type() != fs::file_type::not_found) fail("Cannot look at", path, error);
    return status;
}

// The home folders, resolved: $HOME when set, and the one the password
// database gives the user, which an unset or empty HOME does not hide.
std::vector<fs::path> home_folders() {
    std::vector<fs::path> homes;
    if (const char* home = std::getenv("HOME"); home && *home) homes.push_back(resolved(home));
    std::vector<char> buffer(1024);
    passwd record{};
    passwd* found = nullptr;
    while (::getpwuid_r(::geteuid(), &record, buffer.data(), buffer.size(), &found) == ERANGE && buffer.size() < 1 << 20) {
        buffer.resize(buffer.size() * 2);
    }
    if (found && found->pw_dir && *found->pw_dir) homes.push_back(resolved(found->pw_dir));
    return homes;
}

// Why `entry` of the target shown as `shown` must not be removed: another
// user's entry is not the user's to take, and removing what another file
// system holds would stop half-way at a busy mount. None when it may go.
std::optional<std::string> why_kept(const kimbly::platform::TreeEntry& entry, const std::string& shown) {
    const bool top = entry.below.empty();
    const std::string inner = (fs::path(shown) / entry.below).string();
    if (entry.owner != ::geteuid()) {
        const std::string uid = "(uid " + std::to_string(entry.owner) + ")";
        return top ? "it is owned by another user " + uid : "it holds " + inner + ", owned by another user " + uid;
    }
    if (entry.mount_point) return top ? std::string("it is a mount point") : "it holds the mount point " + inner;
    return std::nullopt;
}

// Runs a step of the removal, its file errors told as `what` of the target.
template <class Step>
auto naming_the_target(const std::string& what, const std::string& shown, Step step) {
    try {
        return step();
    } catch (const kimbly::platform::Error& error) {
        throw pakko::IoError(error.kind(), what + " " + shown + ": " + error.what());
    }
}

}  // namespace

fs::path normalised_target(const fs::path& target) { return target.lexically_normal(); }

void check_target(const fs::path& target) {
    if (target.empty()) throw Error("Refusing an empty target path; name the folder to generate into");
    const fs::path dir = normalised_target(target);
    const fs::file_status status = status_of(dir);
    if (fs::exists(status)) {
        if (!fs::is_directory(status)) throw Error("Refusing to generate into " + target.string() + ": it is no folder");
        return;
    }
    // The nearest existing ancestor must be a folder for the target to be made.
    for (fs::path above = fs::absolute(dir).parent_path();; above = above.parent_path()) {
        const fs::file_status above_status = status_of(above);
        if (fs::exists(above_status)) {
            if (fs::is_directory(above_status)) return;
            throw Error("Cannot create the folder " + target.string() + ": " + above.string() + " is no folder");
        }
        if (above == above.root_path()) return;
    }
}

void check_removable(const fs::path& target) {
    const fs::path dir = resolved(normalised_target(target));
    const std::string shown = target.string();
    if (dir == dir.root_path()) throw Error("Refusing to remove " + shown + ": it is the root folder");
    const std::vector<fs::path> homes = home_folders();
    if (std::find(homes.begin(), homes.end(), dir) != homes.end()) {
        throw Error("Refusing to remove " + shown + ": it is the home folder");
    }
    if (holds(dir, resolved(fs::current_path()))) {
        throw Error("Refusing to remove " + shown + ": it holds the current directory");
    }
    for (const auto& home : homes) {
        if (holds(dir, home)) throw Error("Refusing to remove " + shown + ": it holds the home folder");
    }
    // Such a folder (/tmp, /home, /srv) is shared or the system's own.
    if (dir.parent_path() == dir.root_path()) {
        throw Error("Refusing to remove " + shown + ": it lies directly under the root folder");
    }
}

void clear_target(const fs::path& target) {
    using kimbly::platform::FolderRemoval;
    const std::string shown = target.string();
    const fs::path dir = normalised_target(target);
    FolderRemoval removal = naming_the_target("Cannot look at", shown, [&] { return FolderRemoval(dir); });
    if (removal.found() == FolderRemoval::Found::Nothing) return;
    check_removable(target);
    // Judged as a link and removed as the folder it names, or the other way
    // round, a link target is never what the user was told.
    if (removal.found() == FolderRemoval::Found::Link) {
        throw Error("Refusing to remove " + shown +
                    ": it is a symbolic link; name the folder it leads to, or keep its files with "
                    "--client-gen-preserve-files");
    }
    if (removal.found() == FolderRemoval::Found::Other) {
        throw Error("Refusing to remove " + shown + ": it is no folder");
    }
    std::optional<std::string> refusal;
    auto judge = [&](const kimbly::platform::TreeEntry& entry) {
        refusal = why_kept(entry, shown);
        return !refusal;
    };
    const auto checked = naming_the_target("Cannot look at", shown, [&] { return removal.check(judge); });
    if (checked.refused) throw Error("Refusing to remove " + shown + ": " + *refusal);
    kimbly::logger::info(LOG_TARGET, "Removing {} with the {} {} below it", shown, checked.entries,
                         checked.entries == 1 ? "entry" : "entries");
    const auto removed = naming_the_target("Cannot remove", shown, [&] { return removal.remove(judge); });
    if (removed.refused) {
        throw Error("Refusing to remove " + shown + ": " + *refusal + "; " + std::to_string(removed.entries) +
                    " of the " + std::to_string(checked.entries) + " entries below it were removed before it was found");
    }
}

}  // namespace tarnwick::client_gen

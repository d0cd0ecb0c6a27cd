#include "tarnwick/client_gen/target.hpp"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <system_error>
#include <vector>

#include <kimbly/logger.hpp>

#include "tarnwick/client_gen/error.hpp"
#include "tarnwick/client_gen/harness.hpp"
#include <kimbly/platform/os_error.hpp>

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

// What the checks need to know of one entry, its symbolic link not followed.
struct Entry {
    uid_t owner;
    bool mount_root;  // when the system cannot tell, false
    dev_t device;
};

Entry entry_at(const fs::path& path) {
    struct statx facts {};
    if (::statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_UID, &facts) != 0) {
        fail("Cannot look at", path, std::error_code(errno, std::generic_category()));
    }
    return {facts.stx_uid, (facts.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0,
            makedev(facts.stx_dev_major, facts.stx_dev_minor)};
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

// How many files and folders lie below `dir` (symbolic links counted, not
// followed). Throws Error, before anything is removed, when `dir` or what it
// holds belongs to another user or to another file system: removing them
// would take what is not the user's, or stop half-way at a busy mount.
std::size_t removable_entries_below(const fs::path& dir, const std::string& shown) {
    const Entry top = entry_at(dir);
    const uid_t user = ::geteuid();
    auto refuse = [&](const std::string& why) { throw Error("Refusing to remove " + shown + ": " + why); };
    if (top.owner != user) refuse("it is owned by another user (uid " + std::to_string(top.owner) + ")");
    if (top.mount_root || top.device != entry_at(resolved(dir).parent_path()).device) refuse("it is a mount point");
    std::error_code error;
    std::size_t count = 0;
    for (fs::recursive_directory_iterator it(dir, error), end; !error && it != end; it.increment(error)) {
        const Entry entry = entry_at(it->path());
        const std::string inner = (fs::path(shown) / it->path().lexically_relative(dir)).string();
        if (entry.owner != user) {
            refuse("it holds " + inner + ", owned by another user (uid " + std::to_string(entry.owner) + ")");
        }
        if (entry.mount_root || entry.device != top.device) refuse("it holds the mount point " + inner);
        ++count;
    }
    if (error) fail("Cannot read the folder", dir, error);
    return count;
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
    const fs::path dir = normalised_target(target);
    if (!fs::exists(status_of(dir))) return;
    check_removable(target);
    const std::size_t entries = removable_entries_below(dir, target.string());
    kimbly::logger::info(LOG_TARGET, "Removing {} with the {} {} below it", target.string(), entries,
                         entries == 1 ? "entry" : "entries");
    std::error_code error;
    fs::remove_all(dir, error);
    if (error) fail("Cannot remove", target, error);
}

}  // namespace tarnwick::client_gen

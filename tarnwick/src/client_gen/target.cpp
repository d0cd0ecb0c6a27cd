#include "tarnwick/client_gen/target.hpp"

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include <kimbly/logger.hpp>
#include <kimbly/platform/error.hpp>
#include <kimbly/platform/folder_removal.hpp>
#include <kimbly/platform/user.hpp>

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

// The home folders, resolved.
std::vector<fs::path> home_folders() {
    std::vector<fs::path> homes;
    for (const fs::path& home : kimbly::platform::home_folders()) homes.push_back(resolved(home));
    return homes;
}

bool users_own(const kimbly::platform::TreeEntry& entry) {
    return entry.owner == kimbly::platform::effective_user_id();
}

// Another user's entry is not the user's to take, and removing what another
// file system holds would stop half-way at a busy mount.
bool removable(const kimbly::platform::TreeEntry& entry) { return users_own(entry) && !entry.mount_point; }

// Why the entry `refused` of the target shown as `shown` stopped the walk.
std::string why_refused(const kimbly::platform::RefusedEntry& refused, const std::string& shown) {
    const bool top = refused.relative_path.empty();
    const std::string inner = (fs::path(shown) / refused.relative_path).string();
    if (!users_own(refused.entry)) {
        const std::string uid = "(uid " + std::to_string(refused.entry.owner) + ")";
        return top ? "it is owned by another user " + uid : "it holds " + inner + ", owned by another user " + uid;
    }
    return top ? std::string("it is a mount point") : "it holds the mount point " + inner;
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

std::optional<kimbly::platform::FolderAccess> clear_target(const fs::path& target) {
    using kimbly::platform::FolderRemoval;
    const std::string shown = target.string();
    const fs::path dir = normalised_target(target);
    FolderRemoval removal = naming_the_target("Cannot look at", shown, [&] { return FolderRemoval(dir); });
    if (removal.found() == FolderRemoval::Found::Nothing) return std::nullopt;
    check_removable(target);
    // Judged as a link and removed as the folder it names, or the other way
    // round, a link target is never what the user was told.
    if (removal.found() == FolderRemoval::Found::Link) {
        throw Error("Refusing to remove " + shown +
                    ": it is a symbolic link; name the folder it leads to, or keep its files with "
                    "--client-gen-preserve-files");
    }
    if (removal.found() == FolderRemoval::Found::NotAFolder) {
        throw Error("Refusing to remove " + shown + ": it is no folder");
    }
    const auto checked = naming_the_target("Cannot look at", shown, [&] { return removal.check(removable); });
    if (checked.refused) throw Error("Refusing to remove " + shown + ": " + why_refused(*checked.refused, shown));
    kimbly::logger::info(LOG_TARGET, "Removing {} with the {} {} below it", shown, checked.entries,
                         checked.entries == 1 ? "entry" : "entries");
    const auto removed = naming_the_target("Cannot remove", shown, [&] { return removal.remove(removable); });
    if (removed.refused) {
        throw Error("Refusing to remove " + shown + ": " + why_refused(*removed.refused, shown) + "; " +
                    std::to_string(removed.entries) + " of the " + std::to_string(checked.entries) +
                    " entries below it were removed before it was found");
    }
    return removal.access();
}

kimbly::platform::Folder prepare_target(const fs::path& target, bool clean) {
    using kimbly::platform::Folder;
    const std::string shown = target.string();
    const fs::path dir = normalised_target(target);
    // Errors of the layer name the folder as it was reached; the user is told of the target as given.
    const auto creating = [&](const kimbly::platform::Error& error) {
        kimbly::platform::Error named = kimbly::platform::Error::of_file(target, error);
        return std::move(named).worded("Cannot create the folder");
    };
    if (clean) {
        const std::optional<kimbly::platform::FolderAccess> access = clear_target(target);
        Folder folder;
        try {
            folder = Folder::make(dir);
        } catch (const kimbly::platform::Error& error) {
            // Made between the removal and now, or since it was found missing:
            // whoever made it may have planted anything in it.
            if (error.error_number() == EEXIST) {
                throw Error("Refusing to generate into " + shown + ": something else made it first");
            }
            throw creating(error);
        }
        // The folder comes back as the user had set it up: a group's shared
        // folder stays the group's.
        if (access) folder.set_access(*access);
        return folder;
    }
    Folder folder;
    try {
        folder = Folder::open(dir, kimbly::platform::MissingFolders::Create);
    } catch (const kimbly::platform::Error& error) {
        throw creating(error);
    }
    if (const auto owner = folder.owner(); owner != kimbly::platform::effective_user_id()) {
        throw Error("Refusing to generate into " + shown + ": it is owned by another user (uid " +
                    std::to_string(owner) + ")");
    }
    return folder;
}

void check_package_tree(const kimbly::platform::Folder& package) {
    const std::string shown = package.path().string();
    const auto outcome = naming_the_target("Cannot look at", shown, [&] {
        return kimbly::platform::judge_tree(package, users_own);
    });
    if (outcome.refused) throw Error("Refusing to build " + shown + ": " + why_refused(*outcome.refused, shown));
}

}  // namespace tarnwick::client_gen

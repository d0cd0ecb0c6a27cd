#pragma once
// Removing a folder with everything below it, judged entry by entry by the
// caller and never through a symbolic link. Every entry is reached from its
// opened folder (never by a path that could be swapped), and each folder is
// closed to other users' changes before what it holds is judged: what the
// judgement saw is then what is removed, with no gap in which another user
// could slip an entry in or swap one.
#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include "kimbly/platform/owned_fd.hpp"

namespace kimbly::platform {

// An entry of the tree as the removal finds it, its symbolic link not followed.
struct TreeEntry {
    std::filesystem::path below;  // relative to the folder removed; empty for that folder
    uid_t owner = 0;
    // The root of another mount, or on another file system than the folder
    // holding it.
    bool mount_point = false;
};

// Tells whether an entry may go. An entry it refuses stops the walk.
using TreeEntryJudge = std::function<bool(const TreeEntry&)>;

struct TreeOutcome {
    std::size_t entries = 0;          // below the folder: judged, or removed
    std::optional<TreeEntry> refused;  // the entry that stopped it
};

class FolderRemoval {
public:
    // What the path names, a symbolic link at its end not followed (also
    // when the path ends in a separator).
    enum class Found { Nothing, Link, Other, Folder };

    // Opens the folder `path` names for removal. Throws Error when the
    // folder holding it cannot be opened or looked into.
    explicit FolderRemoval(const std::filesystem::path& path);
    // Gives every folder closed by check() its mode back, unless removed.
    ~FolderRemoval();
    FolderRemoval(const FolderRemoval&) = delete;
    FolderRemoval& operator=(const FolderRemoval&) = delete;

    Found found() const { return found_; }
    // The folder itself; only when found() is Folder.
    const TreeEntry& top() const { return top_; }

    // Closes every folder of the tree that others may write to (its group
    // and other write permissions are taken away until the removal or the
    // end of this object) and judges every entry below the folder, depth
    // first, changing nothing else. Nothing below a refused entry is looked
    // at. Throws Error naming the entry that cannot be looked at.
    TreeOutcome check(const TreeEntryJudge& judge);

    // Removes everything below the folder and the folder itself, judging
    // each entry again as it is removed: a refused entry and the folders
    // holding it stay, and the removal stops there. Throws Error
    // naming the entry that could not be removed.
    TreeOutcome remove(const TreeEntryJudge& judge);

private:
    // Found again from the folder by its path below it when its mode goes
    // back: a descriptor kept for each could run out in a large tree.
    struct ClosedFolder {
        std::filesystem::path below;
        mode_t mode;
        dev_t device;
        ino_t inode;
    };
    struct Walk;

    std::filesystem::path path_;
    Found found_ = Found::Nothing;
    OwnedFd holder_;               // the folder that holds it
    std::filesystem::path name_;   // its name there; empty when it has none (".", "/")
    OwnedFd fd_;
    TreeEntry top_;
    std::vector<ClosedFolder> closed_;
};

}  // namespace kimbly::platform

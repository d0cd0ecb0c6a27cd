#pragma once
// Finding the entry a path names one folder at a time, each folder opened by
// the walk itself: what is used afterwards is the folder that was looked at,
// whatever is renamed or linked in its place meanwhile. Every link on the way
// is judged as the system judges links in shared folders.
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "kimbly/platform/error.hpp"
#include "kimbly/platform/owned_fd.hpp"

namespace kimbly::platform {

struct PathEnd {
    enum class Found {
        Entry,      // `status` and `entry` tell what it is
        Missing,    // nothing by that name yet
        InProc,     // a name in the system's process folders, never looked at as a file
        Unreachable,  // a folder on the way is missing or closed: `error`
    };
    Found found = Found::Missing;
    OwnedFd folder;  // opened only to be walked from (O_PATH)
    std::string name;
    // The folder as the walk reached it, for messages.
    std::filesystem::path shown_folder;
    struct stat status {};
    OwnedFd entry;  // the entry itself, opened only to be looked at (O_PATH)
    int error = 0;
};

// The last entry of `path`, with links followed (a relative one from its own
// folder). Throws Error naming `path` for what names no file to save: a
// folder, a name the system refuses, a loop of links, and a link that another
// user owns in a sticky folder anybody may write (such as /tmp), which is
// followed only by its owner or the folder's, as the system itself does when
// it protects such links. A folder on the way that is missing or closed to
// the user is not thrown: the caller names what it wanted there.
PathEnd walk_to_end(const std::filesystem::path& path);

// What a walk is after, for the walk both entry points above share.
struct WalkRules {
    // The path names a folder, which is then reached too: the walk ends at
    // `entry`, the folder itself, and a missing or closed one is Unreachable.
    bool to_folder = false;
    bool make_missing = false;  // a missing folder on the way is made, then judged
};

// The one walk: every name of `path` from the folder it starts at, every
// link judged and followed, as `rules` ask. A link another user planted in
// a shared folder is refused as walk_to_end() refuses it.
PathEnd walk_path(const std::filesystem::path& path, const WalkRules& rules);

}  // namespace kimbly::platform

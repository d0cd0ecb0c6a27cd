#pragma once
// Finding the entry a path names one folder at a time, each folder opened by
// the walk itself: what is used afterwards is the folder that was looked at,
// whatever is renamed or linked in its place meanwhile. Each link on the way
// is followed only when the walk's link rule lets whoever made it lead the
// program there.
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>

#include "kimbly/platform/access/changers.hpp"
#include "kimbly/platform/core/error.hpp"
#include "kimbly/platform/core/owned_fd.hpp"

namespace kimbly::platform {

struct PathEnd {
    enum class Found {
        Entry,      // `status` and `entry` tell what it is
        Missing,    // nothing by that name yet
        DescriptorName,     // a name in the system's process folders, never looked at as a file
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
    // Unreachable: `folder` is the deepest folder the walk reached, as
    // `reached` shows it, and `unreached` the names it did not reach below
    // it, the one it could not open first.
    std::filesystem::path reached;
    std::filesystem::path unreached;
};

// Which links a walk follows. A link is another user's choice of where the
// walk goes on: who_may_change() tells who chose it.
enum class LinkRule {
    // A path the program writes through: only the user's links and root's,
    // since nobody may aim the user's writes at a file they could not
    // write themselves.
    Writes,
    // A path the program only reads: also a link whose owner could have put
    // any entry at its name anyway, as a writer of a folder without the
    // sticky bit, or the owner of one with it.
    Reads,
    // Every link, each judged by the caller's `looked_up`.
    Judged,
};

// An entry the walk looked up: a folder it goes into, a link, or its end.
struct WayStep {
    const OwnedFd& folder;                // the folder it lies in
    const std::filesystem::path& shown;   // that folder as the walk reached it
    const std::string& name;
    const struct stat& status;
    const EntryFacts& facts;  // its ACLs included
};

// What a walk is after.
struct WalkRules {
    // The path names a folder, which is then reached too: the walk ends at
    // `entry`, the folder itself, and a missing or closed one is Unreachable.
    bool to_folder = false;
    // The path may end at a folder as well as at any other entry.
    bool to_any = false;
    bool make_missing = false;  // a missing folder on the way is made, then judged
    // Told, with make_missing, of the folder the first missing folder is to
    // be made in (as the walk holds it: opened only to be walked from and
    // looked at) and its path as the walk reached it; it stops the walk,
    // before anything is made, by throwing.
    std::function<void(const OwnedFd&, const std::filesystem::path&)> before_making = {};
    LinkRule links = LinkRule::Writes;
    // The folder a relative path starts from, shown as `from_shown`; the
    // working folder when none (-1).
    int from = -1;
    std::filesystem::path from_shown = {};
    // Told of each entry looked up, before the walk goes on from it; it
    // stops the walk by throwing.
    std::function<void(const WayStep&)> looked_up = {};
    // The walk of a save: a link refused is thrown as SaveRefused, stating
    // the facts, and its caller words what the user can do.
    bool save = false;
};

// The one walk: every name of `path` from the folder it starts at, every
// link judged by `rules.links` and followed (a relative one from its own
// folder). Throws Error naming `path` for what the walk cannot end at: a
// folder (unless `rules` ask for one), a name the system refuses, a loop
// of links, and a link the rule does not follow, with the one text that
// names such a link and its owner. A folder on the way that is missing or
// closed to the user is not thrown: the caller names what it wanted there.
PathEnd walk_path(const std::filesystem::path& path, const WalkRules& rules);

}  // namespace kimbly::platform

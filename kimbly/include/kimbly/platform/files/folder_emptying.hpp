#pragma once
// Judging a folder's tree, and emptying a folder in place of everything
// below it, entry by entry as the caller judges them and never through a
// symbolic link. Every entry is judged as it is found and reached from its
// opened folder, never by a path that could be swapped, so that what is
// removed is what was judged. Nothing else is changed: the folder emptied
// stays, with its owner, group, mode, ACLs and attributes, and no folder's
// mode is touched, so that however the program ends, what stays is as it
// was, and a later emptying finishes what a stopped one began.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kimbly/platform/access/changers.hpp"
#include "kimbly/platform/core/error.hpp"
#include "kimbly/platform/files/folder.hpp"
#include "kimbly/platform/files/folder_lock.hpp"
#include "kimbly/platform/core/owned_fd.hpp"
#include "kimbly/platform/paths/place.hpp"

namespace kimbly::platform {

// An entry of the tree as the walk finds it, its symbolic link not
// followed: its facts, ACLs included, and where it lies.
struct TreeEntry : EntryFacts {
    // The root of another mount, or on another file system than the folder
    // holding it.
    bool mount_point = false;
    // Where it lies, for a judge that looks further (where a link leads,
    // whether the process may empty it), during the judgement only: the
    // folder holding it and its name there; for the folder walked, that
    // folder and no name.
    int folder = -1;
    std::string_view name = {};
    // The path the walk looks at the folder holding it by (for the folder
    // walked, its own): the path of the folder walked joined with where it
    // lies below it. During the judgement only.
    const std::string* holder_shown = nullptr;

    // Its path as looked at, during the judgement only: made when asked,
    // for it is as long as the tree is deep.
    std::filesystem::path shown() const;
};

// Whether the process may remove what the folder `entry` holds, as the
// system will judge each removal: may_empty asks it about the folder, and,
// where the system says no, looks whether the folder holds anything at
// all. One the process may not list is left to the removal, which removes
// it only when it is empty, as `rm -rf` does. `entry` during its judgement
// only.
bool may_empty(const TreeEntry& entry);
// The same for an opened folder, named `shown` when it cannot be asked about.
bool may_empty(const OwnedFd& folder, const std::filesystem::path& shown);

// Tells whether an entry may go. An entry it refuses stops the walk.
using TreeEntryCheck = std::function<bool(const TreeEntry&)>;

struct RefusedEntry {
    std::filesystem::path relative_path;  // from the folder walked; empty for that folder
    TreeEntry entry;
    // Not refused by the judge: a folder the process may not list, which
    // the system would not remove, for it is not empty.
    bool not_empty = false;
};

struct TreeOutcome {
    std::size_t entries = 0;               // below the folder: judged, or removed
    std::optional<RefusedEntry> refused;   // the entry that stopped the walk
    // Of the entries, folders the process may not list: judged, but what
    // they hold could not be.
    std::size_t unlisted = 0;
};

// A folder below the one judged that the process may not list: what it
// holds cannot be judged. The error of opening it, and its facts for the
// caller's words.
class FolderNotListed : public Error {
public:
    FolderNotListed(Error error, EntryFacts facts) : Error(std::move(error)), facts_(std::move(facts)) {}
    const EntryFacts& facts() const noexcept { return facts_; }

private:
    EntryFacts facts_;
};

// Judges `folder` itself, then every entry below it, depth first, changing
// nothing. Nothing below a refused entry is looked at. Throws Error naming
// the entry that cannot be looked at, and FolderNotListed for a folder the
// judge passed that the process may not list.
TreeOutcome check_tree(const Folder& folder, const TreeEntryCheck& judge);
// The same for a folder known by its descriptor alone, named `shown`.
TreeOutcome check_tree(const OwnedFd& folder, const std::filesystem::path& shown, const TreeEntryCheck& judge);
// The same for the entries `names` of `folder` alone, each looked up by
// its name, so that `folder` need not be one the process may list (O_PATH
// will do): `folder` itself, then each of them that is there, with
// everything below one that is a folder. A name the process may not look
// up there is passed over as one that is not there: nothing it starts
// could read it either.
TreeOutcome check_entries(const OwnedFd& folder, const std::filesystem::path& shown,
                          std::span<const std::string_view> names, const TreeEntryCheck& judge);

class FolderEmptying {
public:
    // What the path names, a symbolic link at its end not followed (also
    // when the path ends in a separator).
    enum class Found { Nothing, Link, NotAFolder, Folder };

    // Opens to be emptied the folder `place` names: a place found with
    // PlaceFor::Making for the path without_trailing_separators() leaves
    // (so that a link the path names is found as a link), and, so that
    // the folders on the way to a missing folder are made from where the
    // walk stopped, MissingFolders::Stop. Throws Error when the folder
    // holding it cannot be reached or looked at. Only the folder itself is
    // opened to be read: the folders holding it need only let the user
    // search them.
    explicit FolderEmptying(Place place);

    Found found() const { return found_; }
    // Judges the folder and every entry below it, as check_tree does, except
    // that a folder the process may not list is counted as an entry and
    // remembered: only its removal can tell whether it is empty. Takes no
    // lock: what a rehearsal or a refusal judges.
    TreeOutcome check(const TreeEntryCheck& judge);
    // The same before an emptying, whose caller holds the folder's own
    // lock: a folder below it that another run keeps a lock file in is
    // judged once that run is done with it (`waiting` is told whom it waits
    // for), and a lock file a killed run left there is taken up; the locks
    // are kept for the emptying.
    TreeOutcome check_to_empty(const TreeEntryCheck& judge, const LockWaiting& waiting);

    // The folder that holds it; for Nothing, the deepest folder there is
    // on the way to it, which holds it unless missing() names folders.
    const OwnedFd& holder() const { return named() || !place_.missing.empty() ? place_.folder : holder_; }
    // The place it was found at, its folder the one holder() gives: where
    // a folder made in its place is made (Folder::make).
    const Place& place() const { return place_; }
    // The folders on the way to it that are missing, below holder().
    const std::filesystem::path& missing() const { return place_.missing; }
    // The folder itself; only when found() is Folder.
    const OwnedFd& descriptor() const { return fd_; }
    // Whether it was named by a name of its own, not "." or ".." (or "/").
    bool named() const { return !name_.empty(); }
    // That name, in holder(); empty when it has none.
    const std::filesystem::path& name() const { return name_; }

    // Removes everything below the folder, which stays, judging each entry
    // again as it is removed: a refused entry and the folders holding it
    // stay, and the emptying stops there. A folder the process may not list
    // goes when it is empty and is refused when not; when check() found such
    // folders, they go first, so that one that is not empty stops the
    // emptying before anything else goes. Each folder below it is locked
    // while it is emptied, so that no run begins there meanwhile, and waits
    // for a run that did (`waiting` is told whom for). `beginning` is told
    // once the emptying is judged whole and the first of what the judge
    // let go is about to go. Throws Error naming the entry that could not
    // be removed.
    TreeOutcome empty(const TreeEntryCheck& judge, const LockWaiting& waiting = {},
                      const std::function<void()>& beginning = {});

private:
    // check(), taking up the locks of the folders below it where told
    // whom it waits for.
    TreeOutcome checked(const TreeEntryCheck& judge, const LockWaiting* taking_up);

    std::filesystem::path path_;
    Found found_ = Found::Nothing;
    Place place_;                  // its folder as the walk opened it, only to pass through
    OwnedFd holder_;               // for a folder without a name, the one that holds it
    std::filesystem::path name_;   // its name there; empty when it has none (".", "/")
    OwnedFd fd_;
    TreeEntry top_;
    std::size_t unlisted_ = 0;  // what the last check() could not list
    std::vector<FolderLock> taken_;  // of folders below it, taken up by check() for the emptying
};

}  // namespace kimbly::platform

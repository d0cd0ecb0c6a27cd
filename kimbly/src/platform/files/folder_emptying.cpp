#include "kimbly/platform/files/folder_emptying.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "kimbly/platform/access/process_may.hpp"
#include "kimbly/platform/core/error.hpp"
#include "kimbly/platform/files/folder_lock.hpp"
#include "platform/access/entry_facts.hpp"
#include "platform/files/lock_file.hpp"
#include "platform/paths/folder_steps.hpp"

namespace kimbly::platform {

namespace fs = std::filesystem;

namespace {

// Folders kept open on the way down a tree; one further up is opened again
// from below when the walk comes back to it, so that a deep tree cannot use
// up the descriptors.
constexpr std::size_t OPEN_LEVELS = 32;

// An entry as the walk judges it, its symbolic link not followed.
struct EntryStatus {
    UserId owner = 0;
    GroupId group = 0;
    mode_t mode = 0;
    dev_t device = 0;
    ino_t inode = 0;
    bool mount_root = false;  // when the system cannot tell, false

    bool same_file(const EntryStatus& other) const { return device == other.device && inode == other.inode; }
    // As a caller judges it, `name` in `folder` (or `folder` itself), its
    // mount point told by the folder holding it. Throws Error naming `shown`.
    TreeEntry entry(int folder, std::string_view name, bool mount_point, const fs::path& shown) const {
        TreeEntry entry;
        static_cast<EntryFacts&>(entry) = facts_at(folder, name, owner, group, static_cast<std::uint32_t>(mode), shown);
        entry.mount_point = mount_point;
        entry.folder = folder;
        entry.name = name;
        return entry;
    }
};

// The status of `name` in the folder `dir`, or of `dir` itself when `name`
// is empty; the error number when there is none.
int status_at(int dir, const char* name, EntryStatus& status) {
    struct statx found {};
    const int flags = AT_SYMLINK_NOFOLLOW | (*name == '\0' ? AT_EMPTY_PATH : 0);
    if (::statx(dir, name, flags, STATX_UID | STATX_GID | STATX_TYPE | STATX_MODE | STATX_INO, &found) != 0) {
        return errno;
    }
    status = {found.stx_uid,
              found.stx_gid,
              found.stx_mode,
              makedev(found.stx_dev_major, found.stx_dev_minor),
              found.stx_ino,
              (found.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0};
    return 0;
}

EntryStatus status_of(int dir, const char* name, const fs::path& shown) {
    EntryStatus status;
    if (const int error = status_at(dir, name, status)) throw Error(Operation::LookAt, shown, error);
    return status;
}

// The names a folder holds, read from its start through a duplicate of
// `dir`, whose position it moves: opening "." in it instead would take the
// right to search it, which a folder the process may read need not give.
// The error number when they cannot be read.
int names_in(int dir, std::vector<std::string>& names) {
    const int listing = ::fcntl(dir, F_DUPFD_CLOEXEC, 0);
    if (listing < 0) return errno;
    DIR* stream = ::fdopendir(listing);
    if (!stream) {
        const int error = errno;
        ::close(listing);
        return error;
    }
    ::rewinddir(stream);
    errno = 0;
    while (const dirent* entry = ::readdir(stream)) {
        const std::string_view name = entry->d_name;
        if (!names_no_entry(name)) names.emplace_back(name);
        errno = 0;
    }
    const int error = errno;
    ::closedir(stream);
    return error;
}

FolderEmptying::Found kind_of(const EntryStatus& status) {
    if (S_ISLNK(status.mode)) return FolderEmptying::Found::Link;
    return S_ISDIR(status.mode) ? FolderEmptying::Found::Folder : FolderEmptying::Found::NotAFolder;
}

// What a walk does with a folder below the top that the process may not
// list: its name cannot be read, but an empty one goes all the same.
enum class Unlisted {
    Refused,  // FolderNotListed: what it holds cannot be judged
    Counted,  // an entry like any other: only its removal tells whether it is empty
    Removed,  // removed when it is empty, refused when not
};

// How a walk takes the locks of the folders below the top, whose own lock
// its caller holds: so that it judges and removes nothing while another run
// writes there.
struct Locking {
    enum class Way {
        None,
        // The lock of each folder another run keeps (or left) a lock file in,
        // kept in `taken` for the removal.
        TakeUp,
        // Every folder's while it is emptied, taken from `taken` or made,
        // so that no run begins there meanwhile.
        Make,
    };
    Way way = Way::None;
    std::vector<FolderLock>* taken = nullptr;
    const LockWaiting* waiting = nullptr;
};

// Whether `name` of the folder `folder`, named `shown`, is a run's lock
// file: never an entry of the tree, judged or counted.
bool is_lock_file(int folder, std::string_view name, const fs::path& shown) {
    if (name != FOLDER_LOCK_NAME) return false;
    struct stat status {};
    return ::fstatat(folder, std::string(name).c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
           LockFile::counts(folder, status, shown);
}

// One pass over a tree, judging or removing, depth first. Each folder on the
// way down is a level: its name and status and the names it holds, never a
// whole path, so that what the walk keeps grows with the depth alone.
class TreeWalk {
public:
    TreeWalk(const fs::path& shown, const TreeEntryCheck& judge, bool removing, Unlisted unlisted,
             Locking locking = {})
        : shown_(shown),
          judge_(judge),
          removing_(removing),
          unlisted_(unlisted),
          locking_(locking),
          here_(shown.native()) {}

    // Of what the top holds, the walk takes `names` alone, looked up by
    // name: the top is then opened only to be searched, never listed.
    void take_only(std::span<const std::string_view> names) { only_ = names; }

    // Everything below the folder `top`, whose own entry is `top_entry`,
    // judged first.
    TreeOutcome run(int top, TreeEntry top_entry) {
        top_entry.folder = top;
        top_entry.name = {};
        top_entry.holder_shown = &shown_.native();
        if (!judge_(top_entry)) {
            refuse({}, std::move(top_entry));
            return outcome_;
        }
        OwnedFd fd(::openat(top, ".", only_ ? O_PATH | O_DIRECTORY | O_CLOEXEC : FOLDER_FLAGS));
        if (!fd.valid()) throw Error(Operation::Open, shown_, errno);
        const EntryStatus status = status_of(fd.get(), "", shown_);
        enter(std::move(fd), {}, status);
        while (!levels_.empty()) {
            Level& level = levels_.back();
            if (level.next == level.names.size()) {
                if (levels_.size() == 1) break;
                leave();
                continue;
            }
            const std::string name = level.names[level.next++];
            if (!step(level, name)) break;
        }
        return outcome_;
    }

private:
    struct Level {
        OwnedFd fd;           // closed far above the deepest level
        std::string name;     // its name in the level above; empty for the top
        EntryStatus status;
        std::vector<std::string> names;
        std::size_t next = 0;
        std::size_t shown_size = 0;  // of here_ at the level above
        FolderLock lock;             // below the top, as the walk's Locking takes it
    };

    // The entry `name` of the deepest level (or that level itself), relative
    // to the top. Made only for a message: it is as long as the tree is deep.
    fs::path relative_path(std::string_view name = {}) const {
        fs::path path;
        for (std::size_t i = 1; i < levels_.size(); ++i) path /= levels_[i].name;
        return name.empty() ? path : path / name;
    }

    // The entry `name` of the deepest level (or that level itself) as the
    // walk looks at it. Made only for a message, as relative_path().
    fs::path shown(std::string_view name = {}) const {
        const fs::path here(here_);
        return name.empty() ? here : here / name;
    }

    // `operation` failed on the entry `name` of the deepest level.
    [[noreturn]] void fail(Operation operation, int error, std::string_view name = {}) const {
        throw Error(operation, shown(name), error);
    }

    // Whether the judge lets `name` of `level` go, as `status` has it; the
    // entry it judged in `entry`.
    bool judged(const EntryStatus& status, const Level& level, std::string_view name, TreeEntry& entry) {
        const bool mount_point = status.mount_root || status.device != level.status.device;
        try {
            entry = status.entry(level.fd.get(), name, mount_point, {});
        } catch (const Error& error) {
            throw Error(error.operation(), shown(name), error.error_number(), error.cause());
        }
        entry.holder_shown = &here_;
        if (judge_(entry)) return true;
        refuse(name, entry);
        return false;
    }

    void refuse(std::string_view name, TreeEntry entry, bool not_empty = false) {
        entry.folder = -1;
        entry.name = {};
        entry.holder_shown = nullptr;
        outcome_.refused = RefusedEntry{relative_path(name), std::move(entry), not_empty};
    }

    void enter(OwnedFd fd, std::string name, const EntryStatus& status) {
        const std::size_t above = here_.size();
        if (!name.empty()) {
            // As fs::path joins them, without taking the path apart for each entry.
            if (!here_.empty() && here_.back() != '/') here_ += '/';
            here_ += name;
        }
        levels_.push_back({std::move(fd), std::move(name), status, {}, 0, above, {}});
        Level& entered = levels_.back();
        // Locked before it is listed: what is judged is what no other run writes.
        if (levels_.size() > 1) entered.lock = lock(entered);
        if (only_ && levels_.size() == 1) {
            entered.names.assign(only_->begin(), only_->end());
        } else if (const int error = names_in(entered.fd.get(), entered.names)) {
            fail(Operation::Read, error);
        }
        // A top opened only to be searched could not be opened again from
        // below to be read: it stays open.
        if (levels_.size() > OPEN_LEVELS) {
            const std::size_t far = levels_.size() - 1 - OPEN_LEVELS;
            if (far > 0 || !only_) levels_[far].fd.reset();
        }
    }

    // Judges the entry `name` of `level`, and removes it when removing,
    // entering it when it is a folder; false when it was refused.
    bool step(Level& level, const std::string& name) {
        EntryStatus status;
        if (const int error = status_at(level.fd.get(), name.c_str(), status)) {
            if (error == ENOENT) return true;  // gone meanwhile: nothing to remove
            // A name looked up in a top the process may no longer search.
            if (error == EACCES && only_ && levels_.size() == 1) return true;
            fail(Operation::LookAt, error, name);
        }
        if (is_lock_file(level.fd.get(), name, shown())) return true;
        TreeEntry entry;
        if (!judged(status, level, name, entry)) return false;
        if (S_ISDIR(status.mode)) {
            OwnedFd child(::openat(level.fd.get(), name.c_str(), FOLDER_FLAGS | O_NOFOLLOW));
            if (!child.valid()) {
                if (errno == EACCES) return unlisted(level, name, std::move(entry));
                fail(Operation::Open, errno, name);
            }
            EntryStatus opened;
            if (const int error = status_at(child.get(), "", opened)) fail(Operation::LookAt, error, name);
            // Swapped since it was looked at: what is opened is what must pass.
            if (!opened.same_file(status) && !judged(opened, level, name, entry)) return false;
            enter(std::move(child), name, opened);
            return true;
        }
        if (removing_ && ::unlinkat(level.fd.get(), name.c_str(), 0) != 0) fail(Operation::Remove, errno, name);
        ++outcome_.entries;
        return true;
    }

    // The folder `name` of `level`, judged as `entry`, which the process may
    // not open to read the names it holds; false when it stopped the walk.
    bool unlisted(const Level& level, const std::string& name, TreeEntry entry) {
        switch (unlisted_) {
            case Unlisted::Refused:
                throw FolderNotListed(Error(Operation::Open, shown(name), EACCES), std::move(entry));
            case Unlisted::Counted:
                break;
            case Unlisted::Removed:
                // As `rm -rf` does: the system tells whether it is empty.
                if (::unlinkat(level.fd.get(), name.c_str(), AT_REMOVEDIR) != 0) {
                    const int error = errno;
                    if (error == ENOTEMPTY || error == EEXIST) {
                        refuse(name, std::move(entry), true);
                        return false;
                    }
                    if (error != ENOENT) fail(Operation::Remove, error, name);
                }
                break;
        }
        ++outcome_.entries;
        ++outcome_.unlisted;
        return true;
    }

    // Done with the deepest level: back in the one holding it, which is
    // opened again from below when it was closed, and found to be the same
    // folder; then the emptied folder goes.
    void leave() {
        Level done = std::move(levels_.back());
        levels_.pop_back();
        here_.resize(done.shown_size);
        Level& holder = levels_.back();
        if (!holder.fd.valid()) {
            OwnedFd above(::openat(done.fd.get(), "..", FOLDER_FLAGS));
            if (!above.valid()) fail(Operation::Open, errno);
            EntryStatus found;
            if (const int error = status_at(above.get(), "", found)) fail(Operation::LookAt, error);
            if (!found.same_file(holder.status)) {
                throw Error(Operation::Open, shown(), pakko::ErrorKind::Os, "it was moved while it was walked");
            }
            holder.fd = std::move(above);
        }
        if (removing_) {
            // The lock file goes last, and its lock only once the folder is
            // gone: a run that waited for it finds nothing left to take.
            if (done.lock.held()) {
                done.lock.remove_file();
            } else {
                // One a killed run left goes; one another run holds stays,
                // and stops the emptying.
                LockFile::remove_left(done.fd.get(), shown(done.name));
            }
            if (::unlinkat(holder.fd.get(), done.name.c_str(), AT_REMOVEDIR) != 0) {
                fail(Operation::Remove, errno, done.name);
            }
        }
        ++outcome_.entries;
    }

    // The lock of the folder `level`, below the top, as the walk takes them.
    FolderLock lock(const Level& level) {
        if (locking_.way == Locking::Way::None) return {};
        const FileIdentity identity{static_cast<std::uint64_t>(level.status.device),
                                    static_cast<std::uint64_t>(level.status.inode)};
        std::vector<FolderLock>& taken = *locking_.taken;
        if (const auto found = std::find_if(taken.begin(), taken.end(),
                                            [&](const FolderLock& lock) { return lock.folder() == identity; });
            found != taken.end()) {
            if (locking_.way == Locking::Way::TakeUp) return {};
            FolderLock lock = std::move(*found);
            taken.erase(found);
            return lock;
        }
        // Below the levels kept open, only a lock another run keeps is
        // taken, so that a deep tree cannot use up the descriptors.
        const bool make = locking_.way == Locking::Way::Make && levels_.size() <= OPEN_LEVELS + 1;
        const LockWaiting no_wait;
        FolderLock lock;
        try {
            lock = FolderLock::take(level.fd, shown(), locking_.waiting ? *locking_.waiting : no_wait,
                                    make ? FolderLock::Taking::Make : FolderLock::Taking::TakeUp);
        } catch (const Error& error) {
            if (error.operation() != Operation::Lock) throw;
            // A run whose lock file is closed to the user cannot be waited
            // for: what it writes is not to be judged, or removed, meanwhile.
            if (const auto holder = LockFile::held_at(level.fd.get(), shown())) {
                throw Error(Operation::Lock, shown(), pakko::ErrorKind::PermissionDenied,
                            "another run writes it, " + holder_words(*holder) +
                                ", and its lock file is closed to you; run again once that run is done");
            }
            // Where no lock can be had, none keeps the walk from its work.
            return {};
        }
        if (locking_.way == Locking::Way::TakeUp && lock.held()) {
            taken.push_back(std::move(lock));
            return {};
        }
        return lock;
    }

    const fs::path& shown_;
    const TreeEntryCheck& judge_;
    const bool removing_;
    const Unlisted unlisted_;
    const Locking locking_;
    std::optional<std::span<const std::string_view>> only_;
    TreeOutcome outcome_;
    std::vector<Level> levels_;
    // The deepest level as the walk looks at it: the folder walked's path
    // joined with the names of the levels below it.
    std::string here_;
};

}  // namespace

fs::path TreeEntry::shown() const {
    if (holder_shown == nullptr) return {};
    const fs::path holder(*holder_shown);
    return name.empty() ? holder : holder / name;
}

// Removing an entry takes write on the folder that holds it and the right
// to look it up there.
constexpr Permissions EMPTYING{.write = true, .search = true};

bool may_empty(const TreeEntry& entry) {
    if (process_may(entry.folder, entry.name, EMPTYING, entry.shown())) return true;
    // A folder that holds nothing needs nothing removed from it.
    const std::string name(entry.name.empty() ? "." : entry.name);
    const OwnedFd folder(::openat(entry.folder, name.c_str(), FOLDER_FLAGS | O_NOFOLLOW));
    if (!folder.valid()) {
        if (errno == EACCES) return true;
        throw Error(Operation::Open, entry.shown(), errno);
    }
    std::vector<std::string> names;
    if (const int error = names_in(folder.get(), names)) throw Error(Operation::Read, entry.shown(), error);
    return names.empty();
}

bool may_empty(const OwnedFd& folder, const fs::path& shown) {
    return static_cast<bool>(process_may(folder, EMPTYING, shown));
}

TreeOutcome check_tree(const Folder& folder, const TreeEntryCheck& judge) {
    return check_tree(folder.descriptor(), folder.path(), judge);
}

TreeOutcome check_tree(const OwnedFd& folder, const fs::path& shown, const TreeEntryCheck& judge) {
    const EntryStatus status = status_of(folder.get(), "", shown);
    return TreeWalk(shown, judge, false, Unlisted::Refused)
        .run(folder.get(), status.entry(folder.get(), {}, status.mount_root, shown));
}

TreeOutcome check_entries(const OwnedFd& folder, const fs::path& shown, std::span<const std::string_view> names,
                          const TreeEntryCheck& judge) {
    const EntryStatus status = status_of(folder.get(), "", shown);
    TreeWalk walk(shown, judge, false, Unlisted::Refused);
    walk.take_only(names);
    return walk.run(folder.get(), status.entry(folder.get(), {}, status.mount_root, shown));
}

FolderEmptying::FolderEmptying(Place place) : path_(place.shown), place_(std::move(place)) {
    const fs::path& path = path_;
    // What holds it is kept as the walk opened it, only to pass through
    // and be looked at: emptying a folder, or making one, takes no right to
    // list the folder holding it, which a lab's shared folder need not give.
    const bool own_name = !names_no_entry(place_.name);
    // Nothing can be there when what would hold it is missing.
    if (!place_.missing.empty()) {
        if (own_name) name_ = place_.name;
        return;
    }
    if (!own_name) {
        // A folder by a name the system gives it (".", "..", "/"): it cannot
        // be a link, nor can it be removed by that name.
        fd_ = OwnedFd(::openat(place_.folder.get(), place_.name.empty() ? "." : place_.name.c_str(), FOLDER_FLAGS));
        if (!fd_.valid()) throw Error(Operation::Open, path, errno);
        holder_ = OwnedFd(::openat(fd_.get(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
        // Named as what was opened: as "." it would seem to be the folder itself.
        if (!holder_.valid()) throw Error(Operation::Open, path / "..", errno);
    } else {
        name_ = place_.name;
        EntryStatus status;
        if (const int error = status_at(place_.folder.get(), name_.c_str(), status)) {
            if (error == ENOENT) return;
            throw Error(Operation::LookAt, path, error);
        }
        found_ = kind_of(status);
        if (found_ != Found::Folder) return;
        fd_ = OwnedFd(::openat(place_.folder.get(), name_.c_str(), FOLDER_FLAGS | O_NOFOLLOW));
        if (!fd_.valid()) {
            const int error = errno;
            // Replaced since it was looked at: judged as what it is now.
            if (error == ENOENT) {
                found_ = Found::Nothing;
            } else if (error == ENOTDIR || error == ELOOP) {
                found_ = kind_of(status_of(place_.folder.get(), name_.c_str(), path));
            } else {
                throw Error(Operation::Open, path, error);
            }
            if (found_ == Found::Folder) throw Error(Operation::Open, path, error);
            return;
        }
    }
    found_ = Found::Folder;
    const EntryStatus status = status_of(fd_.get(), "", path);
    const EntryStatus holder = status_of(this->holder().get(), "", path / "..");
    top_ = status.entry(fd_.get(), {}, status.mount_root || status.device != holder.device, path);
}

TreeOutcome FolderEmptying::check(const TreeEntryCheck& judge) { return checked(judge, nullptr); }

TreeOutcome FolderEmptying::check_to_empty(const TreeEntryCheck& judge, const LockWaiting& waiting) {
    return checked(judge, &waiting);
}

TreeOutcome FolderEmptying::checked(const TreeEntryCheck& judge, const LockWaiting* taking_up) {
    if (found_ != Found::Folder) return {};
    const Locking locking = taking_up ? Locking{Locking::Way::TakeUp, &taken_, taking_up} : Locking{};
    TreeOutcome outcome = TreeWalk(path_, judge, false, Unlisted::Counted, locking).run(fd_.get(), top_);
    unlisted_ = outcome.unlisted;
    return outcome;
}

TreeOutcome FolderEmptying::empty(const TreeEntryCheck& judge, const LockWaiting& waiting,
                                  const std::function<void()>& beginning) {
    if (found_ != Found::Folder) return {};
    // Only its removal tells whether a folder the process may not list is
    // empty: those go first, and one that is not stops the emptying while
    // nothing else has gone.
    std::size_t cleared = 0;
    if (unlisted_ > 0) {
        const TreeOutcome first = TreeWalk(path_, judge, false, Unlisted::Removed).run(fd_.get(), top_);
        if (first.refused) return {first.unlisted, first.refused, first.unlisted};
        cleared = first.unlisted;
    }
    if (beginning) beginning();
    TreeOutcome outcome =
        TreeWalk(path_, judge, true, Unlisted::Removed, {Locking::Way::Make, &taken_, &waiting}).run(fd_.get(), top_);
    taken_.clear();
    outcome.entries += cleared;
    outcome.unlisted += cleared;
    return outcome;
}

}  // namespace kimbly::platform

#pragma once
// The lock file a run of this program keeps in a folder it writes, which
// runs take in turn: which folders keep one, which files count as one, and
// how one is made, opened, locked, waited for and removed. It knows what
// the system keeps of the folder and the file, and nothing of whom the
// program trusts: the one rule the run's locks, the emptying and the stop
// all keep.
#include <sys/stat.h>

#include <filesystem>
#include <optional>

#include "kimbly/platform/access/user.hpp"
#include "kimbly/platform/core/file_identity.hpp"
#include "kimbly/platform/core/owned_fd.hpp"
#include "kimbly/platform/files/folder_lock.hpp"
#include "platform/this_process/signals.hpp"

namespace kimbly::platform {

class LockFile {
public:
    // Whether runs keep a lock file in the folder of status `folder`: not
    // where everyone may write it, since anyone could then hold its lock,
    // and every run there with it.
    static bool kept_in(const struct stat& folder);
    // Whether `entry`, at the lock file's name in the folder `folder`
    // (O_PATH will do), is one a run could have kept or left there: an empty
    // regular file whose owner may change the folder, in a folder that
    // keeps one. Anything else at that name is an entry like any other.
    // Throws Error naming `shown`, the folder, where it cannot be looked at.
    static bool counts(int folder, const struct stat& entry, const std::filesystem::path& shown);

    // Makes a lock file in `folder`, named `shown`: open to those who may
    // change the folder and to nobody else, and locked, before it takes its
    // name, so that neither another run nor a kill finds it otherwise. Held
    // for removal at a stop from then on. None where something has the name
    // already. Throws Error of Lock where the file system keeps no locks,
    // else the error of making it (EACCES, EPERM, EROFS where the user may
    // add no entry there).
    static std::optional<LockFile> make(const OwnedFd& folder, const std::filesystem::path& shown);
    // Opens the lock file at its name in `folder`, named `shown`, for
    // writing (an exclusive flock on a network file system is one of a file
    // open for writing); none where nothing has the name. Throws Error of
    // Lock where what has the name is no lock file (counts() tells), or one
    // closed to the user, and Error of Open where it cannot be looked at.
    static std::optional<LockFile> open(const OwnedFd& folder, const std::filesystem::path& shown);

    // Who holds the lock of the lock file at its name in `folder`, where
    // one that counts is there and the system tells of a holder; never
    // waits, and needs no right to open it.
    static std::optional<LockHolder> held_at(int folder, const std::filesystem::path& shown);
    // Removes the lock file a killed run left in `folder`, where one that
    // counts is there: never one another run holds, which is refused,
    // naming its holder. Throws Error naming `shown`, the folder.
    static void remove_left(int folder, const std::filesystem::path& shown);

    // Takes its lock where no other run holds it; false where one does.
    // Throws Error of Lock where the file system keeps no locks.
    bool try_lock();
    // Takes its lock, waiting while another run holds it.
    void lock();
    // Who holds its lock, as far as the system tells.
    LockHolder holder() const;
    UserId owner() const { return owner_; }
    const FileIdentity& identity() const { return identity_; }
    // Whether it is still the file at its name: a holder removes it before
    // letting go, so after a wait the lock is the one of the file there now.
    bool at_its_name() const;
    // Removed at a stop from now on: once it is locked, it is the run's.
    void removed_at_stop();
    // Removes it while it is still the file at its name, then lets its lock
    // go when it goes: a run that waited finds no file left to take.
    // Nothing after the first call.
    void remove() noexcept;

    ~LockFile();
    LockFile(LockFile&&) noexcept = default;
    LockFile& operator=(LockFile&&) noexcept = default;

private:
    LockFile(OwnedFd folder, OwnedFd file, const std::filesystem::path& shown);

    OwnedFd folder_;  // a copy of the folder's descriptor: the file goes from there
    OwnedFd file_;
    std::filesystem::path shown_;  // the folder's
    FileIdentity identity_;
    UserId owner_ = 0;
    RemovedAtStop at_stop_;
    bool removed_ = false;
};

}  // namespace kimbly::platform

#pragma once
// The locks one run of the program holds: of the folder it writes into and
// of every folder below it that it writes, each taken once, as the run
// reaches it, and all let go, their files removed, when the run is done.
// Every run takes them top down, a folder before what it holds, so no two
// runs can wait for each other.
#include <filesystem>
#include <functional>
#include <vector>

#include "kimbly/platform/core/error.hpp"
#include "kimbly/platform/core/file_identity.hpp"
#include "kimbly/platform/core/owned_fd.hpp"
#include "kimbly/platform/files/folder_lock.hpp"

namespace kimbly::platform {

class RunLocks {
public:
    // Told that a folder the run writes cannot be locked: `error` says why,
    // the file system keeping no locks or the lock file being closed to the
    // user. Another run would not wait for this one there.
    using Unlocked = std::function<void(const Error& error)>;

    enum class Taken {
        AtOnce,      // or held already
        AfterAWait,  // another run held it: what it wrote is to be judged again
        None,        // the user may add nothing there: a run of theirs makes nothing there
        Unlocked,    // it could not be locked, which `unlocked` was told
    };

    RunLocks(LockWaiting waiting, Unlocked unlocked);
    // What lies deepest goes first, so that a run waiting for the top does
    // not find what it holds still locked.
    ~RunLocks();
    RunLocks(RunLocks&&) = default;
    RunLocks& operator=(RunLocks&&) = default;

    // Takes the lock of the folder `folder` is open on, named `shown`,
    // unless the run holds it. Throws Error of Open where something other
    // than a regular file takes the lock file's name.
    Taken hold(const OwnedFd& folder, const std::filesystem::path& shown);
    bool holds(const FileIdentity& folder) const;
    // Lets the lock of `folder` go, its file removed; nothing when not held.
    void let_go(const FileIdentity& folder);

private:
    LockWaiting waiting_;
    Unlocked unlocked_;
    std::vector<FolderLock> locks_;
};

}  // namespace kimbly::platform

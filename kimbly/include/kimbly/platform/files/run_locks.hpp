#pragma once
// The locks one run of the program holds: of the folder it writes into and
// of every folder below it that it writes, each taken once, as the run
// reaches it, and all let go, their files removed, when the run is done.
// Every run takes them top down, a folder before what it holds, so no two
// runs can wait for each other.
#include <filesystem>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "kimbly/platform/core/error.hpp"
#include "kimbly/platform/core/file_identity.hpp"
#include "kimbly/platform/core/owned_fd.hpp"
#include "kimbly/platform/files/folder_lock.hpp"

namespace kimbly::platform {

class RunLocks {
public:
    // Told that a folder the run writes cannot be locked: `error` says why,
    // the file system keeping no locks, the lock file being closed to the
    // user, or something that is no lock file having its name. Another run
    // would not wait for this one there. Told once for each folder, and
    // once for all folders on a file system that keeps no locks.
    using Unlocked = std::function<void(const Error& error)>;

    enum class Taken {
        AtOnce,          // or held already
        AfterAWait,      // another run held it: what it wrote is to be judged again
        OpenToEveryone,  // everyone may write it: anyone could hold its lock
        AddsNothing,     // the user may add nothing there: a run of theirs makes nothing there
        Unlocked,        // it could not be locked, which `unlocked` was told
    };

    RunLocks(LockWaiting waiting, Unlocked unlocked);
    // What lies deepest goes first, so that a run waiting for the top does
    // not find what it holds still locked.
    ~RunLocks();
    RunLocks(RunLocks&&) = default;
    RunLocks& operator=(RunLocks&&) = default;

    // Takes the lock of the folder `folder` is open on, named `shown`,
    // unless the run holds it, or found before that it cannot. Without
    // `telling`, a folder that cannot be locked is neither told of nor
    // remembered: its caller holds it again once it knows whether what
    // stood in the way is still there. Throws Error where the folder cannot
    // be looked at.
    Taken hold(const OwnedFd& folder, const std::filesystem::path& shown, bool telling = true);
    bool holds(const FileIdentity& folder) const;
    // Lets the lock of `folder` go, its file removed; nothing when not held.
    void let_go(const FileIdentity& folder);

private:
    // Tells `unlocked_` of `error`, unless it was told of that folder, or of
    // that file system keeping no locks, before.
    void say_unlocked(const Error& error, const FileIdentity& folder);

    LockWaiting waiting_;
    Unlocked unlocked_;
    std::vector<FolderLock> locks_;
    // Folders found before to take no lock, and why, so that a run reaching
    // one again neither tries again nor says it again.
    std::vector<std::pair<FileIdentity, Taken>> unheld_;
    std::vector<std::uint64_t> lockless_devices_;
};

}  // namespace kimbly::platform

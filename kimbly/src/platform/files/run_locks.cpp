/*
 * Keeps the folder locks a run holds, at most one per folder, and remembers the folders it could
 * not lock, so each is judged once until let go. hold() looks first at held locks, then at
 * remembered outcomes, then at devices known to keep no locks, and only then takes a FolderLock,
 * passing any wait to the waiting callback.
 */
#include "kimbly/platform/files/run_locks.hpp"

#include <algorithm>
#include <cerrno>
#include <optional>
#include <utility>

namespace kimbly::platform {

RunLocks::RunLocks(LockWaiting waiting, Unlocked unlocked)
    : waiting_(std::move(waiting)), unlocked_(std::move(unlocked)) {}

RunLocks::~RunLocks() {
    while (!locks_.empty()) locks_.pop_back();
}

RunLocks::Taken RunLocks::hold(const OwnedFd& folder, const std::filesystem::path& shown, bool telling) {
    const auto identity = identity_of_descriptor(folder.get());
    if (!identity) throw Error(Operation::LookAt, shown, errno);
    // A folder already held is not locked a second time.
    if (holds(*identity)) return Taken::AtOnce;
    if (const auto found = std::find_if(unheld_.begin(), unheld_.end(),
                                        [&](const auto& unheld) { return unheld.first == *identity; });
        found != unheld_.end()) {
        return found->second;
    }
    // Where the file system keeps no locks, no folder on it can be locked.
    if (std::find(lockless_devices_.begin(), lockless_devices_.end(), identity->device) != lockless_devices_.end()) {
        return Taken::Unlocked;
    }
    bool waited = false;
    FolderLock lock;
    try {
        lock = FolderLock::take(folder, shown, [&](const std::filesystem::path& locked, const LockHolder& holder) {
            waited = true;
            if (waiting_) waiting_(locked, holder);
        });
    } catch (const Error& error) {
        // Only a failure to lock becomes Unlocked; any other error reaches the caller.
        if (error.operation() != Operation::Lock) throw;
        // With telling false the failure is neither remembered nor reported, so the next hold of
        // the folder tries again.
        if (telling) say_unlocked(error, *identity);
        return Taken::Unlocked;
    }
    // Not held yet without error, the folder keeps no lock file; that outcome is remembered.
    if (!lock.held()) {
        const Taken taken =
            lock.no_lock() == FolderLock::NoLock::OpenToEveryone ? Taken::OpenToEveryone : Taken::AddsNothing;
        unheld_.emplace_back(*identity, taken);
        return taken;
    }
    locks_.push_back(std::move(lock));
    return waited ? Taken::AfterAWait : Taken::AtOnce;
}

void RunLocks::say_unlocked(const Error& error, const FileIdentity& folder) {
    // ENOLCK marks the whole device, so every folder on it returns Unlocked untried; other errors
    // mark only this folder.
    if (error.error_number() == ENOLCK) {
        lockless_devices_.push_back(folder.device);
    } else {
        unheld_.emplace_back(folder, Taken::Unlocked);
    }
    if (unlocked_) unlocked_(error);
}

bool RunLocks::holds(const FileIdentity& folder) const {
    return std::any_of(locks_.begin(), locks_.end(), [&](const FolderLock& lock) { return lock.folder() == folder; });
}

void RunLocks::let_go(const FileIdentity& folder) {
    std::erase_if(locks_, [&](const FolderLock& lock) { return lock.folder() == folder; });
    // Judged again when reached again: what kept it unlocked may be gone.
    std::erase_if(unheld_, [&](const auto& unheld) { return unheld.first == folder; });
}

}  // namespace kimbly::platform

#include "kimbly/platform/files/run_locks.hpp"

#include <algorithm>
#include <optional>
#include <utility>

namespace kimbly::platform {

RunLocks::RunLocks(LockWaiting waiting, Unlocked unlocked)
    : waiting_(std::move(waiting)), unlocked_(std::move(unlocked)) {}

RunLocks::~RunLocks() {
    while (!locks_.empty()) locks_.pop_back();
}

RunLocks::Taken RunLocks::hold(const OwnedFd& folder, const std::filesystem::path& shown) {
    if (const auto identity = identity_of_descriptor(folder.get()); identity && holds(*identity)) return Taken::AtOnce;
    bool waited = false;
    FolderLock lock;
    try {
        lock = FolderLock::take(folder, shown, [&](const std::filesystem::path& locked, const LockHolder& holder) {
            waited = true;
            if (waiting_) waiting_(locked, holder);
        });
    } catch (const Error& error) {
        if (error.operation() != Operation::Lock) throw;
        if (unlocked_) unlocked_(error);
        return Taken::Unlocked;
    }
    if (!lock.held()) return Taken::None;
    locks_.push_back(std::move(lock));
    return waited ? Taken::AfterAWait : Taken::AtOnce;
}

bool RunLocks::holds(const FileIdentity& folder) const {
    return std::any_of(locks_.begin(), locks_.end(), [&](const FolderLock& lock) { return lock.folder() == folder; });
}

void RunLocks::let_go(const FileIdentity& folder) {
    std::erase_if(locks_, [&](const FolderLock& lock) { return lock.folder() == folder; });
}

}  // namespace kimbly::platform

#include "kimbly/platform/files/folder_lock.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>
#include <utility>

#include "kimbly/platform/access/changers.hpp"
#include "kimbly/platform/access/may_remove.hpp"
#include "kimbly/platform/core/error.hpp"
#include "platform/core/stat_identity.hpp"
#include "platform/files/lock_file.hpp"
#include "platform/files/lock_file_access.hpp"

namespace kimbly::platform {

namespace fs = std::filesystem;

struct FolderLock::Held {
    LockFile file;
    FileIdentity folder;
};

namespace {

// The user may add no entry to the folder: a run of theirs makes nothing
// there, and needs no lock against another run's new entries.
bool adds_nothing(int error) { return error == EACCES || error == EPERM || error == EROFS; }

struct stat status_of(const OwnedFd& folder, const fs::path& shown) {
    struct stat status {};
    if (::fstat(folder.get(), &status) != 0) throw Error(Operation::LookAt, shown, errno);
    return status;
}

// Whether `user` may move, remove or replace the folder `below` holds in the
// folder `folder`: root, whoever may change what the folder holds that is
// not theirs (no sticky bit keeps them to their own), and the owner of
// `below` where they may change the folder's entries.
bool may_change_the_way(UserId user, const OwnedFd& folder, const OwnedFd& below) {
    if (user == 0) return true;
    const EntryFacts facts = facts_of(folder, {});
    if (is_among(user, who_may_change(facts, Stake::WhatItHolds))) return true;
    struct stat next {};
    return ::fstat(below.get(), &next) == 0 && next.st_uid == user && is_among(user, folder_changers(folder.get(), {}));
}

}  // namespace

std::string holder_words(const LockHolder& holder) {
    if (!holder.process) return "another run";
    std::string words = "process " + std::to_string(*holder.process);
    if (holder.user) words += ", run by " + describe_user(*holder.user);
    return words;
}

FolderLock::FolderLock() = default;
FolderLock::FolderLock(std::unique_ptr<Held> held) : held_(std::move(held)) {}
FolderLock::FolderLock(NoLock why) : no_lock_(why) {}
FolderLock::FolderLock(FolderLock&& other) noexcept = default;

FolderLock FolderLock::take(const OwnedFd& folder, const fs::path& shown, const LockWaiting& waiting, Taking taking) {
    if (!LockFile::kept_in(status_of(folder, shown))) return FolderLock(NoLock::OpenToEveryone);
    // A folder that takes no new entry, or lets none go (append-only),
    // would keep a lock file for good.
    const bool makes = taking == Taking::Make && process_may_change_entries(folder.get(), shown);
    for (;;) {
        std::optional<LockFile> file;
        if (makes) {
            try {
                file = LockFile::make(folder, shown);
            } catch (const Error& error) {
                if (error.operation() == Operation::Lock || !adds_nothing(error.error_number())) throw;
                return FolderLock(NoLock::AddsNothing);
            }
        }
        if (!file) {
            file = LockFile::open(folder, shown);
            // Its holder removed it meanwhile: made again, or none to take up.
            if (!file) {
                if (makes) continue;
                return taking == Taking::Make ? FolderLock(NoLock::AddsNothing) : FolderLock();
            }
            if (!file->try_lock()) {
                if (waiting) waiting(shown, file->holder());
                file->lock();
            }
            if (!file->at_its_name()) continue;
            file->removed_at_stop();
        }
        auto held = std::make_unique<Held>(Held{std::move(*file), identity_of(status_of(folder, shown))});
        return FolderLock(std::move(held));
    }
}

std::optional<LockHolder> FolderLock::held_above(const OwnedFd& folder, const OwnedFd& below) {
    struct stat status {};
    if (::fstat(folder.get(), &status) != 0 || !LockFile::kept_in(status)) return std::nullopt;
    std::optional<LockFile> file;
    try {
        file = LockFile::open(folder, {});
        if (!file || file->try_lock()) return std::nullopt;
    } catch (const Error&) {
        // Closed to the user, no lock file, or no locks kept: nothing the
        // user could wait for.
        return std::nullopt;
    }
    LockHolder holder = file->holder();
    if (!may_change_the_way(file->owner(), folder, below)) return std::nullopt;
    if (holder.user && !may_change_the_way(*holder.user, folder, below)) return std::nullopt;
    return holder;
}

bool FolderLock::wait_above(const OwnedFd& folder, const OwnedFd& below, const fs::path& shown,
                            const LockWaiting& waiting) {
    const auto holder = held_above(folder, below);
    if (!holder) return false;
    if (waiting) waiting(shown, *holder);
    try {
        // Taken only to tell the holder is done, and let go at once: what a
        // killed run left above a target stays until a run writes there.
        if (auto file = LockFile::open(folder, shown)) file->lock();
    } catch (const Error&) {
    }
    return true;
}

const FileIdentity& FolderLock::folder() const { return held_->folder; }

void FolderLock::remove_file() noexcept {
    if (held_) held_->file.remove();
}

FolderLock::~FolderLock() { remove_file(); }

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
    if (this != &other) {
        FolderLock gone(std::move(*this));
        held_ = std::move(other.held_);
        no_lock_ = other.no_lock_;
    }
    return *this;
}

}  // namespace kimbly::platform

#include "kimbly/platform/files/folder_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <fstream>
#include <string>
#include <utility>

#include "kimbly/platform/access/may_remove.hpp"
#include "kimbly/platform/core/error.hpp"
#include "kimbly/shown_text.hpp"
#include "platform/core/stat_identity.hpp"
#include "platform/files/lock_file_access.hpp"
#include "platform/this_process/signals.hpp"

namespace kimbly::platform {

namespace fs = std::filesystem;

struct FolderLock::Held {
    OwnedFd folder;  // a copy of the folder's descriptor: the file goes from there
    OwnedFd file;
    FileIdentity folder_identity;
    FileIdentity file_identity;
    RemovedAtStop at_stop;
    bool removed = false;
};

namespace {

const std::string NAME(FOLDER_LOCK_NAME);

// The process holding an flock of the file `status` is of, as the system
// lists the locks it keeps ("1: FLOCK  ADVISORY  WRITE 4242 fd:01:1835 0
// EOF"; a process waiting for one is listed after "->"), and its user.
LockHolder holder_of(const struct stat& status) {
    LockHolder holder;
    std::ifstream locks("/proc/locks");
    std::string line;
    while (std::getline(locks, line)) {
        char kind[16] = {};
        long long process = 0;
        unsigned major = 0;
        unsigned minor = 0;
        unsigned long long inode = 0;
        if (std::sscanf(line.c_str(), "%*d: %15s %*s %*s %lld %x:%x:%llu", kind, &process, &major, &minor, &inode) !=
                5 ||
            std::string(kind) != "FLOCK") {
            continue;
        }
        if (makedev(major, minor) != status.st_dev || inode != status.st_ino) continue;
        holder.process = process;
        // Its folder there belongs to the user it runs as.
        struct stat process_status {};
        if (::stat(("/proc/" + std::to_string(process)).c_str(), &process_status) == 0) {
            holder.user = process_status.st_uid;
        }
        break;
    }
    return holder;
}

// Takes the lock of `fd` as `operation` asks, again after a signal that did
// not stop the program; the error number where it cannot.
int locked(int fd, int operation) {
    while (::flock(fd, operation) != 0) {
        if (errno != EINTR) return errno;
    }
    return 0;
}

// Anyone could hold the lock of a folder everyone may write, and hold
// every run there back: such a folder takes none.
bool open_to_everyone(const struct stat& folder) { return (folder.st_mode & S_IWOTH) != 0; }

// The user may add no entry to the folder: a run of theirs makes nothing
// there, and needs no lock against another run's new entries.
bool adds_nothing(int error) { return error == EACCES || error == EPERM || error == EROFS; }

// Opening the lock file there failed with `error`: named as what stands at
// its name, as the folder's `shown` has it.
Error unopened(int folder, const fs::path& shown, int error) {
    const fs::path file = shown / NAME;
    struct stat found {};
    const bool there = ::fstatat(folder, NAME.c_str(), &found, AT_SYMLINK_NOFOLLOW) == 0;
    if (there && !S_ISREG(found.st_mode)) {
        return Error(Operation::Open, file, pakko::ErrorKind::PermissionDenied,
                     "something other than a regular file takes the name of the lock file");
    }
    if (there && error == EACCES) {
        return Error(Operation::Lock, shown, pakko::ErrorKind::PermissionDenied,
                     "its lock file " + quoted_text(NAME) + ", made by " + describe_user(found.st_uid) +
                         ", is closed to you");
    }
    return Error(Operation::Open, file, error);
}

}  // namespace

FolderLock::FolderLock() = default;
FolderLock::FolderLock(std::unique_ptr<Held> held) : held_(std::move(held)) {}
FolderLock::FolderLock(FolderLock&& other) noexcept = default;

FolderLock FolderLock::take(const OwnedFd& folder, const fs::path& shown, const LockWaiting& waiting, Taking taking) {
    // A copy of the descriptor needs no right to open the folder again.
    OwnedFd at(::fcntl(folder.get(), F_DUPFD_CLOEXEC, 0));
    if (!at.valid()) throw Error(Operation::Open, shown, errno);
    struct stat folder_status {};
    if (::fstat(at.get(), &folder_status) != 0) throw Error(Operation::LookAt, shown, errno);
    if (open_to_everyone(folder_status)) return {};
    // A folder that takes no new entry, or lets none go (append-only),
    // would keep a lock file for good.
    if (taking == Taking::Make && !process_may_change_entries(at.get(), shown)) taking = Taking::TakeUp;
    // Not blocking: a pipe at its name must not stop the program.
    constexpr int FLAGS = O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    for (;;) {
        OwnedFd file;
        bool made = false;
        // Held for removal from the moment the file is there: a stop a moment
        // later would leave it.
        RemovedAtStop at_stop;
        if (taking == Taking::Make) {
            int made_error = 0;
            at_stop = RemovedAtStop::made(at.get(), NAME, [&]() -> std::optional<FileIdentity> {
                file = OwnedFd(::openat(at.get(), NAME.c_str(), FLAGS | O_CREAT | O_EXCL, 0600));
                if (!file.valid()) {
                    made_error = errno;
                    return std::nullopt;
                }
                return identity_of_descriptor(file.get());
            });
            errno = made_error;
            if (file.valid()) {
                made = true;
                try {
                    open_to_the_folders_changers(file.get(), at, shown);
                } catch (const Error& error) {
                    ::unlinkat(at.get(), NAME.c_str(), 0);
                    throw Error(Operation::Lock, shown, error.error_number(), error.cause());
                }
            } else if (adds_nothing(errno)) {
                return {};
            } else if (errno != EEXIST) {
                throw unopened(at.get(), shown, errno);
            }
        }
        if (!made) {
            file = OwnedFd(::openat(at.get(), NAME.c_str(), FLAGS));
            if (!file.valid()) {
                // Its holder removed it meanwhile: made again, or none to take up.
                if (errno == ENOENT) {
                    if (taking == Taking::TakeUp) return {};
                    continue;
                }
                const int error = errno;
                // A folder the user may not search: nothing of theirs goes in or out there.
                struct stat there {};
                if (error == EROFS || (error == EACCES && ::fstatat(at.get(), NAME.c_str(), &there,
                                                                      AT_SYMLINK_NOFOLLOW) != 0 && errno == EACCES)) {
                    return {};
                }
                throw unopened(at.get(), shown, error);
            }
        }
        struct stat status {};
        if (::fstat(file.get(), &status) != 0) throw Error(Operation::LookAt, shown / NAME, errno);
        if (!S_ISREG(status.st_mode)) throw unopened(at.get(), shown, EINVAL);
        int error = locked(file.get(), LOCK_EX | LOCK_NB);
        if (error == EWOULDBLOCK) {
            if (waiting) waiting(shown, holder_of(status));
            error = locked(file.get(), LOCK_EX);
        }
        if (error != 0) {
            if (made) ::unlinkat(at.get(), NAME.c_str(), 0);
            throw Error(Operation::Lock, shown, error);
        }
        // Its holder removes the file before letting go: the lock is the one
        // of the file at that name now, which another run may have made.
        struct stat now {};
        if (::fstatat(at.get(), NAME.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0 || now.st_dev != status.st_dev ||
            now.st_ino != status.st_ino) {
            continue;
        }
        auto held = std::make_unique<Held>();
        held->folder_identity = identity_of(folder_status);
        held->file_identity = identity_of(status);
        held->at_stop = made ? std::move(at_stop) : RemovedAtStop(at.get(), NAME, held->file_identity);
        held->folder = std::move(at);
        held->file = std::move(file);
        return FolderLock(std::move(held));
    }
}

bool FolderLock::held_elsewhere(const OwnedFd& folder) {
    struct stat folder_status {};
    if (::fstat(folder.get(), &folder_status) != 0 || open_to_everyone(folder_status)) return false;
    const OwnedFd file(
        ::openat(folder.get(), NAME.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!file.valid()) return false;
    struct stat status {};
    if (::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode)) return false;
    if (locked(file.get(), LOCK_EX | LOCK_NB) == EWOULDBLOCK) return true;
    ::flock(file.get(), LOCK_UN);
    return false;
}

const FileIdentity& FolderLock::folder() const { return held_->folder_identity; }

void FolderLock::remove_file() noexcept {
    if (!held_ || held_->removed) return;
    held_->removed = true;
    // Only the file the lock is of: one another hand put in its place stays.
    struct stat there {};
    if (::fstatat(held_->folder.get(), NAME.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0 &&
        identity_of(there) == held_->file_identity) {
        ::unlinkat(held_->folder.get(), NAME.c_str(), 0);
    }
    // Let go of only once it is gone: a stop in between finds it removed.
    held_->at_stop = {};
}

FolderLock::~FolderLock() {
    if (!held_) return;
    remove_file();
    // Said outright: a child forked meanwhile shares what the lock is held
    // by until it starts its program, and would keep it.
    ::flock(held_->file.get(), LOCK_UN);
}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
    if (this != &other) {
        FolderLock gone(std::move(*this));
        held_ = std::move(other.held_);
    }
    return *this;
}

}  // namespace kimbly::platform

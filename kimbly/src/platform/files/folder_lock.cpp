#include "kimbly/platform/files/folder_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <fstream>
#include <string>
#include <utility>

#include "kimbly/platform/core/error.hpp"

namespace kimbly::platform {

namespace fs = std::filesystem;

namespace {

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

}  // namespace

FolderLock FolderLock::take(const OwnedFd& folder, const fs::path& shown,
                            const std::function<void(const LockHolder&)>& waiting) {
    // A copy of the descriptor needs no right to open the folder again.
    OwnedFd fd(::fcntl(folder.get(), F_DUPFD_CLOEXEC, 0));
    if (!fd.valid()) throw Error(Operation::Open, shown, errno);
    int error = locked(fd.get(), LOCK_EX | LOCK_NB);
    if (error == EWOULDBLOCK) {
        struct stat status {};
        if (::fstat(fd.get(), &status) == 0 && waiting) waiting(holder_of(status));
        error = locked(fd.get(), LOCK_EX);
    }
    if (error != 0) throw Error(Operation::Lock, shown, error);
    return FolderLock(std::move(fd));
}

FolderLock::~FolderLock() {
    // Said outright: the folder's other descriptors, and a child's copy for
    // a moment, share what the lock is held by, and would keep it.
    if (fd_.valid()) ::flock(fd_.get(), LOCK_UN);
}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
    if (this != &other) {
        FolderLock gone(std::move(*this));
        fd_ = std::move(other.fd_);
    }
    return *this;
}

}  // namespace kimbly::platform

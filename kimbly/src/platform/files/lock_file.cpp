#include "platform/files/lock_file.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <string>
#include <utility>

#include "kimbly/platform/access/changers.hpp"
#include "kimbly/platform/core/error.hpp"
#include "kimbly/shown_text.hpp"
#include "platform/core/stat_identity.hpp"
#include "platform/files/lock_file_access.hpp"
#include "platform/files/temporary_name.hpp"

namespace kimbly::platform {

namespace fs = std::filesystem;

namespace {

const std::string NAME(FOLDER_LOCK_NAME);

// Not blocking: a pipe at its name must not stop the program.
constexpr int OPEN_FLAGS = O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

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

// "a folder", "a symbolic link": what an entry of `mode` is.
std::string kind_of(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISLNK(mode)) return "a symbolic link";
    if (S_ISFIFO(mode)) return "a pipe";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISREG(mode)) return "a file";
    return "a device";
}

// The refusal to take `entry`, at the lock file's name in the folder
// `shown`, for a lock file: what it is instead, so that its owner can tell
// it from the runs' own.
Error no_lock_file(const fs::path& shown, const struct stat& entry) {
    std::string what = kind_of(entry.st_mode);
    if (S_ISREG(entry.st_mode) && entry.st_size != 0) {
        what = "a file that holds data";
    } else if (S_ISREG(entry.st_mode)) {
        what = "a file of " + describe_user(entry.st_uid) + ", who may not change the folder";
    }
    return Error(Operation::Lock, shown, pakko::ErrorKind::PermissionDenied,
                 quoted_text((shown / NAME).native()) + " is " + what + ", not a lock file a run keeps");
}

struct stat status_of(int fd, const fs::path& shown) {
    struct stat status {};
    if (::fstat(fd, &status) != 0) throw Error(Operation::LookAt, shown, errno);
    return status;
}

// What has the lock file's name in `folder`; none where nothing has.
std::optional<struct stat> at_the_name(int folder, const fs::path& shown) {
    struct stat there {};
    if (::fstatat(folder, NAME.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0) return there;
    // In a folder the user may not search, nothing of theirs goes in or out.
    if (errno == ENOENT || errno == EACCES) return std::nullopt;
    throw Error(Operation::LookAt, shown / NAME, errno);
}

OwnedFd copy_of(const OwnedFd& folder, const fs::path& shown) {
    OwnedFd copy(::fcntl(folder.get(), F_DUPFD_CLOEXEC, 0));
    if (!copy.valid()) throw Error(Operation::Open, shown, errno);
    return copy;
}

// A file made where no other run can see it yet: in the folder but by no
// name, or, where the file system cannot make such a file, by a name of its
// own that no run takes for a lock file. The second is removed once the
// file has its name; a stop removes it too.
struct Unnamed {
    OwnedFd file;
    std::string name;  // the name it was made by; empty for none
    RemovedAtStop at_stop;
};

Unnamed made_unnamed(int folder, const fs::path& shown) {
    Unnamed made;
    // Named later through the system's view of the process's descriptors,
    // which a system without /proc lacks.
    if (::access("/proc/self/fd", X_OK) == 0) {
        made.file = OwnedFd(::openat(folder, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
        if (made.file.valid()) return made;
        // The system, or the file system, makes no file without a name.
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
            throw Error(Operation::Open, shown / NAME, errno);
        }
    }
    made.name = temporary_name(NAME);
    int error = 0;
    made.at_stop = RemovedAtStop::made(folder, made.name, [&]() -> std::optional<FileIdentity> {
        made.file = OwnedFd(::openat(folder, made.name.c_str(), OPEN_FLAGS | O_CREAT | O_EXCL, 0600));
        if (!made.file.valid()) {
            error = errno;
            return std::nullopt;
        }
        return identity_of_descriptor(made.file.get());
    });
    if (!made.file.valid()) throw Error(Operation::Open, shown / made.name, error);
    return made;
}

// Gives the file `made` the lock file's name in `folder`, where nothing
// has it: by its descriptor where it has no name.
int named(int folder, const Unnamed& made) {
    if (!made.name.empty()) return ::linkat(folder, made.name.c_str(), folder, NAME.c_str(), 0) == 0 ? 0 : errno;
    const std::string descriptor = "/proc/self/fd/" + std::to_string(made.file.get());
    return ::linkat(AT_FDCWD, descriptor.c_str(), folder, NAME.c_str(), AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
}

}  // namespace

bool LockFile::kept_in(const struct stat& folder) { return (folder.st_mode & S_IWOTH) == 0; }

bool LockFile::counts(int folder, const struct stat& entry, const fs::path& shown) {
    if (!S_ISREG(entry.st_mode) || entry.st_size != 0) return false;
    const struct stat holder = status_of(folder, shown);
    if (!kept_in(holder)) return false;
    return entry.st_uid == 0 || is_among(entry.st_uid, folder_changers(folder, shown));
}

LockFile::LockFile(OwnedFd folder, OwnedFd file, const fs::path& shown)
    : folder_(std::move(folder)), file_(std::move(file)), shown_(shown) {
    const struct stat status = status_of(file_.get(), shown_ / NAME);
    identity_ = identity_of(status);
    owner_ = status.st_uid;
}

std::optional<LockFile> LockFile::make(const OwnedFd& folder, const fs::path& shown) {
    OwnedFd at = copy_of(folder, shown);
    Unnamed made = made_unnamed(at.get(), shown);
    const auto unnamed_goes = [&] {
        if (const auto file = identity_of_descriptor(made.file.get()); file && !made.name.empty()) {
            remove_if_still(at.get(), made.name.c_str(), *file);
        }
    };
    try {
        open_to_the_folders_changers(made.file.get(), at, shown);
    } catch (const Error& error) {
        unnamed_goes();
        throw Error(Operation::Lock, shown, error.error_number(), error.cause());
    }
    if (const int error = locked(made.file.get(), LOCK_EX | LOCK_NB)) {
        unnamed_goes();
        throw Error(Operation::Lock, shown, error);
    }
    // Held for removal from the moment it has the name: a stop a moment
    // later would leave it.
    int error = 0;
    RemovedAtStop at_stop = RemovedAtStop::made(at.get(), NAME, [&]() -> std::optional<FileIdentity> {
        if ((error = named(at.get(), made)) != 0) return std::nullopt;
        return identity_of_descriptor(made.file.get());
    });
    unnamed_goes();
    if (error == EEXIST) return std::nullopt;
    if (error != 0) throw Error(Operation::Open, shown / NAME, error);
    LockFile file(std::move(at), std::move(made.file), shown);
    file.at_stop_ = std::move(at_stop);
    return file;
}

std::optional<LockFile> LockFile::open(const OwnedFd& folder, const fs::path& shown) {
    OwnedFd at = copy_of(folder, shown);
    OwnedFd file(::openat(at.get(), NAME.c_str(), OPEN_FLAGS));
    if (!file.valid()) {
        const int error = errno;
        // Nothing of the user's goes in or out of a read-only file system.
        if (error == ENOENT || error == EROFS) return std::nullopt;
        const auto there = at_the_name(at.get(), shown);
        if (!there) return std::nullopt;
        if (!counts(at.get(), *there, shown)) throw no_lock_file(shown, *there);
        if (error == EACCES) {
            // Another user's from before the folder was shared with this one.
            throw Error(Operation::Lock, shown, pakko::ErrorKind::PermissionDenied,
                        "its lock file " + quoted_text(NAME) + ", made by " + describe_user(there->st_uid) +
                            ", is closed to you");
        }
        throw Error(Operation::Open, shown / NAME, error);
    }
    if (const struct stat status = status_of(file.get(), shown / NAME); !counts(at.get(), status, shown)) {
        throw no_lock_file(shown, status);
    }
    return LockFile(std::move(at), std::move(file), shown);
}

std::optional<LockHolder> LockFile::held_at(int folder, const fs::path& shown) {
    const auto there = at_the_name(folder, shown);
    if (!there || !counts(folder, *there, shown)) return std::nullopt;
    LockHolder holder = holder_of(*there);
    if (!holder.process) return std::nullopt;
    return holder;
}

void LockFile::remove_left(int folder, const fs::path& shown) {
    const auto there = at_the_name(folder, shown);
    if (!there || !counts(folder, *there, shown)) return;
    std::optional<LockHolder> holder;
    if (OwnedFd file(::openat(folder, NAME.c_str(), OPEN_FLAGS)); file.valid()) {
        // Locked, it is this run's to remove; where no locks are kept, no
        // run holds it.
        const int error = locked(file.get(), LOCK_EX | LOCK_NB);
        if (error == EWOULDBLOCK) holder = holder_of(*there);
    } else if (const LockHolder listed = holder_of(*there); listed.process) {
        // Closed to the user: only the system's list of locks tells.
        holder = listed;
    }
    if (holder) {
        throw Error(Operation::Remove, shown / NAME, pakko::ErrorKind::PermissionDenied,
                    "another run holds it, " + holder_words(*holder) + "; run again once that run is done");
    }
    // Gone or replaced meanwhile, it is another's to remove.
    errno = 0;
    if (!remove_if_still(folder, NAME.c_str(), identity_of(*there)) && errno != 0 && errno != ENOENT) {
        throw Error(Operation::Remove, shown / NAME, errno);
    }
}

bool LockFile::try_lock() {
    const int error = locked(file_.get(), LOCK_EX | LOCK_NB);
    if (error == EWOULDBLOCK) return false;
    if (error != 0) throw Error(Operation::Lock, shown_, error);
    return true;
}

void LockFile::lock() {
    if (const int error = locked(file_.get(), LOCK_EX)) throw Error(Operation::Lock, shown_, error);
}

LockHolder LockFile::holder() const { return holder_of(status_of(file_.get(), shown_ / NAME)); }

bool LockFile::at_its_name() const {
    const auto there = at_the_name(folder_.get(), shown_);
    return there && identity_of(*there) == identity_;
}

void LockFile::removed_at_stop() {
    if (!removed_) at_stop_ = RemovedAtStop(folder_.get(), NAME, identity_);
}

void LockFile::remove() noexcept {
    if (removed_ || !file_.valid()) return;
    removed_ = true;
    remove_if_still(folder_.get(), NAME.c_str(), identity_);
    // Let go of only once it is gone: a stop in between finds it removed.
    at_stop_ = {};
}

LockFile::~LockFile() {
    // Said outright: a child forked meanwhile shares what the lock is held
    // by until it starts its program, and would keep it.
    if (file_.valid()) ::flock(file_.get(), LOCK_UN);
}

}  // namespace kimbly::platform

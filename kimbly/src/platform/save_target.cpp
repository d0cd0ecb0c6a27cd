#include "save_target.hpp"

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <climits>
#include <fstream>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "kept_attributes.hpp"
#include "kimbly/platform/error.hpp"
#include "standard_descriptors.hpp"

namespace kimbly::platform {
namespace {

constexpr int WRITE_FLAGS = O_WRONLY | O_CLOEXEC | O_NOCTTY;
// What any new file takes: the system narrows it by the umask, or by the
// folder's default ACL.
constexpr mode_t NEW_FILE_MODE = 0666;
// A replacement's content is the old file's to see until the file takes
// the old one's attributes: nobody may open it before.
constexpr mode_t PRIVATE_MODE = 0600;

FileIdentity identity_from(const struct stat& status) {
    return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
}

// The number N when `folder`, a folder of the process folders, is the one
// of this process's descriptors (/proc/self/fd, or a thread's), and `name`
// a number.
std::optional<int> own_descriptor(const OwnedFd& folder, const std::string& name) {
    char target[PATH_MAX];
    const std::string link = fmt::format("/proc/self/fd/{}", folder.get());
    const ssize_t got = ::readlink(link.c_str(), target, sizeof target - 1);
    if (got < 0) return std::nullopt;
    const std::string_view real(target, static_cast<std::size_t>(got));
    const std::string own = fmt::format("/proc/{}", ::getpid());
    if (!real.starts_with(own) || !real.ends_with("/fd") || real.size() < own.size() + 3) return std::nullopt;
    // Nothing, or the folder of one of the process's threads, which share its descriptors.
    const std::string_view between = real.substr(own.size(), real.size() - own.size() - 3);
    if (!between.empty() && !(between.starts_with("/task/") && between.find('/', 6) == std::string_view::npos)) {
        return std::nullopt;
    }
    int number = -1;
    const auto [end, failed] = std::from_chars(name.data(), name.data() + name.size(), number);
    if (failed != std::errc() || end != name.data() + name.size() || number < 0) return std::nullopt;
    return number;
}

// Whether the process may rename over another user's file in a sticky
// folder, as the superuser may.
bool may_replace_others_files() {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    if (::syscall(SYS_capget, &header, data) != 0) return ::geteuid() == 0;
    return (data[CAP_FOWNER / 32].effective >> (CAP_FOWNER % 32) & 1u) != 0;
}

// Whether the file is the root of a mount of its own (a file bind-mounted
// over a name), which no rename may replace.
bool is_mount_point(int file, const struct stat& status, int folder) {
    struct statx about {};
    if (::statx(file, "", AT_EMPTY_PATH, STATX_BASIC_STATS, &about) == 0 &&
        (about.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) != 0) {
        return (about.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
    }
    struct stat holder {};
    return ::fstat(folder, &holder) == 0 && holder.st_dev != status.st_dev;
}

// Beside the target, with the target's name cut short where the whole would
// pass the limit of a file name: the process id and the number keep it apart
// from every other writer's.
std::string temporary_name(const std::string& target, unsigned number) {
    const std::string suffix = fmt::format(".{}-{}.tmp", ::getpid(), number);
    std::string base = target;
    if (base.size() + suffix.size() > NAME_MAX) {
        std::size_t keep = NAME_MAX - suffix.size();
        // Not inside a character, which would leave the name unreadable.
        while (keep > 0 && (static_cast<unsigned char>(base[keep]) & 0xC0) == 0x80) --keep;
        base.resize(keep);
    }
    return base + suffix;
}

// Where no temporary file can be made the save fails: writing the old file
// in place would leave a fragment of it behind on a full disk. A folder that
// is there but refuses the file is named, since the file itself may well be
// open to the user; a missing one shows in the path.
Error no_temporary_file(const std::filesystem::path& path, const std::filesystem::path& folder, int error_number) {
    Error cause("create temporary file", path, error_number);
    if (error_number == ENOENT) return cause;
    return Error("create temporary file", path, cause.kind(),
                 fmt::format("no temporary file can be made in {:?}: {}", folder.string(), cause.cause()));
}

// Throws unless `descriptor` is open for writing.
void check_writable(const std::filesystem::path& path, int descriptor) {
    const int flags = ::fcntl(descriptor, F_GETFL);
    if (flags < 0) throw Error("open", path, errno);
    if ((flags & O_ACCMODE) == O_RDONLY) throw Error("open", path, EBADF);
}

}  // namespace

SaveTarget::SaveTarget(const std::filesystem::path& path) : path_(path), end_(walk_to_end(path)) {
    switch (end_.found) {
        case PathEnd::Found::Missing:
            kind_ = Kind::NewFile;
            break;
        case PathEnd::Found::Unreachable:
            kind_ = Kind::Unreachable;
            break;
        case PathEnd::Found::Entry:
            kind_ = S_ISREG(end_.status.st_mode) ? Kind::File : Kind::Stream;
            break;
        case PathEnd::Found::InProc:
            if (const auto number = own_descriptor(end_.folder, end_.name)) {
                if (closed_at_start(*number)) throw Error("open", path_, EBADF);
                kind_ = Kind::Descriptor;
                descriptor_ = *number;
            } else {
                // Other processes' descriptors and the like: what they name
                // is theirs, never replaced.
                kind_ = Kind::Stream;
                in_proc_ = true;
            }
            break;
    }
}

std::optional<SavePlace> SaveTarget::place() const {
    const auto folder = identity_of_descriptor(end_.folder.get());
    switch (kind_) {
        case Kind::NewFile:
            return SavePlace{std::nullopt, folder, end_.name};
        case Kind::File:
            return SavePlace{identity_from(end_.status), folder, end_.name};
        case Kind::Descriptor: {
            // Judged by the file the descriptor is open on.
            struct stat status {};
            if (::fstat(descriptor_, &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
            return SavePlace{identity_from(status), std::nullopt, {}};
        }
        case Kind::Stream: {
            struct stat status {};
            if (!in_proc_ || ::fstatat(end_.folder.get(), end_.name.c_str(), &status, 0) != 0 ||
                !S_ISREG(status.st_mode)) {
                return std::nullopt;
            }
            return SavePlace{identity_from(status), std::nullopt, {}};
        }
        case Kind::Unreachable:
            break;
    }
    return std::nullopt;
}

// What the name in the folder holds now: a link there is replaced itself.
std::optional<SavePlace> SaveTarget::place_now() const {
    const auto folder = identity_of_descriptor(end_.folder.get());
    struct stat status {};
    if (::fstatat(end_.folder.get(), end_.name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(status.st_mode)) {
        return SavePlace{identity_from(status), folder, end_.name};
    }
    return SavePlace{std::nullopt, folder, end_.name};
}

void SaveTarget::check_place(const PlaceCheck& check) const {
    if (!check) return;
    if (const auto where = place()) check(*where);
}

// What the rename would refuse only once the new file is whole.
void SaveTarget::refuse_what_cannot_be_replaced() const {
    // A file its owner protected is refused as opening it would be.
    if (!OwnedFd(::openat(end_.folder.get(), end_.name.c_str(), WRITE_FLAGS | O_NOFOLLOW | O_NONBLOCK)).valid()) {
        throw Error("open", path_, errno);
    }
    if (is_mount_point(end_.entry.get(), end_.status, end_.folder.get())) {
        throw Error("rename", path_, pakko::ErrorKind::Os, "it is a mount point, which cannot be replaced");
    }
    struct stat folder {};
    if (::fstat(end_.folder.get(), &folder) != 0) throw Error("open", path_, errno);
    const uid_t user = ::geteuid();
    if ((folder.st_mode & S_ISVTX) != 0 && end_.status.st_uid != user && folder.st_uid != user &&
        !may_replace_others_files()) {
        throw Error("rename", path_, pakko::ErrorKind::PermissionDenied,
                    "it is another user's file in a sticky folder, which only they or the folder's owner may replace");
    }
}

OwnedFd SaveTarget::open_temporary(std::string& temporary) const {
    static std::atomic<unsigned> counter{0};
    constexpr int ATTEMPTS = 100;  // a name left over by a crashed run is skipped
    const mode_t mode = kind_ == Kind::File ? PRIVATE_MODE : NEW_FILE_MODE;
    for (int attempt = 0; attempt < ATTEMPTS; ++attempt) {
        temporary = temporary_name(end_.name, counter.fetch_add(1));
        OwnedFd fd(::openat(end_.folder.get(), temporary.c_str(), WRITE_FLAGS | O_CREAT | O_EXCL | O_NOFOLLOW, mode));
        if (fd.valid()) {
            if (kind_ == Kind::File) {
                try {
                    keep_attributes(path_, end_.entry.get(), end_.status, fd.get());
                } catch (...) {
                    remove_temporary(temporary);
                    temporary.clear();
                    throw;
                }
            }
            return fd;
        }
        if (errno != EEXIST) break;
    }
    const int error_number = errno;
    temporary.clear();
    throw no_temporary_file(path_, end_.shown_folder, error_number);
}

OwnedFd SaveTarget::copy_of_descriptor() const {
    check_writable(path_, descriptor_);
    OwnedFd fd(::fcntl(descriptor_, F_DUPFD_CLOEXEC, 0));
    if (!fd.valid()) throw Error("open", path_, errno);
    return fd;
}

// A socket takes no file's bytes: opening one fails now as it would when
// the save is made. A device is opened to see that it takes them (a terminal
// the program has not), and closed at once. A pipe is not opened: that would
// wait for a reader, and the reader would take the check's close for the end
// of the data. What other processes' descriptors name is theirs to judge;
// one of the program's own must be open for writing.
void SaveTarget::check_stream() const {
    if (kind_ == Kind::Descriptor) return check_writable(path_, descriptor_);
    if (in_proc_) return;
    if (S_ISSOCK(end_.status.st_mode)) throw Error("open", path_, ENXIO);
    if (S_ISCHR(end_.status.st_mode) || S_ISBLK(end_.status.st_mode)) {
        if (!OwnedFd(::openat(end_.folder.get(), end_.name.c_str(), WRITE_FLAGS | O_NOFOLLOW | O_NONBLOCK)).valid()) {
            throw Error("open", path_, errno);
        }
    }
}

OwnedFd SaveTarget::open_stream(int flags) const {
    // A process folder's names are links the system itself resolves.
    OwnedFd fd(::openat(end_.folder.get(), end_.name.c_str(), WRITE_FLAGS | flags | (in_proc_ ? 0 : O_NOFOLLOW)));
    if (!fd.valid()) throw Error("open", path_, errno);
    return fd;
}

[[noreturn]] void SaveTarget::throw_unreachable_for_replacement() const {
    throw no_temporary_file(path_, end_.shown_folder, end_.error);
}

OwnedFd SaveTarget::open_replacement(std::string& temporary) const {
    temporary.clear();
    switch (kind_) {
        case Kind::File:
            refuse_what_cannot_be_replaced();
            return open_temporary(temporary);
        case Kind::NewFile:
            return open_temporary(temporary);
        case Kind::Descriptor:
            return copy_of_descriptor();
        case Kind::Stream:
            return open_stream(O_APPEND);
        case Kind::Unreachable:
            break;
    }
    throw_unreachable_for_replacement();
}

void SaveTarget::put_in_place(const std::string& temporary, const PlaceCheck& check) const {
    if (temporary.empty()) return;
    if (const auto where = place_now(); check && where) check(*where);
    if (::renameat(end_.folder.get(), temporary.c_str(), end_.folder.get(), end_.name.c_str()) != 0) {
        throw Error("rename", path_, errno);
    }
}

// A folder the user may write but not read cannot be opened to sync it,
// and a file system that cannot sync folders has nothing to wait for:
// neither is a failure. A sync that fails is, since the save may then not
// last.
void SaveTarget::sync_folder() const {
    if (kind_ != Kind::File && kind_ != Kind::NewFile) return;
    const OwnedFd folder(::openat(end_.folder.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder.valid()) return;
    if (::fsync(folder.get()) != 0 && errno != EINVAL && errno != EROFS) throw Error("sync folder", path_, errno);
}

void SaveTarget::remove_temporary(const std::string& temporary) const noexcept {
    if (!temporary.empty()) ::unlinkat(end_.folder.get(), temporary.c_str(), 0);
}

void SaveTarget::check_replacement() const {
    switch (kind_) {
        case Kind::File:
        case Kind::NewFile: {
            std::string temporary;
            const OwnedFd fd = open_replacement(temporary);
            remove_temporary(temporary);
            return;
        }
        case Kind::Descriptor:
        case Kind::Stream:
            check_stream();
            return;
        case Kind::Unreachable:
            break;
    }
    throw_unreachable_for_replacement();
}

OwnedFd SaveTarget::open_in_place(const PlaceCheck& check) const {
    switch (kind_) {
        case Kind::File:
        case Kind::NewFile: {
            // Opened first, judged, and only then emptied: a name linked
            // meanwhile to a file in use must not cost that file its content.
            bool made = false;
            OwnedFd fd(::openat(end_.folder.get(), end_.name.c_str(), WRITE_FLAGS | O_NOFOLLOW));
            if (!fd.valid() && errno == ENOENT) {
                fd = OwnedFd(::openat(end_.folder.get(), end_.name.c_str(), WRITE_FLAGS | O_CREAT | O_EXCL | O_NOFOLLOW,
                                      NEW_FILE_MODE));
                made = fd.valid();
            }
            if (!fd.valid()) throw Error("open", path_, errno);
            struct stat status {};
            if (::fstat(fd.get(), &status) != 0) throw Error("open", path_, errno);
            try {
                if (check) check(SavePlace{identity_from(status), identity_of_descriptor(end_.folder.get()), end_.name});
            } catch (const Error&) {
                if (made) ::unlinkat(end_.folder.get(), end_.name.c_str(), 0);
                throw;
            }
            if (S_ISREG(status.st_mode) && ::ftruncate(fd.get(), 0) != 0) throw Error("open", path_, errno);
            return fd;
        }
        case Kind::Descriptor:
            return copy_of_descriptor();
        case Kind::Stream:
            return open_stream(O_TRUNC);
        case Kind::Unreachable:
            break;
    }
    throw Error("open", path_, end_.error);
}

void SaveTarget::check_in_place() const {
    switch (kind_) {
        case Kind::File:
            if (!OwnedFd(::openat(end_.folder.get(), end_.name.c_str(), WRITE_FLAGS | O_NOFOLLOW)).valid()) {
                throw Error("open", path_, errno);
            }
            return;
        case Kind::NewFile:
            if (!OwnedFd(::openat(end_.folder.get(), end_.name.c_str(), WRITE_FLAGS | O_CREAT | O_EXCL | O_NOFOLLOW,
                                  NEW_FILE_MODE))
                     .valid()) {
                throw Error("open", path_, errno);
            }
            ::unlinkat(end_.folder.get(), end_.name.c_str(), 0);
            return;
        case Kind::Descriptor:
        case Kind::Stream:
            check_stream();
            return;
        case Kind::Unreachable:
            break;
    }
    throw Error("open", path_, end_.error);
}

}  // namespace kimbly::platform

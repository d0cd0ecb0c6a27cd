#include "platform/files/save_target.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "kimbly/platform/paths/folder_chain.hpp"
#include "kimbly/platform/paths/working_folder.hpp"
#include "platform/files/kept_attributes.hpp"
#include "platform/files/temporary_name.hpp"
#include "kimbly/platform/access/changers.hpp"
#include "kimbly/platform/access/may_remove.hpp"
#include "kimbly/platform/core/error.hpp"
#include "kimbly/platform/access/save_refusal.hpp"
#include "kimbly/platform/access/user.hpp"
#include "platform/this_process/standard_descriptors.hpp"
#include "platform/core/stat_identity.hpp"
#include "kimbly/shown_text.hpp"

namespace kimbly::platform {
namespace {

constexpr int WRITE_FLAGS = O_WRONLY | O_CLOEXEC | O_NOCTTY;
// What any new file takes: the system narrows it by the umask, or by the
// folder's default ACL.
constexpr mode_t NEW_FILE_MODE = 0666;
// A replacement's content is the old file's to see until the file takes
// the old one's attributes: nobody may open it before.
constexpr mode_t PRIVATE_MODE = 0600;

// The number N when `folder`, a folder of the process folders, is the one
// of this process's descriptors (/proc/self/fd, or a thread's), and `name`
// a number.
std::optional<int> own_descriptor(const OwnedFd& folder, const std::string& name) {
    const auto named = where_now(folder.get());
    if (!named) return std::nullopt;
    const std::string_view real = named->native();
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

// Where a save lands that holds one file, judged by that file: none for a
// device, which holds nothing to lose and may take several saves. A pipe
// is one file like any other.
std::optional<LandingPlace> place_of_stream(const struct stat& status) {
    if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode)) return std::nullopt;
    return LandingPlace{identity_of(status), std::nullopt, {}};
}

// A descriptor opened without waiting (a pipe with no reader would keep the
// open waiting with no word) is written as any file is: a full pipe waits
// for its reader.
void write_blocking(const OwnedFd& fd, const std::filesystem::path& path) {
    const int status_flags = ::fcntl(fd.get(), F_GETFL);
    if (status_flags < 0 || ::fcntl(fd.get(), F_SETFL, status_flags & ~O_NONBLOCK) != 0) {
        throw Error(Operation::Open, path, errno);
    }
}

// A file the user may not write is refused as opening it would be; for one
// of another user's, the refusal says whose it is, and whether the user may
// remove it.
[[noreturn]] void refuse_to_write(const std::filesystem::path& path, int error_number, const struct stat& file,
                                  const OwnedFd& folder, const std::string& name) {
    Error refused(Operation::Open, path, error_number);
    if (error_number != EACCES || file.st_uid == effective_user_id()) throw refused;
    throw SaveRefused(std::move(refused).hinted(fmt::format("; it belongs to {}", describe_user(file.st_uid))),
                      {SaveRefusal::Reason::MayNotWrite, path, file.st_uid, process_may_remove(folder, name, path)});
}

// Another user's file, which a save of the user's would either take over
// (a replacement is the user's) or fill in their name (written in place):
// only the superuser, who may give a file to its owner, saves over it.
void refuse_others_file(const std::filesystem::path& path, const struct stat& file, const OwnedFd& folder,
                        const std::string& name, SaveWay way) {
    if (file.st_uid == effective_user_id() || may_give_files_away()) return;
    throw SaveRefused(Error(Operation::Open, path, pakko::ErrorKind::PermissionDenied,
                            fmt::format("it belongs to {}", describe_user(file.st_uid))),
                      {way == SaveWay::Replace ? SaveRefusal::Reason::OwnerCannotBeKept
                                               : SaveRefusal::Reason::SaveWouldBeTheirs,
                       path, file.st_uid, process_may_remove(folder, name, path)});
}

// A pipe hands what is written into it to its reader, whom its owner
// chose: one the user did not make is written only where its owner could
// not have put it, unless it is root's, or the owner's of a sticky folder,
// who keeps the names there anyway.
void refuse_others_pipe(const std::filesystem::path& path, const struct stat& pipe, const OwnedFd& folder,
                        const std::string& name) {
    if (!S_ISFIFO(pipe.st_mode) || pipe.st_uid == effective_user_id() || pipe.st_uid == 0) return;
    const EntryFacts holder = facts_of(folder, path);
    if ((holder.mode & S_ISVTX) != 0 && holder.owner == pipe.st_uid) return;
    if (!is_among(pipe.st_uid, who_may_change(holder, Stake::TheEntry))) return;
    throw SaveRefused(Error(Operation::Open, path, pakko::ErrorKind::PermissionDenied,
                            fmt::format("it is another user's pipe, {}, in a folder they may write: a save into it "
                                        "would go to them",
                                        describe_user(pipe.st_uid))),
                      {SaveRefusal::Reason::OthersPipe, path, pipe.st_uid, process_may_remove(folder, name, path)});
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

// Where no temporary file can be made the save fails: writing the old file
// in place would leave a fragment of it behind on a full disk. A folder that
// is there but refuses the file is named, since the file itself may well be
// open to the user; a missing one shows in the path.
Error no_temporary_file(const std::filesystem::path& path, const std::filesystem::path& folder, int error_number) {
    Error cause(Operation::CreateTemporary, path, error_number);
    if (error_number == ENOENT) return cause;
    return Error(Operation::CreateTemporary, path, error_number,
                 fmt::format("no temporary file can be made in {}: {}", kimbly::quoted_text(folder.native()),
                             cause.cause()));
}

}  // namespace

// Named as the path was looked at: a relative one below the working folder,
// which need not be where the user started the program. So is its folder,
// which a bare file name would otherwise show as ".".
SaveTarget::SaveTarget(Place place)
    : path_(as_looked_at(place.shown)), folder_shown_(as_looked_at(place.folder_shown)), at_(std::move(place)) {
    if (at_.unreachable != 0) {
        kind_ = Kind::Unreachable;
    } else if (at_.descriptor_name) {
        if (const auto number = own_descriptor(at_.folder, at_.name)) {
            if (closed_at_start(*number)) throw Error(Operation::Open, path_, EBADF);
            kind_ = Kind::Descriptor;
            descriptor_ = *number;
        } else {
            // Other processes' descriptors and the like: what they name
            // is theirs, never replaced.
            kind_ = Kind::Stream;
            in_proc_ = true;
        }
    } else if (at_.found && at_.found_kind != EntryKind::File) {
        kind_ = Kind::Stream;
    }
    if (kind_ == Kind::File) folder_name_ = where_now(at_.folder.get()).value_or("");
}

SaveTarget::~SaveTarget() {
    if (!made_ || !kept_.valid()) return;
    // Only the file made, should someone have put another in its place.
    struct stat made {};
    struct stat there {};
    if (::fstat(kept_.get(), &made) == 0 &&
        ::fstatat(at_.folder.get(), at_.name.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0 &&
        identity_of(made) == identity_of(there)) {
        ::unlinkat(at_.folder.get(), at_.name.c_str(), 0);
    }
}

std::optional<SaveTarget::FileNow> SaveTarget::file_now() const {
    FileNow file;
    file.entry = OwnedFd(::openat(at_.folder.get(), at_.name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    if (!file.entry.valid()) {
        if (errno == ENOENT) return std::nullopt;
        throw Error(Operation::Open, path_, errno);
    }
    if (::fstat(file.entry.get(), &file.status) != 0) throw Error(Operation::LookAt, path_, errno);
    if (!S_ISREG(file.status.st_mode)) return std::nullopt;
    return file;
}

std::optional<LandingPlace> SaveTarget::place() const {
    switch (kind_) {
        case Kind::File: {
            const auto file = file_now();
            return LandingPlace{file ? std::optional(identity_of(file->status)) : std::nullopt,
                             identity_of_descriptor(at_.folder.get()), at_.name};
        }
        case Kind::Descriptor: {
            // Judged by the file the descriptor is open on.
            struct stat status {};
            if (::fstat(descriptor_, &status) != 0) return std::nullopt;
            return place_of_stream(status);
        }
        case Kind::Stream: {
            // Judged by what a check opened, or by what the name leads to.
            if (!kept_.valid() && !in_proc_) {
                if (at_.found_kind == EntryKind::Device) return std::nullopt;
                return LandingPlace{at_.found, std::nullopt, {}};
            }
            struct stat status {};
            if (kept_.valid() ? ::fstat(kept_.get(), &status) != 0
                              : ::fstatat(at_.folder.get(), at_.name.c_str(), &status, 0) != 0) {
                return std::nullopt;
            }
            return place_of_stream(status);
        }
        case Kind::Unreachable:
            break;
    }
    return std::nullopt;
}

void SaveTarget::check_place(const PlaceCheck& check) const {
    if (!check) return;
    const auto where = place();
    if (!where) return;
    check(*where);
    struct stat followed {};
    if (kind_ == Kind::File && ::fstatat(at_.folder.get(), at_.name.c_str(), &followed, 0) == 0 &&
        S_ISREG(followed.st_mode) && where->file != identity_of(followed)) {
        check(LandingPlace{identity_of(followed), std::nullopt, {}});
    }
}

OpenedSave SaveTarget::open(SaveWay way, SaveMode mode, const PlaceCheck& check) const {
    switch (kind_) {
        case Kind::File:
            if (way == SaveWay::InPlace) return open_file_in_place(mode, check);
            check_place(check);
            return open_temporary(mode);
        case Kind::Descriptor:
            check_place(check);
            return {open_descriptor(mode), {}};
        case Kind::Stream:
            check_place(check);
            return {open_stream(way, mode), {}};
        case Kind::Unreachable:
            check_place(check);
            break;
    }
    if (way == SaveWay::Replace) throw no_temporary_file(path_, folder_shown_, at_.unreachable);
    throw Error(Operation::Open, path_, at_.unreachable);
}

// What the rename would refuse only once the new file is whole.
void SaveTarget::refuse_what_cannot_be_replaced(const FileNow& file) const {
    if (!OwnedFd(::openat(at_.folder.get(), at_.name.c_str(), WRITE_FLAGS | O_NOFOLLOW | O_NONBLOCK)).valid()) {
        refuse_to_write(path_, errno, file.status, at_.folder, at_.name);
    }
    if (is_mount_point(file.entry.get(), file.status, at_.folder.get())) {
        throw Error(Operation::Rename, path_, pakko::ErrorKind::Os, "it is a mount point, which cannot be replaced");
    }
    // A folder the user may write, yet not replace this file in, would
    // fail the save only at the rename.
    if (const RemovalAnswer removal = process_may_remove(at_.folder, at_.name, path_); removal.sticky) {
        throw SaveRefused(Error(Operation::Rename, path_, pakko::ErrorKind::PermissionDenied,
                                "it is another user's file in a sticky folder, which only they or the folder's owner "
                                "may replace"),
                          {SaveRefusal::Reason::MayNotReplaceInStickyFolder, path_, file.status.st_uid, removal});
    }
    refuse_others_file(path_, file.status, at_.folder, at_.name, SaveWay::Replace);
}

OpenedSave SaveTarget::open_temporary(SaveMode mode) const {
    // A name taken already, left over by a crashed run or by chance, is
    // skipped; this many in a row would take a broken random source.
    constexpr int ATTEMPTS = 16;
    const auto old = file_now();
    if (old) refuse_what_cannot_be_replaced(*old);
    OpenedSave opened;
    for (int attempt = 0; attempt < ATTEMPTS; ++attempt) {
        opened.temporary = temporary_name(at_.name);
        opened.fd = OwnedFd(::openat(at_.folder.get(), opened.temporary.c_str(),
                                     WRITE_FLAGS | O_CREAT | O_EXCL | O_NOFOLLOW, old ? PRIVATE_MODE : NEW_FILE_MODE));
        if (opened.fd.valid()) break;
        if (errno != EEXIST) break;
    }
    if (!opened.fd.valid()) throw no_temporary_file(path_, folder_shown_, errno);
    try {
        if (old) keep_attributes(path_, old->entry.get(), old->status, opened.fd.get());
    } catch (...) {
        remove_temporary(opened.temporary);
        throw;
    }
    if (mode == SaveMode::Check) {
        remove_temporary(opened.temporary);
        return {};
    }
    return opened;
}

// A file kept for the save is judged by itself: what took its name since
// is not what the save writes.
OpenedSave SaveTarget::open_file_in_place(SaveMode mode, const PlaceCheck& check) const {
    if (kept_.valid()) {
        check_kept_file(check);
    } else {
        check_place(check);
        kept_ = open_live_file(check);
    }
    if (mode == SaveMode::Check) return {};
    OwnedFd fd = std::move(kept_);
    made_ = false;
    made_at_stop_ = {};
    if (::ftruncate(fd.get(), 0) != 0) throw Error(Operation::Write, path_, errno);
    written_ = OwnedFd(::fcntl(fd.get(), F_DUPFD_CLOEXEC, 0));
    if (!written_.valid()) throw Error(Operation::Open, path_, errno);
    return {std::move(fd), {}};
}

// Opened first, judged, and only emptied by the save: a name linked
// meanwhile to a file in use must not cost that file its content. Opened
// without waiting: the name was a file, or none, when it was judged, and a
// pipe put there since would keep the open waiting for a reader.
OwnedFd SaveTarget::open_live_file(const PlaceCheck& check) const {
    constexpr int FLAGS = WRITE_FLAGS | O_NOFOLLOW | O_NONBLOCK;
    bool made = false;
    OwnedFd fd(::openat(at_.folder.get(), at_.name.c_str(), FLAGS));
    if (!fd.valid() && errno == ENOENT) {
        fd = OwnedFd(::openat(at_.folder.get(), at_.name.c_str(), FLAGS | O_CREAT | O_EXCL, NEW_FILE_MODE));
        made = fd.valid();
    }
    const auto replaced = [&] {
        return Error(Operation::Open, path_, pakko::ErrorKind::Other, "it is no longer a file: something else took its name");
    };
    if (!fd.valid()) {
        const int error_number = errno;
        // A pipe with no reader, or a socket.
        if (error_number == ENXIO) throw replaced();
        struct stat there {};
        if (error_number == EACCES &&
            ::fstatat(at_.folder.get(), at_.name.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0) {
            refuse_to_write(path_, error_number, there, at_.folder, at_.name);
        }
        throw Error(Operation::Open, path_, error_number);
    }
    struct stat status {};
    if (::fstat(fd.get(), &status) != 0) throw Error(Operation::LookAt, path_, errno);
    if (!S_ISREG(status.st_mode)) throw replaced();
    // Answered as every save answers it, whichever way it writes.
    refuse_others_file(path_, status, at_.folder, at_.name, SaveWay::InPlace);
    write_blocking(fd, path_);
    try {
        if (check) check(LandingPlace{identity_of(status), identity_of_descriptor(at_.folder.get()), at_.name});
    } catch (const Error&) {
        if (made) ::unlinkat(at_.folder.get(), at_.name.c_str(), 0);
        throw;
    }
    made_ = made;
    if (made) made_at_stop_ = RemovedAtStop(at_.folder.get(), at_.name, identity_of(status));
    return fd;
}

// The file a check kept is what the save writes, as long as it is still in
// its folder: one removed since would take the save with it.
void SaveTarget::check_kept_file(const PlaceCheck& check) const {
    struct stat status {};
    if (::fstat(kept_.get(), &status) != 0) throw Error(Operation::LookAt, path_, errno);
    struct stat folder {};
    if (::fstat(at_.folder.get(), &folder) == 0 && folder.st_nlink == 0) {
        throw Error(Operation::Open, path_, pakko::ErrorKind::NotFound,
                    fmt::format("its folder {} was removed after it was checked",
                                kimbly::quoted_text(folder_shown_.native())));
    }
    if (status.st_nlink == 0) {
        throw Error(Operation::Open, path_, pakko::ErrorKind::NotFound, "it was removed after it was checked");
    }
    if (check) check(LandingPlace{identity_of(status), identity_of_descriptor(at_.folder.get()), at_.name});
}

OwnedFd SaveTarget::open_descriptor(SaveMode mode) const {
    const int flags = ::fcntl(descriptor_, F_GETFL);
    if (flags < 0) throw Error(Operation::Open, path_, errno);
    if ((flags & O_ACCMODE) == O_RDONLY) throw Error(Operation::Open, path_, EBADF);
    if (mode == SaveMode::Check) return {};
    OwnedFd fd(::fcntl(descriptor_, F_DUPFD_CLOEXEC, 0));
    if (!fd.valid()) throw Error(Operation::Open, path_, errno);
    return fd;
}

// What a check opened is what the save writes: a pipe's reader would take
// a close in between for the end of the data, and what took the name since
// is not what was judged. In place, it is emptied only now.
OwnedFd SaveTarget::open_stream(SaveWay way, SaveMode mode) const {
    if (!kept_.valid()) kept_ = open_stream_now(way);
    if (mode == SaveMode::Check) return {};
    OwnedFd fd = std::move(kept_);
    struct stat status {};
    if (way == SaveWay::InPlace && ::fstat(fd.get(), &status) == 0 && S_ISREG(status.st_mode) &&
        ::ftruncate(fd.get(), 0) != 0) {
        throw Error(Operation::Write, path_, errno);
    }
    write_blocking(fd, path_);
    return fd;
}

// A replacement appends to what takes the bytes itself. Opened as the save
// writes it, so that what the save could not open (a socket, a terminal the
// program has not, another user's process's descriptor) fails now.
//
// A pipe is opened without waiting for a reader: with none, the open would
// wait for one with no word, and the save is refused instead. Another
// user's pipe is judged by what was opened, which is what the save writes.
OwnedFd SaveTarget::open_stream_now(SaveWay way) const {
    const int flags = way == SaveWay::Replace ? O_APPEND : 0;
    // A process folder's names are links the system itself resolves.
    OwnedFd fd(::openat(at_.folder.get(), at_.name.c_str(),
                        WRITE_FLAGS | flags | O_NONBLOCK | (in_proc_ ? 0 : O_NOFOLLOW)));
    struct stat status {};
    if (!fd.valid()) {
        const int error_number = errno;
        if (error_number == ENXIO &&
            ::fstatat(at_.folder.get(), at_.name.c_str(), &status, in_proc_ ? 0 : AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISFIFO(status.st_mode)) {
            if (!in_proc_) refuse_others_pipe(path_, status, at_.folder, at_.name);
            throw Error(Operation::Open, path_, error_number, "it is a pipe that no program reads from");
        }
        throw Error(Operation::Open, path_, error_number);
    }
    if (!in_proc_) {
        if (::fstat(fd.get(), &status) != 0) throw Error(Operation::LookAt, path_, errno);
        refuse_others_pipe(path_, status, at_.folder, at_.name);
    }
    return fd;
}

void SaveTarget::put_in_place(const std::string& temporary, const PlaceCheck& check) const {
    if (temporary.empty()) return;
    check_place(check);
    if (::renameat(at_.folder.get(), temporary.c_str(), at_.folder.get(), at_.name.c_str()) != 0) {
        throw Error(Operation::Rename, path_, errno);
    }
}

// A folder the user may write but not read cannot be opened to sync it,
// and a file system that cannot sync folders has nothing to wait for:
// neither is a failure. A sync that fails is, since the save may then not
// last.
void SaveTarget::sync_folder() const {
    if (kind_ != Kind::File) return;
    const OwnedFd folder(::openat(at_.folder.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder.valid()) return;
    if (::fsync(folder.get()) != 0 && errno != EINVAL && errno != EROFS) {
        throw Error(Operation::SyncFolder, path_, errno);
    }
}

void SaveTarget::remove_temporary(const std::string& temporary) const noexcept {
    if (!temporary.empty()) ::unlinkat(at_.folder.get(), temporary.c_str(), 0);
}

// A removed folder, and a removed file, have no links left. Where the
// system names neither now, nothing is told.
SavedPlace SaveTarget::saved_place() const {
    if (kind_ != Kind::File) return {};
    struct stat status {};
    if (::fstat(at_.folder.get(), &status) == 0 && status.st_nlink == 0) {
        return {SavedPlace::Fate::FolderRemoved, folder_shown_};
    }
    if (folder_name_.empty()) return {};
    const std::filesystem::path judged = folder_name_ / at_.name;
    // A file written in place, or kept for that, is where it is now.
    const OwnedFd& file = written_.valid() ? written_ : kept_;
    std::optional<std::filesystem::path> now;
    if (file.valid()) {
        if (::fstat(file.get(), &status) == 0 && status.st_nlink == 0) return {SavedPlace::Fate::Removed, path_};
        now = where_now(file.get());
    } else if (const auto folder = where_now(at_.folder.get())) {
        now = *folder / at_.name;
    }
    if (now && *now != judged) return {SavedPlace::Fate::Moved, *now};
    return {};
}

}  // namespace kimbly::platform

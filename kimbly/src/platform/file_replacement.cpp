#include "kimbly/platform/file_replacement.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <climits>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include <fmt/format.h>

#include "kimbly/platform/owned_fd.hpp"
#include "pakko/file_io.hpp"

namespace kimbly::platform {
namespace {

// What a save of a path writes: the file it finally names, which is
// replaced, so that a symbolic link (a relative one points from its own
// folder) stays a link; or something that takes the bytes itself and is
// never replaced: one of the program's own descriptors (/dev/stdout,
// /dev/fd/N), written through the descriptor whatever it is open on (a
// socket cannot be opened by name, and a file opened since may have taken
// its number's name); or a device or a pipe, opened by name.
struct Target {
    enum class Kind { File, Descriptor, Stream };
    Kind kind = Kind::File;
    std::filesystem::path file;  // File: the file replaced; Stream: the name opened
    int descriptor = -1;         // Descriptor
};

std::filesystem::path folder_of(const std::filesystem::path& file) {
    return file.parent_path().empty() ? "." : file.parent_path();
}

[[noreturn]] void fail(const std::filesystem::path& path, int error_number) {
    throw FileError(path, pakko::io_error_from_errno(error_number));
}

bool lies_in_proc(const std::filesystem::path& folder) {
    std::error_code error;
    const auto real = std::filesystem::canonical(folder, error);
    return !error && (real == "/proc" || real.string().starts_with("/proc/"));
}

// The number N of /proc/self/fd/N and the names that lead there, without
// opening anything.
std::optional<int> own_descriptor(const std::filesystem::path& file) {
    std::error_code error;
    const auto folder = std::filesystem::canonical(folder_of(file), error);
    if (error) return std::nullopt;
    const bool own = folder == std::filesystem::canonical("/proc/self/fd", error) ||
                     folder == std::filesystem::canonical("/proc/thread-self/fd", error);
    if (!own) return std::nullopt;
    const std::string name = file.filename().string();
    int number = -1;
    const auto [end, failed] = std::from_chars(name.data(), name.data() + name.size(), number);
    if (failed != std::errc() || end != name.data() + name.size() || number < 0) return std::nullopt;
    return number;
}

// The kernel follows a link in a sticky folder that anybody may write (such
// as /tmp) only for the link's owner or the folder's: anybody could have
// planted it there to turn a save onto a file of the saver's. The program
// follows links itself, so it keeps the same rule, for the superuser too.
void refuse_planted_link(const std::filesystem::path& path, const std::filesystem::path& link,
                         const struct stat& status) {
    if (status.st_uid == ::geteuid()) return;
    struct stat folder {};
    if (::stat(folder_of(link).c_str(), &folder) != 0) return;
    const bool shared = (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
    if (!shared || folder.st_uid == status.st_uid) return;
    throw FileError(path, pakko::IoError(pakko::ErrorKind::PermissionDenied,
                                         fmt::format("{:?} is a link owned by another user in a shared folder, "
                                                     "which is not followed",
                                                     link.string())));
}

// The target as the save will treat it; what can be no save at all (a
// folder, a link planted in a shared folder, a name too long) is thrown.
Target find_target(const std::filesystem::path& path) {
    constexpr int MAX_LINKS = 40;
    std::filesystem::path file = path;
    for (int followed = 0; followed < MAX_LINKS; ++followed) {
        if (const auto descriptor = own_descriptor(file)) return {Target::Kind::Descriptor, path, *descriptor};
        // Other processes' descriptors and the like: what they name is
        // theirs, never replaced.
        if (lies_in_proc(folder_of(file))) return {Target::Kind::Stream, path};
        struct stat link {};
        if (::lstat(file.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) break;
        refuse_planted_link(path, file, link);
        std::error_code error;
        const std::filesystem::path next = std::filesystem::read_symlink(file, error);
        if (error) break;
        file = next.is_absolute() ? next : file.parent_path() / next;
    }
    struct stat existing {};
    if (::stat(file.c_str(), &existing) == 0) {
        if (S_ISDIR(existing.st_mode)) fail(path, EISDIR);
        if (!S_ISREG(existing.st_mode)) return {Target::Kind::Stream, path};
    } else if (errno != ENOENT && errno != EACCES && errno != ENOTDIR) {
        // The file's own name (too long, a loop of links): the folder is
        // not to blame.
        fail(path, errno);
    }
    return {Target::Kind::File, file};
}

// A descriptor of the program's that is not open for writing takes no save.
void check_writable(const std::filesystem::path& path, int descriptor) {
    const int flags = ::fcntl(descriptor, F_GETFL);
    if (flags < 0) fail(path, errno);
    if ((flags & O_ACCMODE) == O_RDONLY) fail(path, EBADF);
}

// The new file takes the old one's owner, group and permissions: a private
// file stays private, and another user's file stays theirs. Only the
// superuser may give a file away; for anybody else it stays their own,
// which is no failure. The owner goes first, since a change of owner drops
// the set-id bits.
void keep_owner_and_mode_of(const std::filesystem::path& target, int fd) {
    struct stat old {};
    if (::stat(target.c_str(), &old) != 0) return;
    (void)::fchown(fd, old.st_uid, old.st_gid);
    (void)::fchmod(fd, old.st_mode & 07777);
}

// Beside the target, with the target's name cut short where the whole would
// pass the limit of a file name: the process id and the number keep it apart
// from every other writer's.
std::filesystem::path temporary_name(const std::filesystem::path& target, unsigned number) {
    const std::string suffix = fmt::format(".{}-{}.tmp", ::getpid(), number);
    std::string base = target.filename().string();
    if (base.size() + suffix.size() > NAME_MAX) {
        std::size_t keep = NAME_MAX - suffix.size();
        // Not inside a character, which would leave the name unreadable.
        while (keep > 0 && (static_cast<unsigned char>(base[keep]) & 0xC0) == 0x80) --keep;
        base.resize(keep);
    }
    return target.parent_path() / (base + suffix);
}

// Opens a temporary file beside the target with a name no other writer
// uses: the process id tells processes apart, the counter writers within one.
// Returns the descriptor or an empty one with errno set.
OwnedFd open_temporary(const std::filesystem::path& target, std::filesystem::path& temporary) {
    static std::atomic<unsigned> counter{0};
    constexpr int ATTEMPTS = 100;  // a name left over by a crashed run is skipped
    for (int attempt = 0; attempt < ATTEMPTS; ++attempt) {
        temporary = temporary_name(target, counter.fetch_add(1));
        OwnedFd fd(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
        if (fd.valid() || errno != EEXIST) return fd;
    }
    return OwnedFd();
}

// Where no temporary file can be made the save fails: writing the old file
// in place would leave a fragment of it behind on a full disk. A folder that
// is there but refuses the file is named, since the file itself may well be
// open to the user; a missing one shows in the path.
pakko::IoError no_temporary_file(const std::filesystem::path& target, int error_number) {
    const pakko::IoError cause = pakko::io_error_from_errno(error_number);
    if (error_number == ENOENT) return cause;
    return pakko::IoError(cause.kind(), fmt::format("no temporary file can be made in {:?}: {}",
                                                    folder_of(target).string(), cause.what()));
}

// The rename is on the disk only once the folder is: without this a power
// cut right after the save can bring the old file back. A folder the user
// may write but not read cannot be opened to sync it, and a file system
// that cannot sync folders has nothing to wait for: neither is a failure.
// A sync that fails is, since the save may then not last.
void sync_folder_of(const std::filesystem::path& path, const std::filesystem::path& target) {
    const OwnedFd folder(::open(folder_of(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder.valid()) return;
    if (::fsync(folder.get()) != 0 && errno != EINVAL && errno != EROFS) fail(path, errno);
}

}  // namespace

FileError::FileError(const std::filesystem::path& path, const pakko::IoError& cause)
    : pakko::IoError(cause.kind(), fmt::format("{:?}: {}", path.string(), cause.what())),
      path_(path),
      cause_(cause.what()) {}

// The buffered file whose failures name the file saved.
class FileReplacement::Sink final : public pakko::Writer {
public:
    Sink(OwnedFd fd, std::filesystem::path path, std::size_t buffer_size)
        : file_(fd.release(), buffer_size), path_(std::move(path)) {}

    void write_all(std::span<const std::byte> bytes) override {
        naming_the_file([&] { file_.write_all(bytes); });
    }
    void flush() override {
        naming_the_file([&] { file_.flush(); });
    }
    void sync_and_close() {
        naming_the_file([&] { file_.sync_and_close(); });
    }

private:
    template <class F>
    void naming_the_file(F&& step) {
        try {
            step();
        } catch (const FileError&) {
            throw;
        } catch (const pakko::IoError& error) {
            throw FileError(path_, error);
        }
    }

    pakko::FileWriter file_;
    std::filesystem::path path_;
};

FileReplacement::FileReplacement(const std::filesystem::path& path, std::size_t buffer_size) : path_(path) {
    const Target target = find_target(path);
    OwnedFd fd;
    switch (target.kind) {
        case Target::Kind::Descriptor:
            check_writable(path_, target.descriptor);
            fd = OwnedFd(::fcntl(target.descriptor, F_DUPFD_CLOEXEC, 0));
            if (!fd.valid()) fail(path_, errno);
            break;
        case Target::Kind::Stream:
            fd = OwnedFd(::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC));
            if (!fd.valid()) fail(path_, errno);
            break;
        case Target::Kind::File:
            target_ = target.file;
            fd = open_temporary(target_, temporary_);
            if (!fd.valid()) {
                const int error_number = errno;
                throw FileError(path_, no_temporary_file(target_, error_number));
            }
            keep_owner_and_mode_of(target_, fd.get());
            break;
    }
    sink_ = std::make_unique<Sink>(std::move(fd), path_, buffer_size);
}

FileReplacement::~FileReplacement() {
    sink_.reset();
    if (!committed_ && !temporary_.empty()) ::unlink(temporary_.c_str());
}

void FileReplacement::check(const std::filesystem::path& path) {
    const Target target = find_target(path);
    if (target.kind == Target::Kind::Descriptor) check_writable(path, target.descriptor);
    if (target.kind != Target::Kind::File) return;
    std::filesystem::path temporary;
    if (!open_temporary(target.file, temporary).valid()) {
        const int error_number = errno;
        throw FileError(path, no_temporary_file(target.file, error_number));
    }
    ::unlink(temporary.c_str());
}

pakko::Writer& FileReplacement::writer() { return *sink_; }

void FileReplacement::commit() {
    sink_->sync_and_close();
    if (temporary_.empty()) {
        committed_ = true;
        return;
    }
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) fail(path_, errno);
    committed_ = true;
    sync_folder_of(path_, target_);
}

}  // namespace kimbly::platform

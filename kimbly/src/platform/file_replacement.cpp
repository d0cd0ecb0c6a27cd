#include "kimbly/platform/file_replacement.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "kimbly/platform/file_writer.hpp"
#include "kimbly/platform/error.hpp"
#include "kimbly/platform/owned_fd.hpp"
#include "save_target.hpp"

namespace kimbly::platform {
namespace {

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
Error no_temporary_file(const std::filesystem::path& path, const std::filesystem::path& target, int error_number) {
    Error cause("create temporary file", path, error_number);
    if (error_number == ENOENT) return cause;
    return Error("create temporary file", path, cause.kind(),
                 fmt::format("no temporary file can be made in {:?}: {}", folder_of(target).string(), cause.cause()));
}

// The rename is on the disk only once the folder is: without this a power
// cut right after the save can bring the old file back. A folder the user
// may write but not read cannot be opened to sync it, and a file system
// that cannot sync folders has nothing to wait for: neither is a failure.
// A sync that fails is, since the save may then not last.
void sync_folder_of(const std::filesystem::path& path, const std::filesystem::path& target) {
    const OwnedFd folder(::open(folder_of(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder.valid()) return;
    if (::fsync(folder.get()) != 0 && errno != EINVAL && errno != EROFS) throw Error("sync folder", path, errno);
}

}  // namespace

FileReplacement::FileReplacement(const std::filesystem::path& path, std::size_t buffer_size) : path_(path) {
    const SaveTarget target = find_save_target(path);
    OwnedFd fd;
    switch (target.kind) {
        case SaveTarget::Kind::Descriptor:
            check_writable(path_, target.descriptor);
            fd = OwnedFd(::fcntl(target.descriptor, F_DUPFD_CLOEXEC, 0));
            if (!fd.valid()) throw Error("open", path_, errno);
            break;
        case SaveTarget::Kind::Stream:
            fd = OwnedFd(::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC));
            if (!fd.valid()) throw Error("open", path_, errno);
            break;
        case SaveTarget::Kind::File:
            target_ = target.file;
            fd = open_temporary(target_, temporary_);
            if (!fd.valid()) {
                const int error_number = errno;
                throw no_temporary_file(path_, target_, error_number);
            }
            keep_owner_and_mode_of(target_, fd.get());
            break;
    }
    sink_ = std::make_unique<FileWriter>(std::move(fd), path_, buffer_size);
}

FileReplacement::~FileReplacement() {
    sink_.reset();
    if (!committed_ && !temporary_.empty()) ::unlink(temporary_.c_str());
}

void FileReplacement::check(const std::filesystem::path& path) {
    const SaveTarget target = find_save_target(path);
    if (target.kind == SaveTarget::Kind::Descriptor) check_writable(path, target.descriptor);
    if (target.kind != SaveTarget::Kind::File) return;
    std::filesystem::path temporary;
    if (!open_temporary(target.file, temporary).valid()) {
        const int error_number = errno;
        throw no_temporary_file(path, target.file, error_number);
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
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) throw Error("rename", path_, errno);
    committed_ = true;
    sync_folder_of(path_, target_);
}

}  // namespace kimbly::platform

#include "kimbly/platform/file_replacement.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>
#include <system_error>
#include <utility>

#include <fmt/format.h>

#include "pakko/file_io.hpp"

namespace kimbly::platform {
namespace {

// What a save of a path writes: the file it finally names, which is
// replaced, so that a symbolic link (a relative one points from its own
// folder) stays a link; or a stream, which takes the bytes itself and is
// never replaced: a device, a pipe, or one of the program's own descriptors
// (/dev/stdout), even when that is a regular file the shell opened.
struct Target {
    std::filesystem::path file;
    bool stream = false;
};

// The program's own descriptors (/proc/self/fd, where /dev/stdout and
// /dev/fd lead) are streams, whatever they are open on.
bool lies_in_proc(const std::filesystem::path& folder) {
    std::error_code error;
    const auto real = std::filesystem::canonical(folder.empty() ? "." : folder, error);
    return !error && (real == "/proc" || real.string().starts_with("/proc/"));
}

bool is_special(const std::filesystem::path& path) {
    struct stat existing {};
    return ::stat(path.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode) && !S_ISDIR(existing.st_mode);
}

Target find_target(const std::filesystem::path& path) {
    if (is_special(path)) return {path, true};
    constexpr int MAX_LINKS = 40;
    std::filesystem::path file = path;
    for (int followed = 0; followed < MAX_LINKS; ++followed) {
        if (lies_in_proc(file.parent_path())) return {path, true};
        std::error_code error;
        if (!std::filesystem::is_symlink(file, error)) break;
        const std::filesystem::path next = std::filesystem::read_symlink(file, error);
        if (error) break;
        file = next.is_absolute() ? next : file.parent_path() / next;
    }
    return {file, false};
}

// The new file takes the old one's permissions: a private file stays private.
void keep_mode_of(const std::filesystem::path& target, int fd) {
    struct stat old {};
    if (::stat(target.c_str(), &old) == 0) (void)::fchmod(fd, old.st_mode & 07777);
}

// Opens a temporary file beside the target with a name no other writer
// uses: the process id tells processes apart, the counter writers within one.
// Returns the descriptor or -1 with errno set.
int open_temporary(const std::filesystem::path& target, std::filesystem::path& temporary) {
    static std::atomic<unsigned> counter{0};
    constexpr int ATTEMPTS = 100;  // a name left over by a crashed run is skipped
    for (int attempt = 0; attempt < ATTEMPTS; ++attempt) {
        temporary = target;
        temporary += fmt::format(".{}-{}.tmp", ::getpid(), counter.fetch_add(1));
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// Where no temporary file can be made the save fails: writing the old file
// in place would leave a fragment of it behind on a full disk. A folder that
// is there but refuses the file is named, since the file itself may well be
// open to the user; a missing one shows in the path.
pakko::IoError no_temporary_file(const std::filesystem::path& target, int error_number) {
    const pakko::IoError cause = pakko::io_error_from_errno(error_number);
    if (error_number == ENOENT) return cause;
    const std::filesystem::path folder = target.parent_path().empty() ? "." : target.parent_path();
    return pakko::IoError(cause.kind(),
                          fmt::format("no temporary file can be made in {:?}: {}", folder.string(), cause.what()));
}

}  // namespace

FileError::FileError(const std::filesystem::path& path, const pakko::IoError& cause)
    : pakko::IoError(cause.kind(), fmt::format("{:?}: {}", path.string(), cause.what())),
      path_(path),
      cause_(cause.what()) {}

// The buffered file whose failures name the file saved.
class FileReplacement::Sink final : public pakko::Writer {
public:
    Sink(int fd, std::filesystem::path path, std::size_t buffer_size) : file_(fd, buffer_size), path_(std::move(path)) {}

    void write_all(std::span<const std::byte> bytes) override {
        naming_the_file([&] { file_.write_all(bytes); });
    }
    void flush() override {
        naming_the_file([&] { file_.flush(); });
    }
    void sync_and_close() {
        naming_the_file([&] { file_.sync_and_close(); });
    }
    [[noreturn]] void fail(int error_number) const { throw FileError(path_, pakko::io_error_from_errno(error_number)); }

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
    int fd = -1;
    if (target.stream) {
        fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
        if (fd < 0) throw FileError(path_, pakko::io_error_from_errno(errno));
    } else {
        target_ = target.file;
        fd = open_temporary(target_, temporary_);
        if (fd < 0) {
            const int error_number = errno;
            throw FileError(path_, no_temporary_file(target_, error_number));
        }
        keep_mode_of(target_, fd);
    }
    sink_ = std::make_unique<Sink>(fd, path_, buffer_size);
}

FileReplacement::~FileReplacement() {
    sink_.reset();
    if (!committed_ && !temporary_.empty()) ::unlink(temporary_.c_str());
}

void FileReplacement::check(const std::filesystem::path& path) {
    const Target target = find_target(path);
    if (target.stream) return;
    std::filesystem::path temporary;
    const int fd = open_temporary(target.file, temporary);
    if (fd < 0) {
        const int error_number = errno;
        throw FileError(path, no_temporary_file(target.file, error_number));
    }
    ::close(fd);
    ::unlink(temporary.c_str());
}

pakko::Writer& FileReplacement::writer() { return *sink_; }

void FileReplacement::commit() {
    sink_->sync_and_close();
    if (!temporary_.empty() && ::rename(temporary_.c_str(), target_.c_str()) != 0) sink_->fail(errno);
    committed_ = true;
}

}  // namespace kimbly::platform

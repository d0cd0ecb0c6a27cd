#include "kimbly/file_replacement.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "pakko/file_io.hpp"

namespace kimbly {
namespace {

// The file a path finally names. Saving replaces that file, so a symbolic
// link (a relative one points from its own folder) stays a link.
std::filesystem::path final_target(std::filesystem::path path) {
    constexpr int MAX_LINKS = 40;
    for (int followed = 0; followed < MAX_LINKS; ++followed) {
        std::error_code error;
        if (!std::filesystem::is_symlink(path, error)) break;
        const std::filesystem::path next = std::filesystem::read_symlink(path, error);
        if (error) break;
        path = next.is_absolute() ? next : path.parent_path() / next;
    }
    return path;
}

// Whether the path names something that is neither a regular file nor a
// folder: a device or a pipe takes the bytes itself and is never replaced.
bool is_special(const std::filesystem::path& target) {
    struct stat old {};
    return ::stat(target.c_str(), &old) == 0 && !S_ISREG(old.st_mode) && !S_ISDIR(old.st_mode);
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

}  // namespace

FileError::FileError(const std::filesystem::path& path, const pakko::IoError& cause)
    : pakko::IoError(cause.kind(), fmt::format("{:?}: {}", path.string(), cause.what())),
      path_(path),
      cause_(cause.what()) {}

class FileReplacement::Sink final : public pakko::Writer {
public:
    Sink(int fd, std::filesystem::path path, std::size_t buffer_size)
        : fd_(fd), path_(std::move(path)), buffer_(buffer_size == 0 ? 1 : buffer_size) {}
    ~Sink() override { close(); }
    Sink(const Sink&) = delete;
    Sink& operator=(const Sink&) = delete;

    void write_all(std::span<const std::byte> bytes) override {
        while (!bytes.empty()) {
            if (used_ == buffer_.size()) drain();
            const std::size_t n = std::min(bytes.size(), buffer_.size() - used_);
            std::memcpy(buffer_.data() + used_, bytes.data(), n);
            used_ += n;
            bytes = bytes.subspan(n);
        }
    }

    void flush() override { drain(); }

    // The data must be on disk before a rename makes it the file. A device
    // or pipe cannot be synced, which is no failure.
    void sync_and_close() {
        drain();
        if (::fsync(fd_) != 0 && errno != EINVAL) fail(errno);
        const int fd = std::exchange(fd_, -1);
        if (::close(fd) != 0) fail(errno);
    }

    void close() {
        if (fd_ >= 0) ::close(std::exchange(fd_, -1));
    }

    [[noreturn]] void fail(int error_number) const {
        throw FileError(path_, pakko::io_error_from_errno(error_number));
    }

private:
    void drain() {
        std::size_t done = 0;
        while (done < used_) {
            const ssize_t written = ::write(fd_, buffer_.data() + done, used_ - done);
            if (written < 0) {
                if (errno == EINTR) continue;
                used_ = 0;
                fail(errno);
            }
            done += static_cast<std::size_t>(written);
        }
        used_ = 0;
    }

    int fd_;
    std::filesystem::path path_;
    std::vector<std::byte> buffer_;
    std::size_t used_ = 0;
};

FileReplacement::FileReplacement(const std::filesystem::path& path, std::size_t buffer_size)
    : path_(path), target_(final_target(path)) {
    int fd = -1;
    if (!is_special(target_)) {
        fd = open_temporary(target_, temporary_);
        if (fd >= 0) {
            keep_mode_of(target_, fd);
        } else if (errno == EACCES || errno == EPERM) {
            // A folder closed to us can still hold a file open to us.
            temporary_.clear();
        } else {
            const int error_number = errno;
            temporary_.clear();
            throw FileError(path_, pakko::io_error_from_errno(error_number));
        }
    }
    if (fd < 0) {
        fd = ::open(target_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (fd < 0) throw FileError(path_, pakko::io_error_from_errno(errno));
    }
    sink_ = std::make_unique<Sink>(fd, path_, buffer_size);
}

FileReplacement::~FileReplacement() {
    sink_->close();
    if (!committed_ && !temporary_.empty()) ::unlink(temporary_.c_str());
}

pakko::Writer& FileReplacement::writer() { return *sink_; }

void FileReplacement::commit() {
    sink_->sync_and_close();
    if (!temporary_.empty() && ::rename(temporary_.c_str(), target_.c_str()) != 0) sink_->fail(errno);
    committed_ = true;
}

}  // namespace kimbly

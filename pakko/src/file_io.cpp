/*
 * Implements buffered file reading through a C stdio stream and buffered writing through a raw
 * POSIX descriptor, turning each failing system call's errno into an IoError with
 * io_error_from_errno. FileWriter copies bytes into its fixed buffer in write_all, and only drain
 * hands them to the descriptor; flush, sync_and_close and the destructor all go through drain. A
 * failed drain discards what was buffered, so later calls do not resend it. After sync_and_close
 * the descriptor is -1, which tells the destructor there is nothing left to drain or close.
 */
#include "pakko/file_io.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

#include "pakko/memory_io.hpp"

namespace pakko {

IoError io_error_from_errno(int error_number) {
    ErrorKind kind = ErrorKind::Os;
    switch (error_number) {
        case ENOENT: kind = ErrorKind::NotFound; break;
        case EACCES:
        case EPERM: kind = ErrorKind::PermissionDenied; break;
        case EPIPE: kind = ErrorKind::BrokenPipe; break;
        case ECONNRESET: kind = ErrorKind::ConnectionReset; break;
        case ETIMEDOUT:
        case EAGAIN: kind = ErrorKind::TimedOut; break;
        default: break;
    }
    // The message is strerror's text followed by the number, in the form "<text> (os error N)";
    // codes outside the switch keep ErrorKind::Os.
    return IoError(kind, std::string(std::strerror(error_number)) + " (os error " + std::to_string(error_number) + ")");
}

FileReader::FileReader(const std::filesystem::path& path) : file_(std::fopen(path.c_str(), "rb")) {
    if (file_ == nullptr) throw io_error_from_errno(errno);
}

FileReader::~FileReader() { std::fclose(file_); }

void FileReader::read_exact(std::span<std::byte> out) {
    if (out.empty()) return;
    // fread may fill part of `out` before stopping; those bytes are consumed either way, and
    // ferror tells a read failure apart from a file that ran out.
    std::size_t got = std::fread(out.data(), 1, out.size(), file_);
    if (got == out.size()) return;
    if (std::ferror(file_)) throw io_error_from_errno(errno);
    throw_unexpected_eof();
}

bool FileReader::at_end() {
    // Peeks one byte and pushes it back, so the next read_exact still sees it.
    int c = std::fgetc(file_);
    if (c == EOF) return true;
    std::ungetc(c, file_);
    return false;
}

namespace {

int create_for_writing(const std::filesystem::path& path) {
    // O_CLOEXEC keeps the descriptor from passing to programs this process executes; the 0666 mode
    // is further narrowed by the process umask.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) throw io_error_from_errno(errno);
    return fd;
}

}  // namespace

FileWriter::FileWriter(const std::filesystem::path& path, std::size_t buffer_size)
    : FileWriter(create_for_writing(path), buffer_size) {}

// A zero size is raised to one: with an empty buffer write_all would copy zero bytes per pass and
// never leave its loop.
FileWriter::FileWriter(int fd, std::size_t buffer_size) : fd_(fd), buffer_(buffer_size == 0 ? 1 : buffer_size) {}

FileWriter::~FileWriter() {
    if (fd_ < 0) return;
    // Callers that care about the outcome flush first; here a failure can only be dropped.
    try {
        drain();
    } catch (const IoError&) {
    }
    ::close(fd_);
}

void FileWriter::check_creatable(const std::filesystem::path& path) {
    struct stat existing {};
    // Only a path that exists and is neither a regular file nor a directory returns here; a
    // directory falls through so that open reports its error.
    if (::stat(path.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode) && !S_ISDIR(existing.st_mode)) return;
    int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    // An existing file is opened without O_TRUNC, so its contents stay; only ENOENT goes on to
    // create and remove a probe file.
    if (fd >= 0 || errno != ENOENT) {
        if (fd < 0) throw io_error_from_errno(errno);
        ::close(fd);
        return;
    }
    fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) throw io_error_from_errno(errno);
    ::close(fd);
    ::unlink(path.c_str());
}

void FileWriter::write_all(std::span<const std::byte> bytes) {
    while (!bytes.empty()) {
        // Drains only when full and before copying, so the tail of `bytes` stays buffered: with a
        // 4-byte buffer, 10 bytes copy 4, drain, copy 4, drain, copy 2, leaving used_ at 2.
        if (used_ == buffer_.size()) drain();
        std::size_t n = std::min(bytes.size(), buffer_.size() - used_);
        std::memcpy(buffer_.data() + used_, bytes.data(), n);
        used_ += n;
        bytes = bytes.subspan(n);
    }
}

void FileWriter::drain() {
    std::size_t done = 0;
    while (done < used_) {
        const ssize_t n = ::write(fd_, buffer_.data() + done, used_ - done);
        // An interrupted write is retried; a partial one advances `done`, and the loop writes the
        // rest.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const int error_number = n < 0 ? errno : 0;
            // Clearing the buffer before throwing keeps the destructor from trying the same bytes
            // again.
            used_ = 0;
            if (error_number == 0) throw IoError(ErrorKind::WriteZero, "failed to write whole buffer");
            throw io_error_from_errno(error_number);
        }
        done += static_cast<std::size_t>(n);
    }
    used_ = 0;
}

void FileWriter::flush() { drain(); }

void FileWriter::sync_and_close() {
    drain();
    // EINVAL and EROFS are taken as a descriptor with no disk to sync, not as a failure.
    if (::fsync(fd_) != 0 && errno != EINVAL && errno != EROFS) throw io_error_from_errno(errno);
    // fd_ becomes -1 before close's result is checked, so even a failing close leaves the
    // destructor nothing to do.
    if (::close(std::exchange(fd_, -1)) != 0) throw io_error_from_errno(errno);
}

}  // namespace pakko

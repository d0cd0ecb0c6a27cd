/*
 * Descriptor helpers for reading a file, waiting for input with poll, reading to the end and
 * writing a whole file. write_file can create missing parent folders, then opens with truncation
 * and hands the descriptor to write_whole_and_close. That function owns the descriptor from then
 * on and reports failure as an error number instead of throwing.
 */
#include "kimbly/platform/files.hpp"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "kimbly/platform/error.hpp"
#include "whole_write.hpp"

namespace kimbly::platform {

OwnedFd open_for_reading(const std::filesystem::path& path) {
    OwnedFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.valid()) throw os_error(errno);
    return fd;
}

std::size_t read_some(const OwnedFd& fd, std::span<std::byte> out) {
    while (true) {
        // EINTR is retried; a result of zero means end of input.
        const ssize_t got = ::read(fd.get(), out.data(), out.size());
        if (got >= 0) return static_cast<std::size_t>(got);
        if (errno != EINTR) throw os_error(errno);
    }
}

bool wait_readable(const OwnedFd& fd, std::chrono::milliseconds limit) {
    pollfd waiting{fd.get(), POLLIN, 0};
    // The limit is narrowed to int milliseconds, and an interrupted wait returns false as if
    // nothing were ready.
    const int ready = ::poll(&waiting, 1, static_cast<int>(limit.count()));
    if (ready < 0 && errno != EINTR) throw os_error(errno);
    return ready > 0;
}

std::string read_all(const OwnedFd& fd) {
    std::string text;
    std::byte buffer[8192];
    while (const std::size_t got = read_some(fd, buffer)) text.append(reinterpret_cast<const char*>(buffer), got);
    return text;
}

std::string read_file(const std::filesystem::path& path) { return read_all(open_for_reading(path)); }

void write_file(const std::filesystem::path& path, std::string_view content, MissingFolders missing) {
    if (missing == MissingFolders::Create && path.has_parent_path()) {
        std::error_code error;
        std::filesystem::create_directories(path.parent_path(), error);
        if (error) throw os_error(error.value(), "Cannot create the folder " + path.parent_path().string());
    }
    const auto failed = [&](int errnum) { return os_error(errnum, "Cannot write " + path.string()); };
    // Mode 0666 is further reduced by the process umask, and an existing file is truncated.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) throw failed(errno);
    if (const int error = write_whole_and_close(fd, content)) throw failed(error);
}

// The descriptor is owned from the first line, so every early return closes it. A write that
// returns zero is reported as EIO, so the loop cannot spin.
int write_whole_and_close(int fd, std::string_view content) {
    OwnedFd owned(fd);
    while (!content.empty()) {
        const ssize_t written = ::write(owned.get(), content.data(), content.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return written < 0 ? errno : EIO;
        content.remove_prefix(static_cast<std::size_t>(written));
    }
    // Some file systems report a failed write only when the file is closed.
    if (::close(owned.release()) != 0) return errno;
    return 0;
}

}  // namespace kimbly::platform

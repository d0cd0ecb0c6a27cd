#include "kimbly/platform/files.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "kimbly/platform/os_error.hpp"

namespace kimbly::platform {

OwnedFd open_for_reading(const std::filesystem::path& path) {
    OwnedFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.valid()) throw os_error(errno);
    return fd;
}

std::string read_file(const std::filesystem::path& path) {
    const OwnedFd fd = open_for_reading(path);
    std::string text;
    char buffer[8192];
    while (true) {
        const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
        if (got == 0) return text;
        if (got > 0) {
            text.append(buffer, static_cast<std::size_t>(got));
        } else if (errno != EINTR) {
            throw os_error(errno);
        }
    }
}

void write_file(const std::filesystem::path& path, std::string_view content, MissingFolders missing) {
    if (missing == MissingFolders::Create && path.has_parent_path()) {
        std::error_code error;
        std::filesystem::create_directories(path.parent_path(), error);
        if (error) throw os_error(error.value(), "Cannot create the folder " + path.parent_path().string());
    }
    const auto failed = [&](int errnum) { return os_error(errnum, "Cannot write " + path.string()); };
    OwnedFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (!fd.valid()) throw failed(errno);
    while (!content.empty()) {
        const ssize_t written = ::write(fd.get(), content.data(), content.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) throw failed(written < 0 ? errno : EIO);
        content.remove_prefix(static_cast<std::size_t>(written));
    }
    // Some file systems report a failed write only when the file is closed.
    if (::close(fd.release()) != 0) throw failed(errno);
}

}  // namespace kimbly::platform

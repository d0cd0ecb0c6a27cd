#include "kimbly/platform/files/files.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>

#include <fmt/format.h>

#include "kimbly/platform/core/error.hpp"
#include "pakko/memory_io.hpp"
#include "platform/paths/beneath.hpp"
#include "platform/core/stat_identity.hpp"
#include "platform/files/whole_write.hpp"

namespace kimbly::platform {
namespace {

Error replaced(const std::filesystem::path& path) {
    return Error(Operation::Open, path, pakko::ErrorKind::Other, "it was replaced while it was opened");
}

constexpr int READ_FLAGS = O_RDONLY | O_CLOEXEC | O_NOCTTY;

// Opens for reading the entry the walk reached, by its name in the folder
// the walk opened; an entry put there in its place meanwhile is refused.
OwnedFd open_reached(const Place& place) {
    // The system opens a folder and refuses only its read: so is it told.
    if (place.name.empty()) throw Error(Operation::Read, place.shown, EISDIR);
    if (place.descriptor_name) {
        // The system's own link to a descriptor's file, which only following it reaches.
        OwnedFd fd(::openat(place.folder.get(), place.name.c_str(), READ_FLAGS));
        if (!fd.valid()) throw Error(Operation::Open, place.shown, errno);
        return fd;
    }
    if (!place.found) throw Error(Operation::Open, place.shown, ENOENT);
    OwnedFd fd(open_beneath(place.folder.get(), place.name.c_str(), READ_FLAGS));
    if (!fd.valid()) {
        // A link put in the entry's place is refused, as any replacement is.
        if (errno == ELOOP) throw replaced(place.shown);
        throw Error(Operation::Open, place.shown, errno);
    }
    struct stat opened {};
    if (::fstat(fd.get(), &opened) != 0) throw Error(Operation::LookAt, place.shown, errno);
    if (identity_of(opened) != *place.found) throw replaced(place.shown);
    return fd;
}

// Waits at most `limit` until a read of `fd` would not wait (for data, the
// end or an error, which the read then tells); says whether it came. Throws
// Error without a path.
bool wait_until_readable(const OwnedFd& fd, std::chrono::milliseconds limit) {
    pollfd waiting{fd.get(), POLLIN, 0};
    const int ready = ::poll(&waiting, 1, static_cast<int>(limit.count()));
    if (ready < 0 && errno != EINTR) throw Error(Operation::Poll, {}, errno);
    return ready > 0;
}

}  // namespace

FileReader::FileReader(const Place& place) : FileReader(place.shown, open_reached(place)) {}

std::size_t FileReader::read_some(std::span<std::byte> out) {
    if (!position_) {
        try {
            return platform::read_some(fd_, out);
        } catch (const Error& error) {
            throw Error(Operation::Read, path_, error.error_number());
        }
    }
    while (true) {
        const ssize_t got = ::pread(fd_.get(), out.data(), out.size(), static_cast<off_t>(*position_));
        if (got >= 0) {
            *position_ += static_cast<std::uint64_t>(got);
            return static_cast<std::size_t>(got);
        }
        if (errno != EINTR) throw Error(Operation::Read, path_, errno);
    }
}

std::optional<FileIdentity> FileReader::identity() const { return identity_of_descriptor(fd_.get()); }

std::optional<FileReader> FileReader::second_reader() const {
    struct stat status {};
    if (::fstat(fd_.get(), &status) != 0) throw Error(Operation::LookAt, path_, errno);
    if (!S_ISREG(status.st_mode)) return std::nullopt;
    OwnedFd copy(::fcntl(fd_.get(), F_DUPFD_CLOEXEC, 0));
    if (!copy.valid()) throw Error(Operation::Open, path_, errno);
    FileReader reader(path_, std::move(copy));
    reader.position_ = 0;
    return reader;
}

bool FileReader::wait_readable(std::chrono::milliseconds limit) const {
    try {
        return wait_until_readable(fd_, limit);
    } catch (const Error& error) {
        throw Error(Operation::Poll, path_, error.error_number());
    }
}

std::string FileReader::read_all(std::size_t max_bytes) {
    std::string text;
    std::byte buffer[8192];
    while (const std::size_t got = read_some(buffer)) {
        text.append(reinterpret_cast<const char*>(buffer), got);
        if (text.size() > max_bytes) {
            throw Error(Operation::Read, path_, pakko::ErrorKind::Other,
                        fmt::format("more than {} bytes, the most it may hold", max_bytes));
        }
    }
    return text;
}

void FileReader::throw_ended_early() const {
    try {
        pakko::throw_unexpected_eof();
    } catch (const pakko::IoError& error) {
        throw Error(Operation::Read, path_, error.kind(), error.what());
    }
}

std::size_t read_some(const OwnedFd& fd, std::span<std::byte> out) {
    while (true) {
        const ssize_t got = ::read(fd.get(), out.data(), out.size());
        if (got >= 0) return static_cast<std::size_t>(got);
        if (errno != EINTR) throw Error(Operation::Read, {}, errno);
    }
}

std::string read_all(const OwnedFd& fd) {
    std::string text;
    std::byte buffer[8192];
    while (const std::size_t got = read_some(fd, buffer)) text.append(reinterpret_cast<const char*>(buffer), got);
    return text;
}

std::string read_file(const Place& place, std::size_t max_bytes) { return FileReader(place).read_all(max_bytes); }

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

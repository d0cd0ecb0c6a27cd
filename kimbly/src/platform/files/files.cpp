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
#include "kimbly/platform/files/folder.hpp"
#include "pakko/memory_io.hpp"
#include "platform/paths/path_walk.hpp"
#include "platform/files/stat_identity.hpp"
#include "platform/files/whole_write.hpp"

namespace kimbly::platform {
namespace {

enum class Kinds { Any, RegularOnly };

constexpr int READ_FLAGS = O_RDONLY | O_CLOEXEC | O_NOCTTY;

// A name in the process folders is a link of the system's own to a
// descriptor's file, which only following it reaches.
OwnedFd open_in_proc(const std::filesystem::path& path, const PathEnd& end, Kinds kinds) {
    if (kinds == Kinds::RegularOnly) {
        struct stat status {};
        if (::fstatat(end.folder.get(), end.name.c_str(), &status, 0) != 0) throw Error(Operation::LookAt, path, errno);
        if (!S_ISREG(status.st_mode)) return {};
    }
    OwnedFd fd(::openat(end.folder.get(), end.name.c_str(), READ_FLAGS));
    if (!fd.valid()) throw Error(Operation::Open, path, errno);
    return fd;
}

// Opens for reading the entry the walk reached, by its name in the folder
// the walk opened; an entry put there in its place meanwhile is refused.
// Invalid when only a regular file is wanted and it is something else.
OwnedFd open_reached(const std::filesystem::path& path, Kinds kinds) {
    PathEnd end;
    try {
        end = walk_to_end(path, LinkRule::Reads);
    } catch (const Error& error) {
        // The system opens a folder and refuses only its read: so is it told.
        if (error.operation() == Operation::Open && error.error_number() == EISDIR) {
            throw Error(Operation::Read, path, EISDIR);
        }
        throw;
    }
    switch (end.found) {
        case PathEnd::Found::Missing:
            throw Error(Operation::Open, path, ENOENT);
        case PathEnd::Found::Unreachable:
            throw Error(Operation::Open, path, end.error);
        case PathEnd::Found::InProc:
            return open_in_proc(path, end, kinds);
        case PathEnd::Found::Entry:
            break;
    }
    if (kinds == Kinds::RegularOnly && !S_ISREG(end.status.st_mode)) return {};
    OwnedFd fd(::openat(end.folder.get(), end.name.c_str(), READ_FLAGS | O_NOFOLLOW));
    if (!fd.valid()) throw Error(Operation::Open, path, errno);
    struct stat opened {};
    if (::fstat(fd.get(), &opened) != 0) throw Error(Operation::LookAt, path, errno);
    if (identity_of(opened) != identity_of(end.status)) {
        throw Error(Operation::Open, path, pakko::ErrorKind::Other, "it was replaced while it was opened");
    }
    return fd;
}

}  // namespace

FileReader::FileReader(std::filesystem::path path) : FileReader(path, open_reached(path, Kinds::Any)) {}

std::optional<FileReader> FileReader::open_regular(std::filesystem::path path) {
    OwnedFd fd = open_reached(path, Kinds::RegularOnly);
    if (!fd.valid()) return std::nullopt;
    return FileReader(std::move(path), std::move(fd));
}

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
        return platform::wait_readable(fd_, limit);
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

bool wait_readable(const OwnedFd& fd, std::chrono::milliseconds limit) {
    pollfd waiting{fd.get(), POLLIN, 0};
    const int ready = ::poll(&waiting, 1, static_cast<int>(limit.count()));
    if (ready < 0 && errno != EINTR) throw Error(Operation::Poll, {}, errno);
    return ready > 0;
}

std::string read_all(const OwnedFd& fd) {
    std::string text;
    std::byte buffer[8192];
    while (const std::size_t got = read_some(fd, buffer)) text.append(reinterpret_cast<const char*>(buffer), got);
    return text;
}

std::string read_file(const std::filesystem::path& path, std::size_t max_bytes) {
    return FileReader(path).read_all(max_bytes);
}

OwnedFd create_file(const std::filesystem::path& path, MissingFolders missing) {
    // Made in the folder the walk reached, as every file the program makes.
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    Folder held;
    try {
        held = Folder::open(folder, missing);
    } catch (const Error& error) {
        throw Error::of_file(folder, error).worded_quoting("Cannot create the folder");
    }
    return held.create_file(path.filename(), MissingFolders::Fail);
}

void write_file(const std::filesystem::path& path, std::string_view content, MissingFolders missing) {
    if (const int error = write_whole_and_close(create_file(path, missing).release(), content)) {
        throw Error(Operation::Write, path, error).worded_quoting("Cannot write");
    }
}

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

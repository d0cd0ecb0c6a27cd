/*
 * Gives a file's identity, its device and inode numbers, either from a path (followed through
 * links, as stat does) or from an open descriptor; either way it yields nothing when the system
 * cannot look at the file.
 */
#include "kimbly/platform/file_identity.hpp"

#include <sys/stat.h>

namespace kimbly::platform {
namespace {

FileIdentity identity(const struct stat& status) {
    return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
}

}  // namespace

std::optional<FileIdentity> identity_of(const std::filesystem::path& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return std::nullopt;
    return identity(status);
}

std::optional<FileIdentity> identity_of_descriptor(int fd) {
    struct stat status {};
    if (::fstat(fd, &status) != 0) return std::nullopt;
    return identity(status);
}

}  // namespace kimbly::platform

#include "kimbly/platform/files/file_identity.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include "kimbly/platform/core/error.hpp"
#include "platform/paths/path_walk.hpp"
#include "platform/files/stat_identity.hpp"

namespace kimbly::platform {

std::optional<FileIdentity> identity_of(const std::filesystem::path& path) {
    try {
        // Reached as a read reaches it, by the one walk.
        const PathEnd end = walk_path(path, {.to_any = true, .links = LinkRule::Reads});
        if (end.found == PathEnd::Found::Entry) return identity_of(end.status);
        // A descriptor's name is the descriptor's file, which only the system's look through it tells.
        struct stat status {};
        if (end.found == PathEnd::Found::DescriptorName && ::fstatat(end.folder.get(), end.name.c_str(), &status, 0) == 0) {
            return identity_of(status);
        }
    } catch (const Error&) {
        // Not reachable as a read would reach it: no file to be.
    }
    return std::nullopt;
}

std::optional<FileIdentity> identity_of_descriptor(int fd) {
    struct stat status {};
    if (::fstat(fd, &status) != 0) return std::nullopt;
    return identity_of(status);
}

}  // namespace kimbly::platform

/*
 * Reads a file's identity from an open descriptor, and removes a folder entry only while that
 * entry is still a given file, comparing identities through identity_of.
 */
#include "kimbly/platform/core/file_identity.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/stat_identity.hpp"

namespace kimbly::platform {

std::optional<FileIdentity> identity_of_descriptor(int fd) {
    struct stat status {};
    if (::fstat(fd, &status) != 0) return std::nullopt;
    return identity_of(status);
}

bool remove_if_still(int folder, const char* name, const FileIdentity& file) noexcept {
    struct stat there {};
    // The entry is looked at without following links, so a link put in its place has its own
    // identity and stays. A failing step returns false, and the steps after it do not run.
    return ::fstatat(folder, name, &there, AT_SYMLINK_NOFOLLOW) == 0 && identity_of(there) == file &&
           ::unlinkat(folder, name, 0) == 0;
}

}  // namespace kimbly::platform

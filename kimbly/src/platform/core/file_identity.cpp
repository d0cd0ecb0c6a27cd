#include "kimbly/platform/core/file_identity.hpp"

#include <sys/stat.h>

#include "platform/core/stat_identity.hpp"

namespace kimbly::platform {

std::optional<FileIdentity> identity_of_descriptor(int fd) {
    struct stat status {};
    if (::fstat(fd, &status) != 0) return std::nullopt;
    return identity_of(status);
}

}  // namespace kimbly::platform

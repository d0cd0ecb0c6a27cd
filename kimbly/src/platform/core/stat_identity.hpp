#pragma once
// The one reading of a file's identity from what the system tells of it.
#include <sys/stat.h>

#include "kimbly/platform/core/file_identity.hpp"

namespace kimbly::platform {

inline FileIdentity identity_of(const struct stat& status) {
    return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
}

}  // namespace kimbly::platform

#pragma once
// The one reading of a file's identity from what the system tells of it,
// and the one removal of a file known by it.
#include <sys/stat.h>

#include "kimbly/platform/core/file_identity.hpp"

namespace kimbly::platform {

inline FileIdentity identity_of(const struct stat& status) {
    return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
}

// Removes the entry `name` of the opened folder `folder` only while it is
// still the file `file`: whatever took its name since stays. The one rule
// by which a file the program made goes again, whether the program is done
// with it or a stop cuts it short: safe in a signal handler. Whether it
// removed it.
bool remove_if_still(int folder, const char* name, const FileIdentity& file) noexcept;

}  // namespace kimbly::platform

#pragma once
// "May this process do it?", asked of the system about the entry itself,
// never worked out from its permission bits: the system counts ACL entries
// under their mask, the process's groups and its capabilities (a root
// without the power to override permissions, a program given it) exactly
// as it will when the process acts.
#include <filesystem>
#include <string_view>

#include "kimbly/platform/core/owned_fd.hpp"

namespace kimbly::platform {

// What the process would do with an entry.
struct Permissions {
    bool read = false;
    bool write = false;
    bool search = false;  // of a folder; running, of a file
};

// The system's answer: yes, or the number of its refusal (EACCES, EPERM,
// EROFS, ETXTBSY).
struct MayAnswer {
    int refusal = 0;
    explicit operator bool() const { return refusal == 0; }
};

// Whether the process, as the user it acts as, may do `wanted` with the
// opened entry `entry` (O_PATH will do), or with the entry `name` in the
// opened folder `folder` (the folder itself for an empty name), a link
// there not followed. A read-only file system refuses a write as any
// refusal does. Throws Error naming `shown` when the entry cannot be
// asked about (it is gone, say), or the system cannot be asked at all: one
// older than faccessat2 would answer from the mode bits (ENOSYS).
MayAnswer process_may(const OwnedFd& entry, Permissions wanted, const std::filesystem::path& shown);
MayAnswer process_may(int folder, std::string_view name, Permissions wanted, const std::filesystem::path& shown);

}  // namespace kimbly::platform

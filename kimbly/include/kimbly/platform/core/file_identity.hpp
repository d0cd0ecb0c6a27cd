#pragma once
// A file as the system knows it, apart from any of its names: two places
// (or a place and an open descriptor) hold one file when their identities
// are equal, whatever links or spellings lead to it.
#include <cstdint>
#include <optional>

namespace kimbly::platform {

struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool operator==(const FileIdentity&) const = default;
};

// The file an open descriptor is open on.
std::optional<FileIdentity> identity_of_descriptor(int fd);

}  // namespace kimbly::platform

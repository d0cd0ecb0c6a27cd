#pragma once
// A file as the system knows it, apart from any of its names: two paths (or
// a path and an open descriptor) are one file when their identities are
// equal, whatever links or spellings lead to it.
#include <cstdint>
#include <filesystem>
#include <optional>

namespace kimbly::platform {

struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool operator==(const FileIdentity&) const = default;
};

// The file `path` names, through symbolic links; none when nothing is there
// (or it cannot be looked at).
std::optional<FileIdentity> identity_of(const std::filesystem::path& path);
// The file an open descriptor is open on.
std::optional<FileIdentity> identity_of_descriptor(int fd);

// Where a save of a path lands, found as the save finds it (links followed
// as it follows them): the file there, or the folder that would hold a new
// one together with its name in it.
struct SavePlace {
    FileIdentity where;
    std::filesystem::path name;  // empty for a file that is there
    bool operator==(const SavePlace&) const = default;
};

// None for what a save never replaces (the program's own descriptors, a
// device, a pipe) or refuses (a folder, a planted link), and for a place
// that cannot be looked at.
std::optional<SavePlace> save_place_of(const std::filesystem::path& path);

}  // namespace kimbly::platform

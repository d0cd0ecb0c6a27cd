#pragma once
// How a save judges the path it was given, before it writes anything.
#include <filesystem>

#include "kimbly/platform/file_replacement.hpp"

namespace kimbly::platform {

// What a save of a path writes: the file it finally names, which is
// replaced, so that a symbolic link (a relative one points from its own
// folder) stays a link; or something that takes the bytes itself and is
// never replaced: one of the program's own descriptors (/dev/stdout,
// /dev/fd/N), written through the descriptor whatever it is open on (a
// socket cannot be opened by name, and a file opened since may have taken
// its number's name); or a device or a pipe, opened by name.
struct SaveTarget {
    enum class Kind { File, Descriptor, Stream };
    Kind kind = Kind::File;
    std::filesystem::path file;  // File: the file replaced; Stream: the name opened
    int descriptor = -1;         // Descriptor
};

// The target as the save will treat it. Throws Error, naming `path`,
// for what can be no save at all: a folder, a link another user planted in
// a shared folder, a name the system refuses.
SaveTarget find_save_target(const std::filesystem::path& path);

// Throws Error unless `descriptor` is open for writing.
void check_writable(const std::filesystem::path& path, int descriptor);

// The folder that holds `file`: "." for a bare name.
std::filesystem::path folder_of(const std::filesystem::path& file);

}  // namespace kimbly::platform

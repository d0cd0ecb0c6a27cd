#pragma once
// Files read or written whole at once: the program's inputs, and the files
// client generation writes. A file the user keeps is saved through
// FileReplacement instead.
#include <filesystem>
#include <string>
#include <string_view>

#include "kimbly/platform/owned_fd.hpp"

namespace kimbly::platform {

// Opens `path` for reading. Throws pakko::IoError with the system's text
// alone: the caller says which file it was after.
OwnedFd open_for_reading(const std::filesystem::path& path);

// Every byte of the file `path`. Throws pakko::IoError as open_for_reading.
std::string read_file(const std::filesystem::path& path);

enum class MissingFolders { Fail, Create };

// Creates or truncates `path` and writes `content` into it unchanged. Throws
// pakko::IoError naming the file ("Cannot write <path>: ..."), or the folder
// that could not be made ("Cannot create the folder <folder>: ...").
void write_file(const std::filesystem::path& path, std::string_view content,
                MissingFolders missing = MissingFolders::Fail);

}  // namespace kimbly::platform

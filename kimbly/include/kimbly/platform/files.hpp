#pragma once
// Files read or written whole at once: the program's inputs, and the files
// a tool writes; and a file read as it comes, such as a file still being
// written. A file the user keeps is saved through FileReplacement instead,
// and files made where other users may write go through Folder.
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "kimbly/platform/folder_path.hpp"
#include "kimbly/platform/owned_fd.hpp"

namespace kimbly::platform {

// Opens `path` for reading. Throws pakko::IoError with the system's text
// alone: the caller says which file it was after.
OwnedFd open_for_reading(const std::filesystem::path& path);

// Reads up to out.size() bytes from `fd`; 0 only at the end (or for an
// empty out). Throws pakko::IoError.
std::size_t read_some(const OwnedFd& fd, std::span<std::byte> out);

// Waits at most `limit` until a read of `fd` would not wait (for data, the
// end or an error, which the read then tells); says whether it came. Throws
// pakko::IoError.
bool wait_readable(const OwnedFd& fd, std::chrono::milliseconds limit);

// Every byte from `fd` up to its end (of a file, or of a pipe once every
// writer closed it). Throws pakko::IoError.
std::string read_all(const OwnedFd& fd);

// Every byte of the file `path`. Throws pakko::IoError as open_for_reading.
std::string read_file(const std::filesystem::path& path);

// Creates or truncates `path` and writes `content` into it unchanged. Throws
// pakko::IoError naming the file ("Cannot write <path>: ..."), or the folder
// that could not be made ("Cannot create the folder <folder>: ...").
void write_file(const std::filesystem::path& path, std::string_view content,
                MissingFolders missing = MissingFolders::Fail);

}  // namespace kimbly::platform

#pragma once
// A file written in place as the program goes, such as the game log: what
// was written so far is worth keeping even when the program stops midway,
// so it is not replaced whole as a saved file is (FileReplacement).
#include <cstddef>
#include <filesystem>
#include <memory>

#include "kimbly/platform/error.hpp"
#include "kimbly/platform/file_writer.hpp"

namespace kimbly::platform {

// Creates the file `path` names, or truncates it. One of the program's own
// descriptors (/dev/stdout, /dev/fd/N) is written through a copy of the
// descriptor, whatever it is open on: a socket cannot be opened by name, and
// a file opened since may have taken its number's name. Anything else is
// opened by its name. A folder, and a link that another user owns in a
// sticky folder anybody may write, are refused as a save refuses them.
// Throws Error naming `path`; the writer's own failures name nothing.
std::unique_ptr<FileWriter> create_live_file(const std::filesystem::path& path, std::size_t buffer_size);

// Throws the Error that create_live_file would, and changes nothing: an
// existing file is opened without truncation, a new one is made and removed
// at once. A device or pipe is not opened: a pipe's reader would take the
// check's close for the end of the data.
void check_live_file(const std::filesystem::path& path);

}  // namespace kimbly::platform

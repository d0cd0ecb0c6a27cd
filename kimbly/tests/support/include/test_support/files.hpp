#pragma once
// Whole files as text, for tests that check what was written, and files
// opened as the program opens what it reads.
#include <filesystem>
#include <string>
#include <string_view>

#include "kimbly/platform/files/files.hpp"

namespace test_support {

// The file's bytes; empty when it cannot be opened.
std::string read_file(const std::filesystem::path& path);

// Makes the file `path` in its folder, which must be there, or empties the
// user's own file there, and writes `content`, as the program makes its
// files. Throws kimbly::platform::Error.
void make_file(const std::filesystem::path& path, std::string_view content);

// The file `path` names, opened for reading through the platform layer's
// door, as the program opens its inputs. Throws kimbly::platform::Error.
kimbly::platform::FileReader reader_of(const std::filesystem::path& path);

}  // namespace test_support

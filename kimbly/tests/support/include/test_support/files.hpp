#pragma once
// Whole files as text, for tests that check what was written, and files
// opened or saved as the program opens what it reads and reaches its saves.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "kimbly/platform/core/file_identity.hpp"
#include "kimbly/platform/files/files.hpp"
#include "kimbly/platform/files/judged_save.hpp"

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

// The file a read of `path` reaches through the door; none when nothing is
// there or it cannot be reached.
std::optional<kimbly::platform::FileIdentity> identity_at(const std::filesystem::path& path);

// The save of `path`, reached through the door as the program reaches its
// saves. Throws kimbly::platform::Error.
kimbly::platform::ReachedSave save_of(const std::filesystem::path& path);

}  // namespace test_support

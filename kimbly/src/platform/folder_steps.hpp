#pragma once
// Steps shared by the layer's folder walks.
#include <fcntl.h>

#include <filesystem>

namespace kimbly::platform {

// A folder opened to be looked into and to reach what it holds.
inline constexpr int FOLDER_FLAGS = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

// `path` without separators at its end, which would have the system follow
// a link the path names.
std::filesystem::path without_trailing_separators(const std::filesystem::path& path);

}  // namespace kimbly::platform

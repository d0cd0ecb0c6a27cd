#pragma once
// Steps shared by the layer's folder walks.
#include <fcntl.h>

#include <filesystem>
#include <string_view>

namespace kimbly::platform {

// A folder opened to be looked into and to reach what it holds.
inline constexpr int FOLDER_FLAGS = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

// Whether `name`, one part of a path, names no entry of its own: the
// folder itself (".", or nothing, as after "/"), or the one above it ("..").
inline bool names_no_entry(std::string_view name) { return name.empty() || name == "." || name == ".."; }

}  // namespace kimbly::platform

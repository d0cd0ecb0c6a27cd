#pragma once
// The folder that relative paths are taken from, and how a relative path is
// named to the user: where it was looked for, not where the program was
// started.
#include <filesystem>

namespace kimbly::platform {

// Makes `folder` the working folder, reached as open_folder_path reaches a
// folder. Throws Error naming `folder`.
void enter_working_folder(const std::filesystem::path& folder);

// `path` as the program looks for it: a relative one below the working
// folder as it was entered (or as the system tells it, before any was), an
// absolute one as it is. Only the names are joined; nothing is resolved.
std::filesystem::path as_looked_at(const std::filesystem::path& path);

}  // namespace kimbly::platform

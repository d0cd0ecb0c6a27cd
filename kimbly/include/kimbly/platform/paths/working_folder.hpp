#pragma once
// The folder that relative paths are taken from, and how a relative path is
// named to the user: where it was looked for, not where the program was
// started.
#include <filesystem>

#include "kimbly/platform/paths/place.hpp"

namespace kimbly::platform {

// Makes the folder `folder` (the place of a folder: PlaceFor::Folder) the
// working folder. Throws Error naming it.
void enter_working_folder(const Place& folder);

// `path` as the program looks for it: a relative one below the working
// folder as it was entered (or as the system tells it, before any was), "."
// that folder itself, an absolute one as it is. Only the names are joined;
// nothing is resolved.
std::filesystem::path as_looked_at(const std::filesystem::path& path);

}  // namespace kimbly::platform

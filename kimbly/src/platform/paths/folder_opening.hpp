#pragma once
// The layer's own way to a folder it names by a path: the door's walk
// (place_of), the folder it reaches opened to be looked into.
#include <filesystem>

#include "kimbly/platform/core/owned_fd.hpp"
#include "kimbly/platform/paths/place.hpp"

namespace kimbly::platform {

// The folder `path` names, reached as place_of(path, PlaceFor::Folder, way)
// reaches it. Throws as place_of.
OwnedFd open_folder_path(const std::filesystem::path& path, const PlaceWay& way = {});
inline OwnedFd open_folder_path(const std::filesystem::path& path, MissingFolders missing) {
    return open_folder_path(path, PlaceWay{.missing = missing});
}

}  // namespace kimbly::platform

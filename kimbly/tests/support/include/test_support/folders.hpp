#pragma once
// Folders reached by a path, for tests that set up or look at a tree: the
// program itself holds a place found once (kimbly::platform::place_of) and
// goes on from there.
#include <filesystem>

#include "kimbly/platform/files/folder.hpp"
#include "kimbly/platform/files/folder_emptying.hpp"
#include "kimbly/platform/paths/place.hpp"

namespace test_support {

// The folder `path` names, made with its folders on the way when `missing`
// says so. Throws kimbly::platform::Error.
kimbly::platform::Folder open_folder(const std::filesystem::path& path,
                                     kimbly::platform::MissingFolders missing = kimbly::platform::MissingFolders::Fail);

// Makes the folder `path` names, and the folders missing on the way, as
// kimbly::platform::Folder::make makes them. Throws kimbly::platform::Error.
kimbly::platform::Folder make_folder(const std::filesystem::path& path,
                                     const kimbly::platform::BeforeMaking& before_making = {});

// What `path` names, opened to be emptied as client generation opens its
// target. Throws kimbly::platform::Error.
kimbly::platform::FolderEmptying emptying_of(const std::filesystem::path& path);

}  // namespace test_support

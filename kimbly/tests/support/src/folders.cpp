#include "test_support/folders.hpp"

#include <utility>

namespace test_support {

namespace platform = kimbly::platform;

platform::Folder open_folder(const std::filesystem::path& path, platform::MissingFolders missing) {
    return platform::Folder::at(platform::place_of(path, platform::PlaceFor::Folder, {.missing = missing}));
}

// Both as client generation finds its target: the path's last name taken
// as written, a link there too, and the walk stopped at a missing folder.
namespace {

platform::Place place_of_last_name(const std::filesystem::path& path) {
    platform::Place place = platform::place_of(platform::without_trailing_separators(path),
                                               platform::PlaceFor::Making, {.missing = platform::MissingFolders::Stop});
    place.shown = path;
    return place;
}

}  // namespace

platform::Folder make_folder(const std::filesystem::path& path, const platform::BeforeMaking& before_making) {
    return platform::Folder::make(place_of_last_name(path), before_making);
}

platform::FolderEmptying emptying_of(const std::filesystem::path& path) {
    return platform::FolderEmptying(place_of_last_name(path));
}

}  // namespace test_support

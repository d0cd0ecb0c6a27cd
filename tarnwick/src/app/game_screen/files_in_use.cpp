/*
 * Compares files by the identity the platform reports rather than by the text of their paths. A
 * path whose identity can't be obtained is never added and is never reported as held.
 */
#include "tarnwick/app/game_screen/files_in_use.hpp"

#include <algorithm>

namespace tarnwick::app::game_screen {

void FilesInUse::add(const std::filesystem::path& path) {
    if (auto identity = kimbly::platform::identity_of(path)) files_.push_back(*identity);
}

bool FilesInUse::holds(const std::filesystem::path& path) const {
    const auto identity = kimbly::platform::identity_of(path);
    return identity && std::find(files_.begin(), files_.end(), *identity) != files_.end();
}

}  // namespace tarnwick::app::game_screen

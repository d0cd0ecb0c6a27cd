#pragma once
// What became of a save judged when the match was set up, told once the
// match made it: someone who may write the folder above it may have moved
// or removed its folder (or the file written in place) meanwhile, and the
// save went with it. Nothing at the path the user gave would tell.
#include <string_view>

#include <kimbly/platform/files/judged_save.hpp>

namespace tarnwick {

// How the messages name the saves.
inline constexpr std::string_view SAVED_LOG = "the game log";
inline constexpr std::string_view SAVED_RESULTS = "the results";

// When a save's place was found removed: while the players were awaited,
// before the match, or as it went.
enum class Removed { BeforeTheMatch, DuringTheMatch };

// Stops the program, `failure` opening the message, when the place of
// `target` was removed `when`: what was written there went with it. `what`
// names the save (SAVED_LOG, SAVED_RESULTS).
void stop_if_removed(const kimbly::platform::SaveTarget& target, std::string_view what, std::string_view failure,
                     Removed when);

// The same, and then logs where the save lies when it was moved during the
// match, as the system names that place now.
void tell_where_saved(const kimbly::platform::SaveTarget& target, std::string_view what, std::string_view failure);

}  // namespace tarnwick

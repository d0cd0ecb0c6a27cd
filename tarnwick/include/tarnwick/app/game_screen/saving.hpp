#pragma once
// What the game screen writes through the save dialog: the shown game state
// as JSON, and everything the history holds as a game log. A file that
// cannot be written whole is logged, with its path, and the file it was to
// replace stays as it was; the match goes on, and the screen shows why. So
// is a file the match itself reads or writes, and a game log that is still
// being read, of which only a part could be saved.
#include <optional>
#include <string>
#include <string_view>

#include <kimbly/dialogs.hpp>
#include <kimbly/localization.hpp>
#include <kimbly/platform/files/files_in_use.hpp>
#include <pakko/io.hpp>
#include <pakko/json.hpp>

namespace tarnwick::app::game_screen {

inline constexpr std::string_view LOG_TARGET = "tarnwick::app::game_screen";

inline constexpr std::string_view GAME_STATE_SAVE_FAILED = "Failed to save game state";
inline constexpr std::string_view GAME_LOG_SAVE_FAILED = "Failed to save game log";
inline constexpr std::string_view STILL_LOADING = "the replay is still loading, save it once it is read whole";

// Registers the screen's English and Russian texts.
void add_translations();

// "{failure}: {error}", logged as an error.
std::string save_failed(std::string_view failure, std::string_view error);

// Runs the save dialog and `write` on the chosen file, unless the file is
// one of `in_use`. When that failed: save_failed's line; the error names the
// file.
std::optional<std::string> save_through_dialog(std::string_view title, std::string_view default_name,
                                               std::string_view failure, const kimbly::platform::FilesInUse& in_use,
                                               const kimbly::ContentWriter& write);

template <class G>
std::optional<std::string> save_game_state(const G& game, const kimbly::platform::FilesInUse& in_use) {
    return save_through_dialog(kimbly::localization::translate("Save game state"), "game.json",
                               GAME_STATE_SAVE_FAILED, in_use, [&](pakko::Writer& writer) {
                                   const std::string text = pakko::json::dump(game);
                                   writer.write_all(std::as_bytes(std::span(text.data(), text.size())));
                               });
}

template <class History>
std::optional<std::string> save_game_log(const History& history, const kimbly::platform::FilesInUse& in_use) {
    if (history.loading()) return save_failed(GAME_LOG_SAVE_FAILED, STILL_LOADING);
    return save_through_dialog(kimbly::localization::translate("Save game log"), "game.log", GAME_LOG_SAVE_FAILED,
                               in_use, [&](pakko::Writer& writer) {
                                   if (auto error = history.save(writer)) throw *error;
                               });
}

}  // namespace tarnwick::app::game_screen

#pragma once
// The one list of the files a match reads and writes: start-up, the
// end-of-match save and the window's saves all judge a save by it, for a
// match configured on the command line and for one started from the
// configuration screen alike.
#include <string_view>

#include <kimbly/platform/files_in_use.hpp>
#include <tarnwick/lib/full_options.hpp>

#include "velmora/lib/opt.hpp"

namespace velmora {

inline constexpr std::string_view SAVE_REPLAY_OPTION = "--save-replay";
inline constexpr std::string_view SAVE_RESULTS_OPTION = "--save-results";
// How the configuration screen's "Load game state" is named in its list.
inline constexpr std::string_view LOADED_STATE = "the game state loaded";

using GameStart = tarnwick::GameInitConfig<tarnwick::OptionsPresetOf<Game>>;

// The inputs first (`--config`, `--repeat`, `--replay`, the game state the
// configuration loads), then the saves (`--save-replay`, `--save-results`),
// each labelled as the user named it. Read once `opt.full_options` is loaded.
kimbly::platform::FilesInUse match_files(const Opt& opt);

// The files of a match started from the configuration screen with `game`:
// the game state it loads, if any.
kimbly::platform::FilesInUse match_files(const GameStart& game);

}  // namespace velmora

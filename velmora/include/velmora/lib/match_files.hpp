#pragma once
// The one list of the files a match reads and writes: start-up, the
// end-of-match save and the window's saves all judge a save by it, for a
// match configured on the command line and for one started from the
// configuration screen alike. Each file is listed as start-up reached it:
// an input as the file it opened, a save as the target it judged.
#include <optional>
#include <string_view>

#include <kimbly/platform/files/files.hpp>
#include <kimbly/platform/files/files_in_use.hpp>
#include <tarnwick/lib/full_options.hpp>

#include "velmora/lib/opened_input.hpp"
#include "velmora/lib/opt.hpp"
#include "velmora/lib/save_targets.hpp"

namespace velmora {

inline constexpr std::string_view SAVE_REPLAY_OPTION = "--save-replay";
inline constexpr std::string_view SAVE_RESULTS_OPTION = "--save-results";
// How the configuration screen's "Load game state" is named in its list.
inline constexpr std::string_view LOADED_STATE = "the game state loaded";

using GameStart = tarnwick::GameInitConfig<tarnwick::OptionsPresetOf<Game>>;

// The inputs of a match as start-up opened them. One it does not open (the
// game state a repeated match never reads, a replay that batch mode never
// shows) is listed by its path, which is then looked at only that once.
struct MatchInputs {
    std::optional<kimbly::platform::FileReader> config;  // read already
    std::optional<OpenedInput> repeat;
    std::optional<OpenedInput> replay;
    std::optional<OpenedInput> state;  // the game state the configuration loads
};

// The saved game state a game start loads, if it names one.
const std::filesystem::path* loaded_state(const GameStart& game);

// The inputs first (`--config`, `--repeat`, `--replay`, the game state the
// configuration loads), then the saves (`--save-replay`, `--save-results`),
// each labelled as the user named it. Read once `opt.full_options` is
// loaded. The saves are the targets judged in `saves`; without them (a
// window with no configured match, which writes neither) they are listed by
// their paths.
kimbly::platform::FilesInUse match_files(const Opt& opt, const MatchInputs& inputs, const SaveTargets* saves);

// The files of a match started from the configuration screen with `game`:
// the game state it loads, if any, as `state` opened it to be read, or by
// its path where it is not read (a configuration saved).
kimbly::platform::FilesInUse match_files(const GameStart& game, const kimbly::platform::FileReader* state);

}  // namespace velmora

#pragma once
// The one list of the files a configured match reads and writes: start-up,
// the end-of-match save and the window's saves all judge a save by it.
#include <string_view>

#include <kimbly/platform/files_in_use.hpp>

#include "velmora/lib/opt.hpp"

namespace velmora {

inline constexpr std::string_view SAVE_REPLAY_OPTION = "--save-replay";
inline constexpr std::string_view SAVE_RESULTS_OPTION = "--save-results";

// The inputs first (`--config`, `--repeat`, `--replay`, the game state the
// configuration loads), then the saves (`--save-replay`, `--save-results`),
// each labelled as the user named it. Read once `opt.full_options` is loaded.
kimbly::platform::FilesInUse match_files(const Opt& opt);

}  // namespace velmora

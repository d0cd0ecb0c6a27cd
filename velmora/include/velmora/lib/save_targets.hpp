#pragma once
// The files a configured match saves, checked before it starts.
#include <string_view>

#include "velmora/lib/opt.hpp"

namespace velmora {

inline constexpr std::string_view CREATE_REPLAY_FAILED = "Failed to create replay file";

// Stops the program, naming the path, when the game log or the results file
// of `opt` could not be created: a match must not be played, nor a player
// waited for, only to lose what it was played for. The check leaves no file
// behind and changes none.
void check_save_targets(const Opt& opt);

}  // namespace velmora

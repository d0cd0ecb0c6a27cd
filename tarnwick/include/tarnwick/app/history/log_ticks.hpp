#pragma once
// Reading a game log tick by tick after its initial state, as the viewer
// does it on threads of its own.
#include <vector>

#include <kimbly/diff.hpp>
#include <pakko/pakko.hpp>

#include "tarnwick/game.hpp"
#include "tarnwick/lib/byte_source.hpp"
#include "tarnwick/lib/game_log_validation.hpp"

namespace tarnwick::app::history {

// The log's next tick into `state` and `events`; false at the log's end.
// Throws pakko::IoError for a record cut short, or the game's own error for
// a state that fails the checks of a loaded one; `state` is then not to be
// used.
template <class G>
bool read_logged_tick(BufferedSource& reader, G& state, std::vector<EventOf<G>>& events) {
    if (reader.at_end()) return false;
    events = pakko::read<std::vector<EventOf<G>>>(reader);
    const auto delta = pakko::read<typename kimbly::Diff<G>::Delta>(reader);
    game_log::apply_logged_delta(state, delta);
    return true;
}

}  // namespace tarnwick::app::history

#pragma once
// The checks that every state read from a game log gets: the log comes from
// outside, so the processor repeating it, the history loading it and the
// configuration screen peeking at it all see only states that passed them.
#include <cstddef>
#include <optional>
#include <string>

#include <kimbly/diff.hpp>
#include <pakko/pakko.hpp>

#include "tarnwick/game.hpp"

namespace tarnwick::game_log {

// A game's traits may add `validate(const G&)` and `validate_delta(const G&,
// const Delta&)`, which throw for a state the rules must not see and for a
// delta that does not fit the state it is applied to.
template <class G>
void validate_state(const G& state) {
    if constexpr (requires { GameTraits<G>::validate(state); }) GameTraits<G>::validate(state);
}

// Throws pakko::IoError or the game's own error.
template <class G>
G read_initial_state(pakko::Reader& reader) {
    G state = pakko::read<G>(reader);
    validate_state(state);
    return state;
}

// The players a state of game `G` has, for games that count them.
template <class G>
std::optional<std::size_t> logged_player_count(const G& state) {
    if constexpr (requires { GameTraits<G>::player_count(state); }) {
        return GameTraits<G>::player_count(state);
    } else {
        return std::nullopt;
    }
}

// Applies a delta read from a game log to `state` with the checks of a loaded
// state; the state must keep its player count, which slots and colours were
// given for. Throws pakko::IoError or the game's own error, after which
// `state` is not to be used.
template <class G>
void apply_logged_delta(G& state, const typename kimbly::Diff<G>::Delta& delta) {
    if constexpr (requires { GameTraits<G>::validate_delta(state, delta); }) {
        GameTraits<G>::validate_delta(state, delta);
    }
    const auto before = logged_player_count(state);
    kimbly::update(state, delta);
    validate_state(state);
    const auto after = logged_player_count(state);
    if (before != after) {
        throw pakko::IoError(pakko::ErrorKind::InvalidData, "a tick changes the player count from " +
                                                                std::to_string(before.value_or(0)) + " to " +
                                                                std::to_string(after.value_or(0)));
    }
}

}  // namespace tarnwick::game_log

/*
 * Defines the fake game's state, options, actions, events, views and debug types, each with a
 * pakko description so the framework can serialize it. It plugs them into the framework through
 * kimbly::Diff and tarnwick::GameTraits. init draws one rng word into the state and gives every
 * player a zero score. process_turn adds points per answering player, draws again and advances the
 * tick, and the match is finished once tick reaches max_ticks. The diff carries only the fields a
 * turn changes, and prepare_views marks the prepared tick in a thread-local for the holder's
 * lifetime.
 */
#pragma once
// A small game for the framework's tests: each tick every answering player
// scores the sum of its action's values plus one, and the match generator's
// next word is kept in the state so that seeds show in the states.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <kimbly/diff.hpp>
#include <kimbly/panic.hpp>
#include <kimbly/rng.hpp>
#include <pakko/describe.hpp>

#include "tarnwick/game.hpp"

namespace fake {

using usize = std::uint64_t;

struct Options {
    // The JSON key is "max_ticks", as in {"Create": {"max_ticks": 3}} in the config tests.
    usize max_ticks = 3;
    bool operator==(const Options&) const = default;
};
constexpr auto pakko_describe(pakko::Tag<Options>) {
    return pakko::record<Options>("Options", pakko::no_doc(), pakko::field("max_ticks", &Options::max_ticks));
}

// Empty: no entries, encoded as a zero count.
struct Action {
    // Keyed entries; only the values are summed, so the keys do not affect the points.
    std::map<std::int32_t, std::int32_t> values;
    bool operator==(const Action&) const = default;
};
constexpr auto pakko_describe(pakko::Tag<Action>) {
    return pakko::record<Action>("Action", pakko::no_doc(), pakko::field("values", &Action::values));
}

struct Event {
    usize player = 0;
    std::int32_t points = 0;
    bool operator==(const Event&) const = default;
};
constexpr auto pakko_describe(pakko::Tag<Event>) {
    return pakko::record<Event>("Event", pakko::no_doc(), pakko::field("player", &Event::player),
                                pakko::field("points", &Event::points));
}

struct View {
    usize player_index = 0;
    usize tick = 0;
    bool operator==(const View&) const = default;
};
constexpr auto pakko_describe(pakko::Tag<View>) {
    return pakko::record<View>("View", pakko::no_doc(), pakko::field("player_index", &View::player_index),
                               pakko::field("tick", &View::tick));
}

struct DebugData {
    std::string text;
    bool operator==(const DebugData&) const = default;
};
constexpr auto pakko_describe(pakko::Tag<DebugData>) {
    return pakko::record<DebugData>("DebugData", pakko::no_doc(), pakko::field("text", &DebugData::text));
}

struct DebugState {
    usize player_index = 0;
    bool operator==(const DebugState&) const = default;
};
constexpr auto pakko_describe(pakko::Tag<DebugState>) {
    return pakko::record<DebugState>("DebugState", pakko::no_doc(),
                                     pakko::field("player_index", &DebugState::player_index));
}

struct Game {
    usize tick = 0;
    usize max_ticks = 0;
    std::int32_t draw = 0;  // the generator's latest word
    // One score per player, indexed by player; its size is the player count.
    std::vector<usize> scores;
    bool operator==(const Game&) const = default;
};
constexpr auto pakko_describe(pakko::Tag<Game>) {
    return pakko::record<Game>("Game", pakko::no_doc(), pakko::field("tick", &Game::tick),
                               pakko::field("max_ticks", &Game::max_ticks), pakko::field("draw", &Game::draw),
                               pakko::field("scores", &Game::scores));
}

// Leaves out what never changes during a match.
struct GameDelta {
    usize tick = 0;
    std::int32_t draw = 0;
    std::vector<usize> scores;
    bool operator==(const GameDelta&) const = default;
};
constexpr auto pakko_describe(pakko::Tag<GameDelta>) {
    return pakko::record<GameDelta>("GameDelta", pakko::no_doc(), pakko::field("tick", &GameDelta::tick),
                                    pakko::field("draw", &GameDelta::draw),
                                    pakko::field("scores", &GameDelta::scores));
}

// The tick of the state whose views are prepared on this thread, while a
// holder lives.
inline thread_local std::optional<usize> prepared_tick;

// The constructor sets prepared_tick and the destructor clears it. With copying deleted and no
// move declared, each live holder is the only one that will reset it.
struct PreparedViews {
    explicit PreparedViews(const Game& game) { prepared_tick = game.tick; }
    ~PreparedViews() { prepared_tick.reset(); }
    PreparedViews(const PreparedViews&) = delete;
    PreparedViews& operator=(const PreparedViews&) = delete;
};

}  // namespace fake

template <>
struct kimbly::Diff<fake::Game> {
    using Delta = fake::GameDelta;
    // The earlier state is ignored, and the delta is just the later state's changing fields.
    // max_ticks is left untouched on update because it never changes during a match.
    static Delta diff(const fake::Game&, const fake::Game& later) { return {later.tick, later.draw, later.scores}; }
    static void update(fake::Game& game, const Delta& delta) {
        game.tick = delta.tick;
        game.draw = delta.draw;
        game.scores = delta.scores;
    }
};

template <>
struct tarnwick::GameTraits<fake::Game> {
    using Options = fake::Options;
    using OptionsPreset = fake::Options;
    using PlayerOptions = fake::Options;
    using Action = fake::Action;
    using Event = fake::Event;
    using PlayerView = fake::View;
    using Results = std::vector<fake::usize>;
    using DebugData = fake::DebugData;
    using DebugState = fake::DebugState;

    // Starts at tick 0 and takes max_ticks from the options. The draw is the rng's next u32
    // converted to int32, so draws above 2147483647 become negative.
    static fake::Game init(kimbly::rng::Rng& rng, std::size_t player_count, Options options) {
        return {0, options.max_ticks, static_cast<std::int32_t>(rng.next_u32()),
                std::vector<fake::usize>(player_count, 0)};
    }
    static std::size_t player_count(const fake::Game& game) { return game.scores.size(); }
    static fake::View player_view(const fake::Game& game, std::size_t index) {
        // An index past the last player panics: with two players, index 2 gives "No player with
        // index 2".
        if (index >= game.scores.size()) kimbly::panic(fmt::format("No player with index {}", index));
        return {index, game.tick};
    }
    // The deleted copy leaves no move either, so this compiles only because a returned prvalue is
    // constructed in place.
    static fake::PreparedViews prepare_views(const fake::Game& game) { return fake::PreparedViews(game); }
    // Actions are visited in ascending player index. Values {1: 2, 5: 3} give 1 + 2 + 3 = 6
    // points, and at() throws for an index with no score.
    static std::vector<fake::Event> process_turn(fake::Game& game, kimbly::rng::Rng& rng,
                                                 std::map<std::size_t, Action>& actions) {
        std::vector<fake::Event> events;
        for (const auto& [index, action] : actions) {
            std::int32_t points = 1;
            for (const auto& [key, value] : action.values) points += value;
            game.scores.at(index) += static_cast<fake::usize>(points);
            events.push_back({index, points});
        }
        // The generator advances once per turn, even when no player answered, so the draw follows
        // the seed tick by tick.
        game.draw = static_cast<std::int32_t>(rng.next_u32());
        ++game.tick;
        return events;
    }
    // With max_ticks 0, the match is finished before any turn.
    static bool finished(const fake::Game& game) { return game.tick >= game.max_ticks; }
    static Results results(const fake::Game& game) { return game.scores; }
};

static_assert(tarnwick::Game<fake::Game>);

/*
 * Checks that a match played by quick-start players and written live to a game log can be replayed
 * from that log alone. The replay must give the same states, events and results. The log is also
 * cut at and inside tick boundaries, and the test checks that a seed fixes the match.
 * `play_and_record` drives a `GameProcessor` whose tick handler both writes the replay and keeps
 * each state, event list and log size. `cut_copy` makes shortened copies of the log, and
 * `Processor::repeat` reads a log back through a `FileSource` with idle players. The replay tests
 * depend on the recorded states, events and sizes lining up tick for tick.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <kimbly/platform/files/live_file.hpp>
#include <pakko/pakko.hpp>
#include <tarnwick/lib/byte_source.hpp>
#include <tarnwick/lib/replay.hpp>
#include <tarnwick/player/simple.hpp>
#include <tarnwick/processor/game_processor.hpp>

#include "velmora/game.hpp"
#include "velmora/quickstart_player.hpp"
#include "test_support/files.hpp"
#include "test_support/panic_message.hpp"
#include "test_support/scratch_folder.hpp"

using test_support::panic_message;

namespace {

using velmora::model::Model;
using Processor = tarnwick::processor::GameProcessor<Model>;
using Results = tarnwick::FullResults<std::vector<velmora::model::usize>>;
using velmora::model::Event;

// Tick cap for every match built by `short_round`. The replay tests expect exactly this many ticks
// of events before the match finishes.
constexpr velmora::model::usize TICKS = 25;

// The `fog` flag picks the `Round2` preset, otherwise `Round1`. Either way the match is capped at
// `TICKS`.
velmora::model::Options short_round(bool fog) {
    auto options = velmora::model::options_from(
        fog ? velmora::model::OptionsPreset{velmora::model::Round2{}} : velmora::model::OptionsPreset{velmora::model::Round1{}});
    options.max_tick_count = TICKS;
    return options;
}

// One `QuickStartPlayer` per seat. The count may not exceed the players in the game state; the
// last test shows a larger count panics.
tarnwick::processor::PlayerSlots<Model> quick_start(std::size_t count) {
    tarnwick::processor::PlayerSlots<Model> slots;
    for (std::size_t i = 0; i < count; ++i) {
        slots.push_back(std::make_unique<velmora::quickstart_player::QuickStartPlayer<Model>>());
    }
    return slots;
}

// Idle seats for replays, so that every action comes from the log rather than from a player.
tarnwick::processor::PlayerSlots<Model> empty(std::size_t count) {
    tarnwick::processor::PlayerSlots<Model> slots;
    for (std::size_t i = 0; i < count; ++i) slots.push_back(std::make_unique<tarnwick::player::EmptyPlayer<Model>>());
    return slots;
}

// A match of quick-start players written live to a game-log file, with its
// states, events and the log's size after each tick.
struct Recorded {
    // Holds the starting state first and then one state per tick. There is always one more state
    // than event list, which is why replays compare `states[tick + 1]`.
    std::vector<Model> states;
    std::vector<std::vector<Event>> events;
    // Entry `i` is the log's byte length once tick `i + 1` is written. `size[9]` is therefore the
    // length after ten whole ticks.
    std::vector<std::uintmax_t> size_after_tick;
    // Empty until the processor calls its results handler when the match ends.
    std::optional<Results> results;
};

Recorded play_and_record(const std::filesystem::path& log, std::size_t players, bool fog) {
    Recorded recorded;
    // The seed 2024 later shows up in the recorded results, but not in the replayed ones.
    Processor processor(2024, short_round(fog), quick_start(players));
    auto writer =
        tarnwick::save_replay_tick_handler<Model>(kimbly::platform::create_live_file(*test_support::save_of(log), 8192));
    // This first call has no events and writes the starting state, so the log opens with what
    // `states[0]` holds.
    writer(nullptr, processor.strategy().game());
    recorded.states.push_back(processor.strategy().game());
    // The writer is captured by copy and the lambda is `mutable`, so the handler owns a writer it
    // may call non-const. `recorded` is captured by reference so the lists fill in place.
    processor.set_tick_handler([&, writer](const std::vector<Event>* events, const Model& state) mutable {
        writer(events, state);
        recorded.states.push_back(state);
        // Inside the tick loop the handler is given events for every tick, and they are copied
        // out.
        recorded.events.push_back(*events);
        // Flushed per tick: the file already holds the whole tick.
        recorded.size_after_tick.push_back(std::filesystem::file_size(log));
    });
    // Runs once at the end; without it `results` stays empty and the replay test fails its
    // `has_value` check.
    processor.set_results_handler([&](Results full) { recorded.results = std::move(full); });
    while (!processor.strategy().finished()) processor.process_tick(nullptr);
    return recorded;
}

// The copy overwrites any earlier cut at the same path, so one scratch file serves every case. The
// copy is then shortened to `length` bytes.
std::filesystem::path cut_copy(const std::filesystem::path& log, std::uintmax_t length,
                               const std::filesystem::path& into) {
    std::filesystem::copy_file(log, into, std::filesystem::copy_options::overwrite_existing);
    std::filesystem::resize_file(into, length);
    return into;
}

// Runs two matches, one with 2 players and no fog and one with 4 players and fog, each in its own
// scratch folder.
TEST(RealGameLog, RepeatReplaysTheRecordedMatch) {
    struct Case {
        std::size_t players;
        bool fog;
    };
    for (const auto& c : std::vector<Case>{{2, false}, {4, true}}) {
        const test_support::ScratchFolder scratch("match_test_");
        const auto log = scratch / "game.log";
        auto recorded = play_and_record(log, c.players, c.fog);
        // Exactly `TICKS` ticks shows the match ended at the tick cap.
        ASSERT_EQ(recorded.events.size(), TICKS);
        ASSERT_TRUE(recorded.results.has_value());

        // Idle players this time: the log alone decides what happens.
        auto processor = Processor::repeat(std::make_unique<tarnwick::FileSource>(test_support::reader_of(log)), empty(c.players));
        std::optional<Results> results;
        processor.set_results_handler([&](Results full) { results = std::move(full); });
        // Before any tick, the repeated processor already holds the logged starting state.
        ASSERT_EQ(processor.strategy().game(), recorded.states[0]);
        for (std::size_t tick = 0; tick < TICKS; ++tick) {
            ASSERT_FALSE(processor.strategy().finished()) << tick;
            // `process_tick` returns the tick's events, which must match the recorded list for
            // that tick.
            EXPECT_EQ(processor.process_tick(nullptr), recorded.events[tick]) << tick;
            ASSERT_EQ(processor.strategy().game(), recorded.states[tick + 1]) << "tick " << tick + 1;
        }
        EXPECT_TRUE(processor.strategy().finished());
        ASSERT_TRUE(results.has_value());
        EXPECT_EQ(results->results, recorded.results->results);
        // The replay reports no seed, while the live match reports the seed it was built with.
        EXPECT_EQ(results->seed, std::nullopt);
        EXPECT_EQ(recorded.results->seed, std::optional<std::uint64_t>(2024));
    }
}

// Replays shortened logs. A cut that falls exactly after a whole tick should end the match. A cut
// inside a tick should panic when that tick is read.
TEST(RealGameLog, CutLogEndsCleanlyOnlyAfterAWholeTick) {
    const test_support::ScratchFolder scratch("match_test_");
    const auto log = scratch / "game.log";
    auto recorded = play_and_record(log, 2, false);
    const auto& size = recorded.size_after_tick;

    struct Case {
        std::uintmax_t length;
        std::size_t whole_ticks;
        bool cut_inside;
    };
    // Three cuts. `size[9]` is the end of tick 10, so the replay finishes after 10 ticks. `size[9]
    // + 2` leaves 2 bytes of tick 11, so ticks 1–10 replay and tick 11 panics. The length of the
    // final tick's log minus 1 drops one byte of tick 25, so 24 ticks replay and the last one
    // panics.
    const std::vector<Case> cases{
        {size[9], 10, false},
        {size[9] + 2, 10, true},
        {size[TICKS - 1] - 1, TICKS - 1, true},
    };
    for (const auto& c : cases) {
        auto processor = Processor::repeat(
            std::make_unique<tarnwick::FileSource>(test_support::reader_of(cut_copy(log, c.length, scratch / "cut.log"))),
            empty(2));
        for (std::size_t tick = 0; tick < c.whole_ticks; ++tick) {
            ASSERT_FALSE(processor.strategy().finished()) << c.length;
            processor.process_tick(nullptr);
        }
        // After the whole ticks, the state must match the recorded state at that same index.
        EXPECT_EQ(processor.strategy().game(), recorded.states[c.whole_ticks]) << c.length;
        if (c.cut_inside) {
            ASSERT_FALSE(processor.strategy().finished()) << c.length;
            // `rfind(prefix, 0) == 0` holds only when the panic message starts with the read-error
            // prefix.
            EXPECT_EQ(panic_message([&] { processor.process_tick(nullptr); }).rfind("Failed to read game log: ", 0), 0u)
                << c.length;
        } else {
            // A cut on a tick boundary reads as the end of the log, not as an error.
            EXPECT_TRUE(processor.strategy().finished()) << c.length;
        }
    }
}

// Two processors built with the same seed, options and players must give equal events for 5 ticks
// and then equal states.
TEST(RealGameMatch, SeedFixesTheMatchAndStatesMustSeatEveryPlayer) {
    Processor first(99, short_round(false), quick_start(2));
    Processor second(99, short_round(false), quick_start(2));
    for (int tick = 0; tick < 5; ++tick) {
        EXPECT_EQ(first.process_tick(nullptr), second.process_tick(nullptr));
    }
    EXPECT_EQ(first.strategy().game(), second.strategy().game());

    // A copy of a 2-player state given 3 player slots must panic at construction with this exact
    // message.
    Model two_players = first.strategy().game();
    EXPECT_EQ(panic_message([&] { Processor(1, two_players, quick_start(3)); }),
              "The game state has 2 players, fewer than the 3 players of the match");
}

}  // namespace

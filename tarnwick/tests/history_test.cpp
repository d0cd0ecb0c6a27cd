/*
 * Tests a match history and its game logs. HistoryEntries stores each state as a whole value or a
 * delta, HistorySnapshot rebuilds a tick from the nearest whole entry, and History ties these to
 * playback time, events, renderer data, players' debug data, saving, and loading a log on a reader
 * thread; GameLogCheck reads a log to report where it breaks. Board has its own kimbly::Diff whose
 * deltas fit only the state they came from, and Trail records each renderer update, so a wrong
 * rebuild shows as a wrong value. play pushes ticks through the tick handler and keeps the
 * expected states, events and trails.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <kimbly/diff.hpp>
#include <kimbly/panic.hpp>
#include <pakko/describe.hpp>
#include <pakko/memory_io.hpp>
#include <pakko/pakko.hpp>

#include "live_threads.hpp"
#include "tarnwick/app/history/history.hpp"
#include "tarnwick/app/history/log_check.hpp"
#include "test_support/files.hpp"
#include "test_support/fake_clock.hpp"
#include "test_support/panic_message.hpp"
#include "test_support/scratch_folder.hpp"
#include "test_support/waits.hpp"

using test_support::panic_message;

namespace board {

using usize = std::uint64_t;

// A state whose deltas only make sense on the state they were taken from:
// applying one to another state leaves stale cells behind, which shows
// a snapshot rebuilt from the wrong starting point.
struct Board {
    usize tick = 0;
    std::map<std::int32_t, std::int32_t> cells;
    bool operator==(const Board&) const = default;
};
// Lists Board's fields for pakko by name and member pointer, which is what pakko::to_bytes and
// pakko::read use below to encode and decode a Board.
constexpr auto pakko_describe(pakko::Tag<Board>) {
    return pakko::record<Board>("Board", pakko::no_doc(), pakko::field("tick", &Board::tick),
                                pakko::field("cells", &Board::cells));
}

// tick is the newer state's tick, set holds cells new or changed in it, removed lists cells it no
// longer has; unchanged cells are absent.
struct BoardDelta {
    usize tick = 0;
    std::map<std::int32_t, std::int32_t> set;
    std::vector<std::int32_t> removed;
    bool operator==(const BoardDelta&) const = default;
};
constexpr auto pakko_describe(pakko::Tag<BoardDelta>) {
    return pakko::record<BoardDelta>("BoardDelta", pakko::no_doc(), pakko::field("tick", &BoardDelta::tick),
                                     pakko::field("set", &BoardDelta::set),
                                     pakko::field("removed", &BoardDelta::removed));
}

struct Mark {
    std::int32_t cell = 0;
    bool operator==(const Mark&) const = default;
};
constexpr auto pakko_describe(pakko::Tag<Mark>) {
    return pakko::record<Mark>("Mark", pakko::no_doc(), pakko::field("cell", &Mark::cell));
}

struct Drawing {
    std::string text;
    bool operator==(const Drawing&) const = default;
};
constexpr auto pakko_describe(pakko::Tag<Drawing>) {
    return pakko::record<Drawing>("Drawing", pakko::no_doc(), pakko::field("text", &Drawing::text));
}

// The renderer's stand-in: one line per update it was given, so that the
// arguments of every update show in the stored data.
struct Trail {
    std::vector<std::string> lines;
    bool operator==(const Trail&) const = default;
};
constexpr auto pakko_describe(pakko::Tag<Trail>) {
    return pakko::record<Trail>("Trail", pakko::no_doc(), pakko::field("lines", &Trail::lines));
}
// Trail is marked FullCopy for kimbly, while Board gets its own delta through the Diff
// specialization below.
constexpr kimbly::DeltaKind kimbly_delta(pakko::Tag<Trail>) { return kimbly::DeltaKind::FullCopy; }

// Counts Diff<Board>::update calls, so a test can zero it and read how many deltas an operation
// applied.
inline int board_updates = 0;

}  // namespace board

template <>
struct kimbly::Diff<board::Board> {
    using Delta = board::BoardDelta;
    // Example: older {1:1, 2:2} and newer {2:5, 3:3} give set {2:5, 3:3} and removed {1}. Cells
    // equal in both are left out, which is why the delta fits only the state it was taken from.
    static Delta diff(const board::Board& older, const board::Board& newer) {
        Delta delta{newer.tick, {}, {}};
        for (const auto& [cell, value] : newer.cells) {
            auto it = older.cells.find(cell);
            if (it == older.cells.end() || it->second != value) delta.set[cell] = value;
        }
        for (const auto& [cell, value] : older.cells) {
            if (!newer.cells.contains(cell)) delta.removed.push_back(cell);
        }
        return delta;
    }
    // Applies set before removed, and bumps the counter once per delta whatever its size.
    static void update(board::Board& board, const Delta& delta) {
        ++board::board_updates;
        board.tick = delta.tick;
        for (const auto& [cell, value] : delta.set) board.cells[cell] = value;
        for (auto cell : delta.removed) board.cells.erase(cell);
    }
};

// Lets the tarnwick templates take Mark as Board's event type and Drawing as its debug data.
template <>
struct tarnwick::GameTraits<board::Board> {
    using Event = board::Mark;
    using DebugData = board::Drawing;
};

template <>
struct tarnwick::app::history::RendererExtraDataTraits<board::Trail> {
    // create starts with "new <tick>"; update appends "<previous tick>-><next tick> with <event
    // count>", so a Trail lists every update it got, in order.
    static board::Trail create(const board::Board& state) { return {{"new " + std::to_string(state.tick)}}; }
    static void update(board::Trail& trail, const std::vector<board::Mark>& events, const board::Board& previous,
                       const board::Board& next) {
        trail.lines.push_back(std::to_string(previous.tick) + "->" + std::to_string(next.tick) + " with " +
                              std::to_string(events.size()));
    }
};

namespace {

namespace history = tarnwick::app::history;
using board::Board;
using board::Mark;
using board::Trail;
using History = history::History<Board, Trail>;
using DrawingCommand = tarnwick::debug::DebugCommand<board::Drawing>;
using PlayerData = history::PlayerDebugData<board::Drawing>;
using Cells = std::map<std::int32_t, std::int32_t>;

// ---------------------------------------------------------------------------
// Whole values or deltas

struct EntryStep {
    // next holds the cells pushed at the following tick, full whether that entry must be whole,
    // total the expected size_total after it.
    Cells next;
    bool full;
    std::uint64_t total;
};

struct EntryRuleCase {
    std::string name;
    Cells first;
    std::vector<EntryStep> steps;
};

// Measured sizes: a board is 16 + 8 per cell; a delta 24 + 8 per set cell +
// 4 per removed cell.
TEST(HistoryEntries, StoresAWholeValueOnlyWhenCheaperThanTheDeltasSinceTheLastOne) {
    // With the measured sizes four cells cost 48 whole. Case one: a one-cell change is a 32-byte
    // delta, total 32; the next would bring the total to 64, above 48, so a whole value is stored
    // and the total drops to 0; the third is a delta again. Case two removes two cells: a 32-byte
    // delta against a 32-byte board, and on a tie the delta stays. Case three keeps one of ten
    // cells: a 60-byte delta against a 24-byte board.
    const Cells four{{1, 1}, {2, 2}, {3, 3}, {4, 4}};
    Cells ten;
    for (std::int32_t cell = 0; cell < 10; ++cell) ten[cell] = cell;
    const std::vector<EntryRuleCase> cases = {
        {"small changes add up until a whole value is cheaper",
         four,
         {{{{1, 9}, {2, 2}, {3, 3}, {4, 4}}, false, 32},
          {{{1, 9}, {2, 9}, {3, 3}, {4, 4}}, true, 0},
          {{{1, 9}, {2, 9}, {3, 9}, {4, 4}}, false, 32}}},
        {"equal sizes store the delta", four, {{{{1, 1}, {2, 2}}, false, 32}}},
        {"a large delta stores a whole value at once", ten, {{{{0, 0}}, true, 0}}},
    };
    for (const auto& c : cases) {
        // The initial board becomes a whole entry, as checked after each case.
        history::HistoryEntries<Board> entries(Board{0, c.first});
        std::uint64_t tick = 0;
        for (const auto& step : c.steps) {
            entries.push(Board{++tick, step.next});
            const auto& entry = entries.entries().back();
            EXPECT_EQ(std::holds_alternative<history::FullEntry<Board>>(entry), step.full) << c.name << " " << tick;
            EXPECT_EQ(entries.size_total(), step.total) << c.name << " " << tick;
            // last() is the newest state whether its entry is whole or a delta.
            EXPECT_EQ(entries.last(), (Board{tick, step.next})) << c.name;
        }
        EXPECT_TRUE(std::holds_alternative<history::FullEntry<Board>>(entries.entries().front())) << c.name;
    }
}

// ---------------------------------------------------------------------------
// Snapshots

// State k holds cells 1..k; entries 0 and 3 are whole.
std::vector<Board> counting_states(std::int32_t count) {
    std::vector<Board> states;
    Board board;
    for (std::int32_t k = 0; k < count; ++k) {
        if (k > 0) board.cells[k] = k;
        board.tick = static_cast<board::usize>(k);
        states.push_back(board);
    }
    return states;
}

// Entry k is whole when k is listed in full, otherwise the diff from state k - 1; callers list 0,
// since entry 0 has no state before it.
std::vector<history::HistoryEntry<Board>> entries_with_full_at(const std::vector<Board>& states,
                                                               const std::vector<std::size_t>& full) {
    std::vector<history::HistoryEntry<Board>> entries;
    for (std::size_t k = 0; k < states.size(); ++k) {
        if (std::find(full.begin(), full.end(), k) != full.end()) {
            entries.push_back(history::FullEntry<Board>{states[k]});
        } else {
            entries.push_back(history::DeltaEntry<Board>{kimbly::diff(states[k - 1], states[k])});
        }
    }
    return entries;
}

struct SnapshotMove {
    std::size_t from;
    std::size_t to;
    int updates;  // deltas applied by the move
};

// From 2 to 5 the whole entry 3 is taken as is and deltas 4 and 5 are applied: 2. From 5 back to 4
// the rebuild starts at entry 3 and applies one delta. From 6 to 2 the nearest whole entry at or
// before 2 is 0, then deltas 1 and 2. From 0 to 6 it jumps to entry 3 rather than applying six
// deltas, then applies 4, 5 and 6: 3. Moving onto a whole entry, as 4 to 3, applies none.
TEST(HistorySnapshot, RebuildsFromTheNearestWholeEntryOnlyWhenItMustGoBack) {
    const auto states = counting_states(7);
    const auto entries = entries_with_full_at(states, {0, 3});
    const std::vector<SnapshotMove> moves = {
        {0, 1, 1},  // forward by one applies one entry
        {1, 2, 1}, {2, 2, 0},
        {2, 5, 2},  // passes the whole entry 3 by taking its value
        {5, 4, 1},  // back: from entry 3
        {6, 2, 2},  // back before a whole entry: from entry 0
        {0, 6, 3},  // from before the last whole entry: jumps to it
        {4, 3, 0},
    };
    for (const auto& move : moves) {
        // The snapshot starts at index 0 with the first state; its value is reached through a
        // pointer-like handle, so held below keeps the value the first move produced.
        history::HistorySnapshot<Board> snapshot{states[0], 0};
        snapshot.go_to(move.from, entries);
        // A value handed out (to a frame, to the match thread) stays as it was.
        const auto held = snapshot.value;
        // Zeroed after the first move so that only the move under test is counted.
        board::board_updates = 0;
        snapshot.go_to(move.to, entries);
        EXPECT_EQ(*snapshot.value, states[move.to]) << move.from << " -> " << move.to;
        // held still equals the state it was taken at, so go_to must leave a value already handed
        // out untouched.
        EXPECT_EQ(*held, states[move.from]) << move.from << " -> " << move.to;
        EXPECT_EQ(snapshot.index, move.to);
        EXPECT_EQ(board::board_updates, move.updates) << move.from << " -> " << move.to;
    }
}

// Entry 0 is replaced by an empty delta, leaving no whole entry at or before index 2, so the
// rebuild has nowhere to start.
TEST(HistorySnapshot, StopsWithoutAWholeEntryAtOrBeforeTheIndex) {
    const auto states = counting_states(3);
    auto entries = entries_with_full_at(states, {0});
    entries[0] = history::DeltaEntry<Board>{kimbly::diff(states[0], states[0])};
    history::HistorySnapshot<Board> snapshot{states[0], 0};
    EXPECT_EQ(panic_message([&] { snapshot.go_to(2, entries); }), "Didn't find full entry in history");
}

// ---------------------------------------------------------------------------
// The history of a match

// Tick k sets cell k and drops cell k - 3; its events mark cells k and 100 + k.
struct PlayedHistory {
    // states[k] and trails[k] hold tick k, tick 0 being the empty board; events[k - 1] holds tick
    // k's events.
    std::vector<Board> states;
    std::vector<std::vector<Mark>> events;
    std::vector<Trail> trails;
};

// For tick 4, cell 4 becomes 16 and cell 1 is dropped, with events {4} and {104}; for ticks up to
// 3 the dropped cell does not exist, so nothing is removed. The expected trail line mirrors
// RendererExtraDataTraits::update with two events per tick. All ticks go through one tick handler
// taken once.
PlayedHistory play(History& history, std::int32_t ticks) {
    PlayedHistory match;
    match.states.push_back(Board{});
    match.trails.push_back(Trail{{"new 0"}});
    auto push = history.tick_handler();
    for (std::int32_t k = 1; k <= ticks; ++k) {
        Board next = match.states.back();
        next.tick = static_cast<board::usize>(k);
        next.cells[k] = k * k;
        next.cells.erase(k - 3);
        std::vector<Mark> events = {{k}, {100 + k}};
        Trail trail = match.trails.back();
        trail.lines.push_back(std::to_string(k - 1) + "->" + std::to_string(k) + " with 2");
        push(next, events);
        match.states.push_back(next);
        match.events.push_back(events);
        match.trails.push_back(trail);
    }
    return match;
}

// Ticks first to last, both included; tick t's events sit at index t - 1.
std::vector<Mark> events_of_ticks(const PlayedHistory& match, std::size_t first, std::size_t last) {
    std::vector<Mark> events;
    for (std::size_t tick = first; tick <= last; ++tick) {
        events.insert(events.end(), match.events[tick - 1].begin(), match.events[tick - 1].end());
    }
    return events;
}

// Tick 0 has neither a previous tick nor events; any later tick must show the tick before it as
// previous, along with its own events.
void expect_shows(const History& history, const PlayedHistory& match, std::size_t tick, const std::string& where) {
    auto state = history.current_state();
    EXPECT_EQ(state.game, match.states[tick]) << where;
    EXPECT_EQ(state.renderer_data, match.trails[tick]) << where;
    if (tick == 0) {
        EXPECT_FALSE(state.previous.has_value()) << where;
        EXPECT_TRUE(state.events.empty()) << where;
    } else {
        ASSERT_TRUE(state.previous.has_value()) << where;
        EXPECT_EQ(state.previous->game, match.states[tick - 1]) << where;
        EXPECT_EQ(state.previous->renderer_data, match.trails[tick - 1]) << where;
        EXPECT_EQ(state.events, match.events[tick - 1]) << where;
    }
}

// Whatever the time, a history holding only the initial state shows tick 0 with t at 1, returns no
// events and stores one state.
TEST(History, AFreshHistoryShowsTickZeroWithNoPreviousTick) {
    for (double time : {0.0, 0.5, 7.0}) {
        History history(Board{});
        EXPECT_TRUE(history.go_to(time, true).empty());
        auto state = history.current_state();
        EXPECT_EQ(state.game, Board{});
        EXPECT_EQ(state.renderer_data, (Trail{{"new 0"}}));
        EXPECT_FALSE(state.previous.has_value());
        EXPECT_EQ(state.t, 1.0) << time;
        EXPECT_EQ(history.stored_states(), 1u);
    }
}

struct PositionCase {
    double time;
    std::size_t tick;
    double t;
};

// The tick shown is the ceiling of the time, and t is how far the time lies past the tick before:
// 2.25 shows tick 3 with t 0.25, while 3.0 shows tick 3 with t 1. Times past tick 12, and NaN,
// show tick 12 with t 1.
TEST(History, ShowsTheTickAtTheCeilingOfThePlaybackTimeClampedToTheNewest) {
    const std::vector<PositionCase> cases = {
        {0.0, 0, 1.0},  {2.25, 3, 0.25}, {3.0, 3, 1.0},
        {12.0, 12, 1.0}, {40.5, 12, 1.0},  // beyond the stored ticks
        {std::numeric_limits<double>::quiet_NaN(), 12, 1.0},
    };
    for (const auto& c : cases) {
        History history(Board{});
        auto match = play(history, 12);
        EXPECT_EQ(history.stored_states(), 13u);
        history.go_to(c.time, false);
        expect_shows(history, match, c.tick, std::to_string(c.time));
        EXPECT_DOUBLE_EQ(history.current_state().t, c.t) << c.time;
    }
}

// Stepping forward to 10 and then back to 3, 1 and 0 forces rebuilds of both the tick shown and
// its previous tick; 11.5 rounds up to 12.
TEST(History, GoingBackRebuildsTheTickAndTheOneBefore) {
    History history(Board{});
    auto match = play(history, 12);
    for (std::size_t tick = 0; tick <= 10; ++tick) history.go_to(static_cast<double>(tick), true);
    expect_shows(history, match, 10, "at 10");
    // Going back returns no events even when they are asked for.
    EXPECT_TRUE(history.go_to(3.0, true).empty());
    expect_shows(history, match, 3, "back at 3");
    history.go_to(1.0, false);
    expect_shows(history, match, 1, "back at 1");
    history.go_to(0.0, false);
    expect_shows(history, match, 0, "back at 0");
    history.go_to(11.5, false);
    expect_shows(history, match, 12, "forward again");
}

struct EventsCase {
    double from;
    double to;
    bool want;
    std::size_t first_tick;  // 0: none
    std::size_t last_tick;
};

// Events come only when asked for and only when moving forward, covering each tick after the one
// shown up to the new one. From 3 to 4.5 the ceiling 5 gives ticks 4 and 5; from 9 to 40 the time
// clamps to 12, giving ticks 10 to 12. Staying put, going back or not asking gives none.
TEST(History, ReturnsTheEventsOfTheTicksPassedOverGoingForward) {
    const std::vector<EventsCase> cases = {
        {3, 5, true, 4, 5},  {3, 5, false, 0, 0}, {5, 3, true, 0, 0},  {3, 3, true, 0, 0},
        {0, 1, true, 1, 1},  {3, 4.5, true, 4, 5}, {9, 40, true, 10, 12},
    };
    for (const auto& c : cases) {
        History history(Board{});
        auto match = play(history, 12);
        history.go_to(c.from, false);
        auto events = history.go_to(c.to, c.want);
        auto expected = c.first_tick ? events_of_ticks(match, c.first_tick, c.last_tick) : std::vector<Mark>{};
        EXPECT_EQ(events, expected) << c.from << " -> " << c.to << " " << c.want;
    }
}

// By the entry sizes above, once the board holds three cells a whole value costs 40 bytes and each
// tick's delta, one cell set and one removed, costs 36, so the second delta after a whole entry
// already costs more and whole entries keep appearing. The order jumps back and forth so that
// rebuilds start from different whole entries.
TEST(History, StoresWholeStatesAmongTheDeltasAndStillRebuildsEveryTick) {
    History history(Board{});
    auto match = play(history, 30);
    // Ticks that shrink the board make the deltas add up quickly.
    std::vector<std::size_t> order = {30, 0, 17, 16, 29, 1, 2, 25, 8};
    for (auto tick : order) {
        history.go_to(static_cast<double>(tick), false);
        expect_shows(history, match, tick, "tick " + std::to_string(tick));
    }
}

// ---------------------------------------------------------------------------
// Players' debug data

DrawingCommand add(std::string text) { return DrawingCommand{tarnwick::debug::Add<board::Drawing>{{std::move(text)}}}; }
DrawingCommand clear() { return DrawingCommand{tarnwick::debug::Clear{}}; }
DrawingCommand auto_flush(bool enable) { return DrawingCommand{tarnwick::debug::SetAutoFlush{enable}}; }
DrawingCommand flush() { return DrawingCommand{tarnwick::debug::Flush{}}; }

// Wraps each text in a Drawing, for comparison with the pending and shown lists.
std::vector<board::Drawing> drawings(std::vector<std::string> texts) {
    std::vector<board::Drawing> result;
    for (auto& text : texts) result.push_back({std::move(text)});
    return result;
}

// pending, shown, clear and flushed are the PlayerDebugData fields expected after the commands
// run, in order, on a fresh record.
struct CommandCase {
    std::string name;
    std::vector<DrawingCommand> commands;
    std::vector<std::string> pending;
    std::vector<std::string> shown;
    bool clear;
    bool flushed;
};

// A fresh record has auto-flush on, so each add shows at once. With it off, adds wait in pending
// until a flush; a clear then only sets the clear flag, and the next flush shows just the items
// added after it. In "clear without auto-flush waits for the flush", "a" stays shown, "b" waits
// and clear is true. Turning auto-flush back on flushes whatever waits.
TEST(PlayerDebugData, AppliesCommandsWithAndWithoutAutoFlush) {
    const std::vector<CommandCase> cases = {
        {"a fresh record flushes every command", {add("a"), add("b")}, {}, {"a", "b"}, false, true},
        {"without auto-flush items wait", {auto_flush(false), add("a"), add("b")}, {"a", "b"}, {}, false, false},
        {"flush shows the waiting items", {auto_flush(false), add("a"), flush(), add("b")}, {"b"}, {"a"}, false, true},
        {"clear with auto-flush empties at once", {add("a"), clear()}, {}, {}, false, true},
        {"clear without auto-flush waits for the flush",
         {add("a"), auto_flush(false), clear(), add("b")},
         {"b"},
         {"a"},
         true,
         true},
        {"the flush after a clear shows only later items",
         {add("a"), auto_flush(false), clear(), add("b"), flush()},
         {},
         {"b"},
         false,
         true},
        {"clear drops the waiting items", {auto_flush(false), add("a"), clear(), flush()}, {}, {}, false, true},
        {"switching auto-flush back on flushes", {auto_flush(false), add("a"), auto_flush(true)}, {}, {"a"}, false,
         true},
    };
    for (const auto& c : cases) {
        PlayerData data;
        for (const auto& command : c.commands) data.apply(command);
        EXPECT_EQ(data.pending, drawings(c.pending)) << c.name;
        EXPECT_EQ(data.shown, drawings(c.shown)) << c.name;
        EXPECT_EQ(data.clear, c.clear) << c.name;
        EXPECT_EQ(data.flushed, c.flushed) << c.name;
    }
}

// The handler takes a player index, whether the command came during a debug update, and the
// command. Commands go to the newest tick: both "tick 0" adds are stored before tick 1 is pushed,
// and they show as tick 1's previous data.
TEST(History, KeepsEachTicksDebugDataAndTheDebugUpdateDataApart) {
    History history(Board{});
    auto command = history.debug_command_handler();
    command(0, false, add("tick 0 of player 0"));
    command(1, false, add("tick 0 of player 1"));
    command(1, true, add("update of player 1"));
    // Pushing tick 1 closes tick 0's records, so the next command belongs to tick 1.
    history.tick_handler()(Board{1, {}}, {});
    command(0, false, add("tick 1 of player 0"));
    history.tick_handler()(Board{2, {}}, {});

    history.go_to(1, false);
    auto state = history.current_state();
    ASSERT_EQ(state.debug_data.size(), 1u);
    EXPECT_EQ(state.debug_data.at(0).shown, drawings({"tick 1 of player 0"}));
    ASSERT_TRUE(state.previous.has_value());
    ASSERT_EQ(state.previous->debug_data.size(), 2u);
    EXPECT_EQ(state.previous->debug_data.at(1).shown, drawings({"tick 0 of player 1"}));
    // Data sent during debug updates stays out of every tick.
    ASSERT_EQ(state.debug_update_data.size(), 1u);
    EXPECT_EQ(state.debug_update_data.at(1).shown, drawings({"update of player 1"}));

    // The setting of a tick does not carry over to the next tick's record.
    command(0, false, auto_flush(false));
    history.tick_handler()(Board{3, {}}, {});
    command(0, false, add("shown at once"));
    history.go_to(2, false);
    // Tick 2's map has one player, whose record holds only the setting.
    EXPECT_EQ(history.current_state().debug_data.size(), 1u);  // tick 2's map: only the setting
    history.go_to(3, false);
    history.go_to(3, false);
    EXPECT_EQ(history.current_state().debug_data.at(0).shown, drawings({"shown at once"}));
}

// In tick 1, player 0 has auto-flush off with "after" still pending, and no player has flushed
// during tick 1, so showing tick 1 repeats tick 0's data. Once player 1 flushes, tick 1's own
// records show: "after" pending and nothing shown.
TEST(History, TheNewestTickKeepsThePreviousDataUntilSomePlayerFlushes) {
    History history(Board{});
    auto command = history.debug_command_handler();
    command(0, false, add("before"));
    history.tick_handler()(Board{1, {}}, {});
    command(0, false, auto_flush(false));
    command(0, false, add("after"));

    history.go_to(1, false);
    auto held = history.current_state();
    EXPECT_EQ(held.debug_data.at(0).shown, drawings({"before"}));
    ASSERT_TRUE(held.previous.has_value());
    EXPECT_EQ(held.previous->debug_data.at(0).shown, drawings({"before"}));

    command(1, false, flush());  // any player's flush ends the hold
    history.go_to(1, false);
    auto current = history.current_state();
    EXPECT_EQ(current.debug_data.at(0).pending, drawings({"after"}));
    EXPECT_TRUE(current.debug_data.at(0).shown.empty());
    EXPECT_EQ(current.previous->debug_data.at(0).shown, drawings({"before"}));
}

// The hold is timed from when the tick is first shown: half a second minus a nanosecond later the
// previous data still shows, and at exactly half a second the tick's own record does.
TEST(History, TheHoldOfThePreviousDataEndsAfterHalfASecond) {
    test_support::FakeClock clock;
    History history(Board{}, clock.source());
    auto command = history.debug_command_handler();
    command(0, false, add("before"));
    history.tick_handler()(Board{1, {}}, {});
    command(0, false, auto_flush(false));
    command(0, false, add("after"));
    // Time before the tick is shown does not count.
    clock.advance(std::chrono::seconds(1));
    history.go_to(1, false);
    clock.advance(std::chrono::milliseconds(500) - std::chrono::nanoseconds(1));
    history.go_to(1, false);
    EXPECT_EQ(history.current_state().debug_data.at(0).shown, drawings({"before"}));
    clock.advance(std::chrono::nanoseconds(1));
    history.go_to(1, false);
    EXPECT_EQ(history.current_state().debug_data.at(0).pending, drawings({"after"}));
}

// ---------------------------------------------------------------------------
// Game logs

std::vector<std::byte> saved(const History& history) {
    std::vector<std::byte> bytes;
    pakko::VecWriter writer(bytes);
    EXPECT_EQ(history.save(writer), std::nullopt);
    return bytes;
}

// Reads a log in its plain form: the first state, then events and delta per tick.
PlayedHistory read_log(const std::vector<std::byte>& bytes) {
    pakko::MemoryReader reader(bytes);
    PlayedHistory match;
    match.states.push_back(pakko::read<Board>(reader));
    // Reads tick records until no byte remains, applying each delta to the state before it.
    while (reader.remaining() > 0) {
        match.events.push_back(pakko::read<std::vector<Mark>>(reader));
        Board next = match.states.back();
        kimbly::update(next, pakko::read<board::BoardDelta>(reader));
        match.states.push_back(next);
    }
    return match;
}

// The log holds each tick as a delta from the tick before, even where the history stored a whole
// state, since read_log rebuilds all thirty ticks from deltas alone. With no ticks the log is
// exactly the serialized empty board.
TEST(HistorySave, WritesEveryTickAsADeltaFromTheTickBefore) {
    for (std::int32_t ticks : {0, 1, 30}) {
        History history(Board{});
        auto match = play(history, ticks);
        auto bytes = saved(history);
        auto read = read_log(bytes);
        EXPECT_EQ(read.states, match.states) << ticks;
        EXPECT_EQ(read.events, match.events) << ticks;
        if (ticks == 0) {
            EXPECT_EQ(bytes, pakko::to_bytes(Board{}));
        }
    }
}

class FailingWriter final : public pakko::Writer {
public:
    // room is the number of bytes left; a write larger than what remains throws, otherwise it uses
    // up its size.
    explicit FailingWriter(std::size_t room) : room_(room) {}
    void write_all(std::span<const std::byte> bytes) override {
        if (bytes.size() > room_) throw pakko::IoError(pakko::ErrorKind::Os, "No space left on device");
        room_ -= bytes.size();
    }
    void flush() override {}

private:
    std::size_t room_;
};

// With room 0 the very first write fails; with 20 and 100 a later one does, the whole log needing
// more. save returns the error instead of throwing, and the history still takes a sixth tick,
// giving 7 stored states.
TEST(HistorySave, ReturnsTheFirstWriteErrorAndLeavesTheHistoryUsable) {
    History history(Board{});
    play(history, 5);
    for (std::size_t room : {0, 20, 100}) {
        FailingWriter writer(room);
        auto error = history.save(writer);
        ASSERT_TRUE(error.has_value()) << room;
        EXPECT_EQ(std::string(error->what()), "No space left on device");
    }
    history.tick_handler()(Board{6, {}}, {});
    EXPECT_EQ(history.stored_states(), 7u);
}

// A name of its own for a file that a test may make or leave missing.
class TempFile {
public:
    // The path is game.log inside a fresh scratch folder; no file exists there until write is
    // called.
    const std::filesystem::path& path() const { return path_; }
    void write(const std::vector<std::byte>& bytes) const {
        std::ofstream out(path_, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

private:
    // Declared before path_, which is built from it.
    test_support::ScratchFolder folder_{"history_test_"};
    std::filesystem::path path_ = folder_ / "game.log";
};

// Four cuts: the whole log gives 40 ticks; tick_39_end, the log without tick 40's events and
// delta, ends exactly after tick 39; one byte short cuts inside tick 40, leaving 39; the initial
// board alone gives 0. load returns showing tick 0 while a reader thread goes on filling the
// history.
TEST(HistoryLoad, ReadsTheLogIntoTheHistoryWhileItIsShown) {
    History live(Board{});
    auto match = play(live, 40);
    auto bytes = saved(live);
    // Cut inside the last tick record, exactly after one, and not at all.
    const std::size_t tick_39_end = bytes.size() - pakko::to_bytes(match.events[39]).size() -
                                    pakko::to_bytes(kimbly::diff(match.states[39], match.states[40])).size();
    struct Cut {
        std::size_t size;
        std::size_t ticks;
    };
    for (const auto& cut : {Cut{bytes.size(), 40}, Cut{tick_39_end, 39}, Cut{bytes.size() - 1, 39},
                            Cut{pakko::to_bytes(Board{}).size(), 0}}) {
        TempFile file;
        file.write(std::vector<std::byte>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut.size)));
        // Counted before load, so the reader thread shows as one above this count until it ends.
        const std::size_t baseline = live_threads::count();
        auto loaded = History::load(file.path());
        expect_shows(loaded, match, 0, "just loaded");
        // The reader ends by itself at the end of the file or at the cut.
        ASSERT_TRUE(live_threads::back_to(baseline)) << cut.size;
        EXPECT_FALSE(loaded.loading()) << cut.size;
        EXPECT_EQ(loaded.stored_states(), cut.ticks + 1) << cut.size;
        for (std::size_t tick = 0; tick <= cut.ticks; ++tick) {
            loaded.go_to(static_cast<double>(tick), false);
            expect_shows(loaded, match, tick, "loaded tick " + std::to_string(tick));
        }
    }
}

// A game log of `ticks` ticks, each setting one cell, written straight.
std::vector<std::byte> log_of(std::size_t ticks) {
    std::vector<std::byte> bytes;
    pakko::VecWriter out(bytes);
    pakko::write(out, Board{});
    for (std::size_t tick = 1; tick <= ticks; ++tick) {
        pakko::write(out, std::vector<Mark>{});
        // Each delta sets cell 0 to the tick number, with no events.
        pakko::write(out, board::BoardDelta{tick, {{0, static_cast<std::int32_t>(tick)}}, {}});
    }
    return bytes;
}

// Leaving each block destroys the history; the thread count returning to its baseline shows its
// reader stopped, first while still reading a long file, then while blocked on a pipe.
TEST(HistoryLoad, DroppingTheHistoryStopsItsReaderWhileItReadsOrWaitsOnTheFile) {
    const std::size_t baseline = live_threads::count();
    {
        // Far more ticks than are read before the drop.
        constexpr std::size_t TICKS = 100'000;
        TempFile file;
        file.write(log_of(TICKS));
        auto loaded = History::load(file.path());
        // Checked right after load, the reader has not yet stored all 100,001 states, so the drop
        // comes mid-read.
        ASSERT_LT(loaded.stored_states(), TICKS + 1);
    }
    EXPECT_TRUE(live_threads::back_to(baseline));
    {
        // A pipe whose writer stays but never writes again: the reader waits.
        TempFile fifo;
        ASSERT_EQ(::mkfifo(fifo.path().c_str(), 0600), 0);
        // Opening with O_RDWR keeps a writer on the pipe, so the open does not block and the
        // reader waits for more data instead of seeing the end after three ticks.
        const int writer = ::open(fifo.path().c_str(), O_RDWR | O_CLOEXEC);
        ASSERT_GE(writer, 0);
        const auto bytes = log_of(3);
        ASSERT_EQ(::write(writer, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        {
            auto loaded = History::load(fifo.path());
            // The reader tells nobody what it has read: the history is asked.
            ASSERT_TRUE(test_support::poll_until([&] { return loaded.stored_states() == 4; }));
            EXPECT_TRUE(loaded.loading()) << "more may come";
        }
        ::close(writer);
    }
    EXPECT_TRUE(live_threads::back_to(baseline));
}

// The check reads the log through only to tell where it cannot be read,
// with a reader of its own of the file the match opened: another file
// renamed into the log's place meanwhile is not the one checked, and the
// match's reader loses nothing to the check. A pipe it leaves alone, since
// every byte it read there would be lost to whoever else reads the log.
TEST(GameLogCheck, TellsWhereALogCannotBeReadAndLeavesAPipeAlone) {
    using Check = tarnwick::app::history::GameLogCheck<Board>;
    // A five-tick log; cut_of keeps its first size bytes.
    const auto bytes = log_of(5);
    const auto cut_of = [&](std::size_t size) {
        return std::vector<std::byte>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
    };
    struct Case {
        const char* name;
        std::size_t opened;                     // the size of the log opened
        std::optional<std::size_t> renamed_in;  // a log put in its place after it was opened
    };
    const Case cases[] = {
        {"whole", bytes.size(), std::nullopt},
        {"cut", bytes.size() - 1, std::nullopt},
        {"whole, a cut one renamed in", bytes.size(), bytes.size() - 1},
        {"cut, a whole one renamed in", bytes.size() - 1, bytes.size()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFile file;
        file.write(cut_of(c.opened));
        // played opens the log before any rename, so it keeps the original file while the path may
        // come to name another.
        kimbly::platform::FileReader played = test_support::reader_of(file.path());
        if (c.renamed_in) {
            TempFile other;
            other.write(cut_of(*c.renamed_in));
            std::filesystem::rename(other.path(), file.path());
        }
        // A reader for the check is derived from played's file; for a regular file one is given.
        auto reader = tarnwick::reader_for_check(played);
        ASSERT_TRUE(reader.has_value());
        Check check(std::move(*reader), "Failed to read game log");
        if (c.opened == bytes.size()) {
            check.stop();
            EXPECT_FALSE(check.failure().has_value());
        } else {
            // The check reads on its own, so the failure is polled for; its message adds the file
            // path in debug format.
            ASSERT_TRUE(test_support::poll_until([&] { return check.failure().has_value(); }));
            EXPECT_EQ(*check.failure(),
                      fmt::format("Failed to read game log: {:?}: failed to fill whole buffer", file.path().string()));
        }
        check.stop();
        std::vector<std::byte> read_by_match(bytes.size() + 1);
        // Asking for one byte more than the whole log returns exactly the opened file's size: the
        // match's reader is still at offset 0 and reads the file it opened, not one renamed in.
        EXPECT_EQ(played.read_some(read_by_match), c.opened) << "the match reads from the start";
    }

    TempFile fifo;
    ASSERT_EQ(::mkfifo(fifo.path().c_str(), 0600), 0);
    const int writer = ::open(fifo.path().c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    ASSERT_EQ(::write(writer, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    // FIONREAD gives the bytes still unread in the pipe; a failing ioctl counts as 0.
    const auto waiting = [writer] {
        int count = 0;
        return ::ioctl(writer, FIONREAD, &count) == 0 ? static_cast<std::size_t>(count) : 0;
    };
    // No reader is offered for a pipe, and the unread byte count then shows nothing was taken from
    // it.
    EXPECT_FALSE(tarnwick::reader_for_check(test_support::reader_of(fifo.path())).has_value());
    EXPECT_EQ(waiting(), bytes.size()) << "every byte is still in the pipe";
    ::close(writer);
}

// Both failures throw from load itself: a missing file, and a first state one byte short.
TEST(HistoryLoad, ThrowsWhenTheFileOrItsFirstStateCannotBeRead) {
    TempFile missing;
    EXPECT_THROW(History::load(missing.path()), pakko::IoError);
    TempFile cut;
    auto first = pakko::to_bytes(Board{3, {{1, 1}}});
    first.pop_back();
    cut.write(first);
    EXPECT_THROW(History::load(cut.path()), pakko::IoError);
}

}  // namespace

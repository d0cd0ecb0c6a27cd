/*
 * Tests GameProcessor as it drives the fake game with scripted players. ScriptedPlayer appends
 * each get_action, each debug_update and its own destruction to a CallLog shared with the test. It
 * can be scripted to throw PlayerError in a chosen tick or in debug_update, and to put points into
 * its action. Match builds the player slots and a processor whose tick and results handlers record
 * their order and the results. The tests then compare the call log, the comments, player_alive and
 * the results to check when failing players are asked and dropped and when results are reported.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "test_support/log_capture.hpp"
#include "fake_game.hpp"
#include "tarnwick/player/simple.hpp"
#include "tarnwick/processor/game_processor.hpp"
#include "test_support/panic_message.hpp"

using test_support::panic_message;

namespace {

using G = fake::Game;
using Processor = tarnwick::processor::GameProcessor<G>;
using tarnwick::player::DebugHandlersOf;
using tarnwick::player::DebugInterfaceOf;
using tarnwick::player::PlayerError;

// What the players saw, in the order it happened.
struct Call {
    // A drop entry carries tick 0 and both flags false. The defaulted operator== lets whole logs
    // be compared, and Google Test uses PrintTo to show a Call in failure messages.
    std::string kind;  // "get_action", "debug_update" or "drop"
    std::size_t index = 0;
    fake::usize view_tick = 0;
    bool has_debug = false;
    bool in_debug_update = false;
    bool operator==(const Call&) const = default;
    friend void PrintTo(const Call& call, std::ostream* out) {
        *out << call.kind << "(" << call.index << ", tick " << call.view_tick << ", debug " << call.has_debug
             << ", in update " << call.in_debug_update << ")";
    }
};
using CallLog = std::shared_ptr<std::vector<Call>>;

class ScriptedPlayer final : public tarnwick::player::Player<G> {
public:
    struct Script {
        // Compared against view.tick + 1 because view ticks start at 0. For example, 5 fails on
        // the view with tick 4, which is the fifth get_action.
        std::optional<fake::usize> fail_in_tick = std::nullopt;  // counted from 1
        bool fail_in_debug_update = false;
        // A nonzero value goes into values[0] of the action. Zero leaves the action default.
        std::int32_t points = 0;
    };

    ScriptedPlayer(std::size_t index, CallLog log, Script script) : index_(index), log_(log), script_(script) {}
    // Logging the drop shows when the processor released the player, relative to the other
    // players' calls.
    ~ScriptedPlayer() override { log_->push_back({"drop", index_, 0, false, false}); }

    fake::Action get_action(const fake::View& view, DebugInterfaceOf<G>* debug) override {
        EXPECT_EQ(view.player_index, index_);
        // The entry is logged before any failure, so a failing call still shows in the log.
        log_->push_back({"get_action", index_, view.tick, debug != nullptr, debug && debug->in_debug_update()});
        if (debug) {
            EXPECT_EQ(debug->player_index(), index_);
        }
        if (script_.fail_in_tick && *script_.fail_in_tick == view.tick + 1) fail();
        fake::Action action;
        if (script_.points != 0) action.values[0] = script_.points;
        return action;
    }

    void debug_update(const fake::View& view, DebugInterfaceOf<G>& debug) override {
        log_->push_back({"debug_update", index_, view.tick, true, debug.in_debug_update()});
        EXPECT_EQ(debug.player_index(), index_);
        if (script_.fail_in_debug_update) fail();
    }

private:
    // The resulting comment reads "Player crashed: IO error: boom <index>", which the tests match.
    [[noreturn]] void fail() {
        throw PlayerError(pakko::IoError(pakko::ErrorKind::Other, "boom " + std::to_string(index_)));
    }

    std::size_t index_;
    CallLog log_;
    Script script_;
};

struct Match {
    CallLog log = std::make_shared<std::vector<Call>>();
    std::vector<tarnwick::FullResults<std::vector<fake::usize>>> results;
    std::vector<std::string> order;  // "tick" and "results" as the handlers ran

    // Slot i gets script i and the shared log. An empty script list gives no players.
    tarnwick::processor::PlayerSlots<G> players(const std::vector<ScriptedPlayer::Script>& scripts) {
        tarnwick::processor::PlayerSlots<G> slots;
        for (std::size_t i = 0; i < scripts.size(); ++i) {
            slots.push_back(std::make_unique<ScriptedPlayer>(i, log, scripts[i]));
        }
        return slots;
    }

    // The handlers capture this, so the Match must outlive every tick of the returned processor.
    // The test at 645 shows that a game already over reports its results as soon as the results
    // handler is set.
    Processor start(const std::vector<ScriptedPlayer::Script>& scripts, fake::usize max_ticks,
                    std::optional<std::uint64_t> seed = 7) {
        Processor processor(seed, fake::Options{max_ticks}, players(scripts));
        // The non-null check shows that this processor hands the tick handler an event list on
        // each tick.
        processor.set_tick_handler([this](const std::vector<fake::Event>* events, const G&) {
            EXPECT_NE(events, nullptr);
            order.push_back("tick");
        });
        processor.set_results_handler([this](tarnwick::FullResults<std::vector<fake::usize>> full) {
            order.push_back("results");
            results.push_back(std::move(full));
        });
        return processor;
    }

    std::vector<Call> calls_of(std::size_t index, const std::string& kind) const {
        std::vector<Call> out;
        for (const auto& call : *log) {
            if (call.index == index && call.kind == kind) out.push_back(call);
        }
        return out;
    }
};

// process_tick asserts that the game is not finished, as the test at 633 shows, so the condition
// is checked before each call.
void play_to_end(Processor& processor, DebugHandlersOf<G>* handlers = nullptr) {
    while (!processor.strategy().finished()) processor.process_tick(handlers);
}

TEST(GameProcessor, SeedPicksTheMatchGenerator) {
    Match match;
    // The fake keeps the generator's first word of the map generation.
    Processor seeded(42, fake::Options{1}, match.players({}));
    // With seed 42 the generator's first draw must match this fixed value.
    EXPECT_EQ(static_cast<std::uint32_t>(seeded.strategy().game().draw), 0xd7b54878u);
    EXPECT_EQ(seeded.seed(), std::optional<std::uint64_t>(42));

    // With no seed, the processor draws one and exposes it through seed(). Replaying that seed
    // must rebuild the same game.
    Processor drawn(std::nullopt, fake::Options{1}, match.players({{}}));
    ASSERT_TRUE(drawn.seed().has_value());
    Processor again(*drawn.seed(), fake::Options{1}, match.players({{}}));
    EXPECT_EQ(again.strategy().game(), drawn.strategy().game());

    std::optional<std::uint64_t> reported;
    drawn.set_results_handler([&](auto full) { reported = full.seed; });
    // With one tick allowed, this call finishes the game, and the results must carry the drawn
    // seed.
    drawn.process_tick(nullptr);
    EXPECT_EQ(reported, drawn.seed());
}

// The views of a tick may be prepared together: what prepares them lives
// while the players answer, and is gone before the turn changes the state.
TEST(GameProcessor, PreparedViewsLastWhileThePlayersAnswer) {
    class Watcher final : public tarnwick::player::Player<G> {
    public:
        explicit Watcher(std::vector<std::optional<fake::usize>>& prepared) : prepared_(prepared) {}
        fake::Action get_action(const fake::View&, DebugInterfaceOf<G>*) override {
            prepared_.push_back(fake::prepared_tick);
            return {};
        }
        void debug_update(const fake::View&, DebugInterfaceOf<G>&) override {}

    private:
        std::vector<std::optional<fake::usize>>& prepared_;
    };
    std::vector<std::optional<fake::usize>> while_asked;
    tarnwick::processor::PlayerSlots<G> slots;
    for (int player = 0; player < 2; ++player) slots.push_back(std::make_unique<Watcher>(while_asked));
    // Two watchers over two ticks are asked with prepared ticks 0, 0, 1 and 1. When the tick
    // handler runs after each turn, nothing is prepared.
    Processor processor(7, fake::Options{2}, std::move(slots));
    std::vector<bool> prepared_after_turn;
    processor.set_tick_handler(
        [&](const std::vector<fake::Event>*, const G&) { prepared_after_turn.push_back(fake::prepared_tick.has_value()); });
    play_to_end(processor);
    EXPECT_EQ(while_asked, (std::vector<std::optional<fake::usize>>{0, 0, 1, 1}));
    EXPECT_EQ(prepared_after_turn, (std::vector<bool>{false, false}));
}

TEST(GameProcessor, ReadyGameStateIsUsedUnchanged) {
    Match match;
    G ready{2, 9, 1234, {5, 6}};
    Processor processor(1, ready, match.players({{}, {}}));
    EXPECT_EQ(processor.strategy().game(), ready);
}

TEST(GameProcessor, GameStateWithFewerPlayersThanSlotsIsRejected) {
    Match match;
    // The state lists one player against two slots, which must abort with this message.
    G ready{0, 9, 0, {0}};
    EXPECT_EQ(panic_message([&] { Processor(1, ready, match.players({{}, {}})); }),
              "The game state has 1 players, fewer than the 2 players of the match");
}

TEST(GameProcessor, PlayerFailingInTickFiveIsDroppedAndCommented) {
    Match match;
    // Player 1 fails on its fifth call, so it is asked 5 times while the others are asked all 8.
    auto processor = match.start({{}, {.fail_in_tick = 5}, {}}, 8);
    play_to_end(processor);

    EXPECT_EQ(match.calls_of(1, "get_action").size(), 5u);
    EXPECT_EQ(match.calls_of(0, "get_action").size(), 8u);
    EXPECT_EQ(match.calls_of(2, "get_action").size(), 8u);
    ASSERT_EQ(match.results.size(), 1u);
    const auto& players = match.results[0].players;
    ASSERT_EQ(players.size(), 3u);
    // The pair holds a crashed flag and the comment.
    EXPECT_EQ(players[1], (tarnwick::PlayerResult{true, "Player crashed: IO error: boom 1"}));
    EXPECT_EQ(players[0], (tarnwick::PlayerResult{false, std::nullopt}));
    EXPECT_EQ(players[2], (tarnwick::PlayerResult{false, std::nullopt}));
    // Its entities get no more actions: 4 answered ticks, one point each.
    EXPECT_EQ(match.results[0].results, (std::vector<fake::usize>{8, 4, 8}));
}

TEST(GameProcessor, FailuresOfOneTickAreRemovedAfterEveryoneWasAsked) {
    Match match;
    // With both failures in tick 1, the log must show all three asks before either drop. This
    // shows that removal waits until every player has answered.
    auto processor = match.start({{.fail_in_tick = 1}, {.fail_in_tick = 1}, {.points = 2}}, 3);
    auto events = processor.process_tick(nullptr);

    std::vector<Call> expected{{"get_action", 0, 0, false, false},
                               {"get_action", 1, 0, false, false},
                               {"get_action", 2, 0, false, false},
                               {"drop", 0, 0, false, false},
                               {"drop", 1, 0, false, false}};
    EXPECT_EQ(*match.log, expected);
    EXPECT_EQ(events, (std::vector<fake::Event>{{2, 3}}));
    EXPECT_FALSE(processor.player_alive(0));
    EXPECT_FALSE(processor.player_alive(1));
    EXPECT_TRUE(processor.player_alive(2));
    EXPECT_EQ(processor.comments()[0], "Player crashed: IO error: boom 0");
    EXPECT_EQ(processor.comments()[1], "Player crashed: IO error: boom 1");
}

TEST(GameProcessor, DebugUpdateFailureRemovesThePlayerAtOnce) {
    Match match;
    auto processor = match.start({{.fail_in_debug_update = true}, {}}, 3);
    DebugHandlersOf<G> handlers{[](std::size_t, bool, auto) {}, [](std::size_t i) { return fake::DebugState{i}; }};
    processor.process_tick(&handlers);
    // With no state given, the views come from the current state at tick 1. Player 0 is dropped
    // right after its own debug_update, before player 1 is updated.
    processor.debug_update(nullptr, handlers);
    std::vector<Call> expected{{"get_action", 0, 0, true, false},
                               {"get_action", 1, 0, true, false},
                               {"debug_update", 0, 1, true, true},
                               {"drop", 0, 0, false, false},
                               {"debug_update", 1, 1, true, true}};
    EXPECT_EQ(*match.log, expected);
    processor.process_tick(&handlers);

    EXPECT_EQ(match.calls_of(0, "get_action").size(), 1u);
    EXPECT_EQ(match.calls_of(1, "get_action").size(), 2u);
    EXPECT_EQ(processor.comments()[0], "Player crashed: IO error: boom 0");
    // Both process_tick calls count, even though only one player was left for the second.
    EXPECT_EQ(processor.tick_count(), 2u);
}

TEST(GameProcessor, DebugInterfaceOnlyWithHandlers) {
    Match match;
    auto processor = match.start({{}, {}}, 4);
    DebugHandlersOf<G> handlers{[](std::size_t, bool, auto) {}, [](std::size_t i) { return fake::DebugState{i}; }};
    // Without handlers, get_action receives no debug interface. With handlers, it receives one
    // that reports it is not in a debug update.
    processor.process_tick(nullptr);
    processor.process_tick(&handlers);
    G shown{0, 4, 0, {0, 0}};
    // A shown state supplies the views, at tick 0 here. Passing nullptr falls back to the current
    // state at tick 2.
    processor.debug_update(&shown, handlers);
    processor.debug_update(nullptr, handlers);

    std::vector<Call> expected{
        {"get_action", 0, 0, false, false},  {"get_action", 1, 0, false, false},
        {"get_action", 0, 1, true, false},   {"get_action", 1, 1, true, false},
        {"debug_update", 0, 0, true, true},  {"debug_update", 1, 0, true, true},  // the shown state's views
        {"debug_update", 0, 2, true, true},  {"debug_update", 1, 2, true, true},
    };
    EXPECT_EQ(*match.log, expected);
}

TEST(GameProcessor, EmptyPlayerIsNeverRemoved) {
    Match match;
    tarnwick::processor::PlayerSlots<G> players;
    players.push_back(std::make_unique<tarnwick::player::EmptyPlayer<G>>());
    // EmptyPlayer must survive every tick and debug update, leave the same events each tick and
    // leave no comment.
    Processor processor(3, fake::Options{5}, std::move(players));
    DebugHandlersOf<G> handlers{[](std::size_t, bool, auto) {}, [](std::size_t i) { return fake::DebugState{i}; }};
    while (!processor.strategy().finished()) {
        auto events = processor.process_tick(&handlers);
        processor.debug_update(nullptr, handlers);
        EXPECT_EQ(events, (std::vector<fake::Event>{{0, 1}}));
    }
    EXPECT_TRUE(processor.player_alive(0));
    EXPECT_EQ(processor.comments()[0], std::nullopt);
}

TEST(GameProcessor, PlayerThatFailedToStartIsCommentedWithBothPrefixes) {
    tarnwick::processor::PlayerSlots<G> players;
    players.push_back(std::make_unique<tarnwick::player::ErroredPlayer<G>>("IO error: connection refused"));
    Processor processor(3, fake::Options{2}, std::move(players));
    processor.process_tick(nullptr);
    EXPECT_FALSE(processor.player_alive(0));
    // The start-up error text already begins with "IO error: ", and the processor adds that prefix
    // and "Player crashed: " again.
    EXPECT_EQ(processor.comments()[0], "Player crashed: IO error: IO error: connection refused");
}

TEST(GameProcessor, ResultsOnceAfterTheLastTickHandlerThenNoMoreTicks) {
    Match match;
    auto processor = match.start({{}}, 2);
    processor.process_tick(nullptr);
    EXPECT_TRUE(match.results.empty());
    processor.process_tick(nullptr);
    EXPECT_EQ(match.order, (std::vector<std::string>{"tick", "tick", "results"}));
    // A tick after the game is over aborts with this assertion message. Neither results nor the
    // tick count change.
    EXPECT_EQ(panic_message([&] { processor.process_tick(nullptr); }), "assertion failed: !self.finished()");
    EXPECT_EQ(match.results.size(), 1u);
    EXPECT_EQ(processor.tick_count(), 2u);
}

TEST(GameProcessor, GameOverBeforeItsFirstTickReportsItsResultsWhenTheHandlerIsSet) {
    Match match;
    // With zero ticks the game is over at construction. Results are reported once the handler is
    // set, with seed 7, both players alive and nobody asked.
    auto processor = match.start({{}, {}}, 0);
    EXPECT_TRUE(processor.strategy().finished());
    ASSERT_EQ(match.results.size(), 1u);
    EXPECT_EQ(match.order, std::vector<std::string>{"results"});
    EXPECT_EQ(match.results[0].seed, std::optional<std::uint64_t>(7));
    EXPECT_EQ(match.results[0].players, (std::vector<tarnwick::PlayerResult>{{false, std::nullopt}, {false, std::nullopt}}));
    EXPECT_EQ(processor.tick_count(), 0u);
    EXPECT_TRUE(match.log->empty()) << "no player was asked anything";
}

TEST(GameProcessor, LogsFailuresAndTickCounts) {
    // Runs in a child process that captures logging at trace level. The failing player's warning
    // must come before the first tick's trace, and each tick logs its running count.
    IN_CHILD_WITH_LOG(kimbly::logger::LevelFilter::Trace, [] {
        Match match;
        auto processor = match.start({{.fail_in_tick = 1}, {}}, 3);
        processor.process_tick(nullptr);
        processor.process_tick(nullptr);
        EXPECT_EQ(test_support::LogCapture::records("tarnwick::processor"),
                  (std::vector<std::string>{"WARN Player error: IO error: boom 0", "TRACE Processed 1 ticks",
                                            "TRACE Processed 2 ticks"}));
    });
}

}  // namespace

/*
 * Tests recording a match into a game log and repeating it from that log. record_match drives a
 * live fake game through a GameProcessor whose tick handler forwards each tick to a replay-saving
 * handler writing into a shared in-memory Sink, while keeping each state, each tick's events and
 * the log size after each tick. repeat_of builds a processor from those bytes through
 * Processor::repeat over a MemorySource. The tests compare repeated states, events and results
 * with the recorded ones, and check the byte layout, logs cut at or inside a record, write and
 * flush failures, file errors and how BufferedSource assembles reads from small pieces.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <kimbly/platform/core/error.hpp>
#include <kimbly/platform/files/files.hpp>
#include <pakko/pakko.hpp>

#include "test_support/files.hpp"
#include "test_support/bytes.hpp"
#include "fake_game.hpp"
#include "tarnwick/lib/byte_source.hpp"
#include "tarnwick/lib/replay.hpp"
#include "tarnwick/player/simple.hpp"
#include "tarnwick/processor/game_processor.hpp"
#include "test_support/panic_message.hpp"
#include "test_support/scratch_folder.hpp"

using test_support::to_hex;

using test_support::panic_message;

namespace {

using G = fake::Game;
using Processor = tarnwick::processor::GameProcessor<G>;
using Results = tarnwick::FullResults<std::vector<fake::usize>>;

// Answers every tick with the same points.
class PointsPlayer final : public tarnwick::player::Player<G> {
public:
    explicit PointsPlayer(std::int32_t points) : points_(points) {}
    // The view is ignored and only values[1] is set to the stored points; the other values keep
    // the defaults of a fresh Action, so players differ only by that number.
    fake::Action get_action(const fake::View&, tarnwick::player::DebugInterfaceOf<G>*) override {
        fake::Action action;
        action.values[1] = points_;
        return action;
    }
    void debug_update(const fake::View&, tarnwick::player::DebugInterfaceOf<G>&) override {}

private:
    std::int32_t points_;
};

// One PointsPlayer per entry, in the vector's order; an empty vector gives a match with no
// players, as the quiet case below uses.
tarnwick::processor::PlayerSlots<G> players(std::vector<std::int32_t> points) {
    tarnwick::processor::PlayerSlots<G> slots;
    for (auto p : points) slots.push_back(std::make_unique<PointsPlayer>(p));
    return slots;
}

// Appends to a vector the test keeps, counting flushes.
class SharedWriter final : public pakko::Writer {
public:
    // Shared through a shared_ptr so the test still reaches the bytes and the failure flags after
    // the writer itself has been moved into the replay handler.
    struct Sink {
        std::vector<std::byte> bytes;
        int flushes = 0;
        bool fail_writes = false;
        bool fail_flushes = false;
    };
    explicit SharedWriter(std::shared_ptr<Sink> sink) : sink_(std::move(sink)) {}
    // The check comes before the insert, so a failing write adds no bytes to the sink.
    void write_all(std::span<const std::byte> bytes) override {
        if (sink_->fail_writes) throw pakko::IoError(pakko::ErrorKind::Os, "No space left on device (os error 28)");
        sink_->bytes.insert(sink_->bytes.end(), bytes.begin(), bytes.end());
    }
    // Only flushes that succeed are counted.
    void flush() override {
        if (sink_->fail_flushes) throw pakko::IoError(pakko::ErrorKind::Os, "No space left on device (os error 28)");
        ++sink_->flushes;
    }

private:
    std::shared_ptr<Sink> sink_;
};

// A live match with its log, its states and events tick by tick.
struct Recorded {
    // Shared with the SharedWriter that record_match hands to the replay handler, so the log bytes
    // stay readable after the processor is gone.
    std::shared_ptr<SharedWriter::Sink> log = std::make_shared<SharedWriter::Sink>();
    std::vector<G> states;
    std::vector<std::vector<fake::Event>> events;
    std::optional<Results> results;
    // Entry k is the log's size after tick k + 1 was written, that is, the end of that tick's
    // record; the cut tests cut at and around these offsets.
    std::vector<std::size_t> log_size_after_tick;
};

// The initial state is written once with null events before any tick, so states holds one more
// entry than events and the log starts with the whole state. The processor is seeded with 11,
// which the live results must carry.
Recorded record_match(fake::usize ticks, std::vector<std::int32_t> points = {0, 2}) {
    Recorded recorded;
    Processor processor(11, fake::Options{ticks}, players(points));
    auto writer = tarnwick::save_replay_tick_handler<G>(std::make_unique<SharedWriter>(recorded.log));
    writer(nullptr, processor.strategy().game());
    recorded.states.push_back(processor.strategy().game());
    // The replay writer runs before the size is measured, so log_size_after_tick includes the tick
    // just written. The lambda keeps its own copy of the writer and is mutable since calling it
    // changes that copy.
    processor.set_tick_handler([&, writer](const std::vector<fake::Event>* events, const G& state) mutable {
        writer(events, state);
        recorded.states.push_back(state);
        recorded.events.push_back(*events);
        recorded.log_size_after_tick.push_back(recorded.log->bytes.size());
    });
    processor.set_results_handler([&](Results full) { recorded.results = full; });
    while (!processor.strategy().finished()) processor.process_tick(nullptr);
    return recorded;
}

// The default points differ from the {0, 2} of record_match, so a repeat that followed its
// players' actions instead of the log would drift from the recorded states.
Processor repeat_of(std::vector<std::byte> bytes, std::vector<std::int32_t> points = {5, 5}) {
    return Processor::repeat(std::make_unique<tarnwick::MemorySource>(std::move(bytes)), players(points));
}

TEST(GameLog, RepeatGivesTheRecordedStatesEventsAndResults) {
    auto recorded = record_match(4);
    // Other actions than in the live match: the log alone decides.
    auto processor = repeat_of(recorded.log->bytes);
    // A repeated processor reports no seed, while the live one was seeded with 11.
    EXPECT_EQ(processor.seed(), std::nullopt);
    std::optional<Results> results;
    processor.set_results_handler([&](Results full) { results = full; });

    EXPECT_EQ(processor.strategy().game(), recorded.states[0]);
    for (std::size_t tick = 0; tick < recorded.events.size(); ++tick) {
        ASSERT_FALSE(processor.strategy().finished()) << tick;
        // process_tick returns the events of the tick it played; tick k leads from states[k] to
        // states[k + 1].
        EXPECT_EQ(processor.process_tick(nullptr), recorded.events[tick]) << tick;
        EXPECT_EQ(processor.strategy().game(), recorded.states[tick + 1]) << tick;
    }
    EXPECT_TRUE(processor.strategy().finished());
    ASSERT_TRUE(results && recorded.results);
    EXPECT_EQ(results->seed, std::nullopt);
    EXPECT_EQ(recorded.results->seed, std::optional<std::uint64_t>(11));
    EXPECT_EQ(results->players, recorded.results->players);
    EXPECT_EQ(results->results, recorded.results->results);
}

// The expected log is built by hand: the serialized initial state, then for each tick its
// serialized events followed by the serialized kimbly::diff from the state before to the state
// after. Comparing hex strings shows where the bytes part.
TEST(GameLog, LayoutIsInitialStateThenEventsAndDeltaPerTick) {
    auto recorded = record_match(2, {0});
    const auto& s = recorded.states;
    std::vector<std::byte> expected = pakko::to_bytes(s[0]);
    for (std::size_t tick = 0; tick < 2; ++tick) {
        auto events = pakko::to_bytes(recorded.events[tick]);
        auto delta = pakko::to_bytes(kimbly::diff(s[tick], s[tick + 1]));
        expected.insert(expected.end(), events.begin(), events.end());
        expected.insert(expected.end(), delta.begin(), delta.end());
    }
    EXPECT_EQ(to_hex(recorded.log->bytes), to_hex(expected));
    // Every call reached the sink: the initial state and each tick.
    EXPECT_EQ(recorded.log->flushes, 3);

    // With zero ticks the log is only the initial state, and a repeat of it is finished before any
    // tick.
    auto zero = record_match(0);
    EXPECT_EQ(zero.log->bytes, pakko::to_bytes(zero.states[0]));
    EXPECT_TRUE(repeat_of(zero.log->bytes).strategy().finished());

    // With no players, the four bytes that start tick 1's record, where its events are written,
    // are all zero.
    auto quiet = record_match(1, {});
    auto initial = pakko::to_bytes(quiet.states[0]);
    EXPECT_EQ(to_hex({quiet.log->bytes.begin() + static_cast<std::ptrdiff_t>(initial.size()),
                      quiet.log->bytes.begin() + static_cast<std::ptrdiff_t>(initial.size()) + 4}),
              "00 00 00 00");
}

// With three ticks, after[0] and after[1] are record ends: cutting there leaves one or two whole
// ticks, the repeat reports finished, and the next tick trips the finished assertion. Cuts one
// byte past after[0], three past after[1] or one byte before after[2] land inside a record: the
// whole ticks before it play, the processor is not finished since bytes remain, and the next tick
// fails to read the partial record.
TEST(GameLog, CutLogsEndCleanlyOnlyAtRecordBoundaries) {
    auto recorded = record_match(3);
    const auto& after = recorded.log_size_after_tick;
    struct Case {
        std::size_t length;
        std::size_t whole_ticks;  // playable before the end or the failure
        // True when the length lies strictly inside a tick's record rather than at its end.
        bool cut_inside;
    };
    const std::vector<Case> cases{
        {after[0], 1, false},
        {after[1], 2, false},
        {after[0] + 1, 1, true},
        {after[1] + 3, 2, true},
        {after[2] - 1, 2, true},
    };
    for (const auto& c : cases) {
        std::vector<std::byte> bytes(recorded.log->bytes.begin(),
                                     recorded.log->bytes.begin() + static_cast<std::ptrdiff_t>(c.length));
        auto processor = repeat_of(bytes);
        for (std::size_t tick = 0; tick < c.whole_ticks; ++tick) {
            ASSERT_FALSE(processor.strategy().finished()) << c.length;
            processor.process_tick(nullptr);
            EXPECT_EQ(processor.strategy().game(), recorded.states[tick + 1]) << c.length;
        }
        if (c.cut_inside) {
            EXPECT_FALSE(processor.strategy().finished()) << c.length;
            EXPECT_EQ(panic_message([&] { processor.process_tick(nullptr); }),
                      "Failed to read game log: failed to fill whole buffer")
                << c.length;
        } else {
            EXPECT_TRUE(processor.strategy().finished()) << c.length;
            EXPECT_EQ(panic_message([&] { processor.process_tick(nullptr); }), "assertion failed: !self.finished()");
        }
    }
}

// A log one byte shorter than the initial state fails while the repeat is being built, before any
// tick.
TEST(GameLog, UnreadableStartsAreRefused) {
    auto recorded = record_match(1);
    auto initial_size = pakko::to_bytes(recorded.states[0]).size();
    std::vector<std::byte> cut(recorded.log->bytes.begin(),
                               recorded.log->bytes.begin() + static_cast<std::ptrdiff_t>(initial_size - 1));
    EXPECT_EQ(panic_message([&] { repeat_of(cut); }), "Failed to read game log: failed to fill whole buffer");
    // The log's state has two players: a third slot could never get a view.
    EXPECT_EQ(panic_message([&] { repeat_of(recorded.log->bytes, {0, 0, 0}); }),
              "The game state has 2 players, fewer than the 3 players of the match");
}

// The first call writes the initial state while both flags are off; then one flag is set, and the
// next call must panic with the sink's error under the "Failed to write replay" prefix. The flush
// pass shows that a failed flush stops the match even though its write succeeded.
TEST(GameLog, WriteAndFlushFailuresStopTheMatch) {
    for (bool fail_flush : {false, true}) {
        auto sink = std::make_shared<SharedWriter::Sink>();
        auto writer = tarnwick::save_replay_tick_handler<G>(std::make_unique<SharedWriter>(sink));
        G state{0, 3, 0, {0, 0}};
        writer(nullptr, state);
        (fail_flush ? sink->fail_flushes : sink->fail_writes) = true;
        std::vector<fake::Event> events;
        EXPECT_EQ(panic_message([&] { writer(&events, state); }),
                  "Failed to write replay: No space left on device (os error 28)");
    }
}

// The recorded log is written to a scratch file and repeated through a FileSource until finished;
// its last state must match the live match's last state.
TEST(GameLog, RepeatsFromAFile) {
    auto recorded = record_match(3);
    const test_support::ScratchFolder folder("game_log_test_");
    const auto path = folder / "match.log";
    const auto& bytes = recorded.log->bytes;
    test_support::make_file(path, {reinterpret_cast<const char*>(bytes.data()), bytes.size()});
    auto processor =
        Processor::repeat(std::make_unique<tarnwick::FileSource>(test_support::reader_of(path)), players({0, 0}));
    while (!processor.strategy().finished()) processor.process_tick(nullptr);
    EXPECT_EQ(processor.strategy().game(), recorded.states.back());
    std::filesystem::remove(path);

    // Its errors name the file: the opening's, and that of a read that
    // finds the file ended early.
    const auto error_of = [](const std::function<void()>& action) -> std::optional<kimbly::platform::Error> {
        try {
            action();
        } catch (const kimbly::platform::Error& error) {
            return error;
        }
        return std::nullopt;
    };
    // The file was removed above, so opening it fails with NotFound under the Open operation, and
    // the message quotes the path in debug format.
    const auto missing = error_of([&] { tarnwick::FileSource source(test_support::reader_of(path)); });
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->kind(), pakko::ErrorKind::NotFound);
    EXPECT_EQ(missing->operation(), kimbly::platform::Operation::Open);
    EXPECT_EQ(missing->what(), fmt::format("open {:?}: No such file or directory (os error 2)", path.string()));
    // Only the first five bytes of the log are written, so asking for six reaches the end early.
    test_support::make_file(path, {reinterpret_cast<const char*>(bytes.data()), 5});
    tarnwick::BufferedSource cut(std::make_unique<tarnwick::FileSource>(test_support::reader_of(path)));
    const auto ended = error_of([&] {
        std::vector<std::byte> more(6);
        cut.read_exact(more);
    });
    ASSERT_TRUE(ended);
    EXPECT_EQ(ended->kind(), pakko::ErrorKind::UnexpectedEof);
    EXPECT_EQ(ended->what(), fmt::format("read {:?}: failed to fill whole buffer", path.string()));
}

// Hands out at most three bytes per call, like a slow pipe.
class TrickleSource final : public tarnwick::ByteSource {
public:
    explicit TrickleSource(std::vector<std::byte> bytes) : bytes_(std::move(bytes)) {}
    std::size_t read_some(std::span<std::byte> out) override {
        // No call hands back more than three bytes, so any larger read must loop over several
        // read_some calls.
        return inner_.read_some(out.first(std::min<std::size_t>(out.size(), 3)));
    }

private:
    std::vector<std::byte> bytes_;
    // Declared after bytes_ so that bytes_ is already constructed when inner_ is made from it;
    // members are built in declaration order.
    tarnwick::MemorySource inner_{bytes_};
};

// Bytes 0 to 19 make any skipped, repeated or reordered byte show in the comparison. Reads of 1,
// 5, 0, 2, 9 and then 3 bytes add up to all 20, the 9-byte read needing several three-byte pieces.
// at_end, asked before each read, must not consume anything, or got would lose bytes.
TEST(BufferedSource, ReadsAcrossPiecesAndLooksAheadWithoutConsuming) {
    std::vector<std::byte> bytes(20);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::byte>(i);
    tarnwick::BufferedSource source(std::make_unique<TrickleSource>(bytes), 4);
    std::vector<std::byte> got;
    for (std::size_t size : {1u, 5u, 0u, 2u, 9u}) {
        EXPECT_FALSE(source.at_end());
        std::vector<std::byte> part(size);
        source.read_exact(part);
        got.insert(got.end(), part.begin(), part.end());
    }
    std::vector<std::byte> rest(3);
    source.read_exact(rest);
    got.insert(got.end(), rest.begin(), rest.end());
    EXPECT_EQ(got, bytes);
    // After exactly twenty bytes the source is at its end, and even a one-byte read then throws.
    EXPECT_TRUE(source.at_end());
    std::vector<std::byte> more(1);
    EXPECT_THROW(source.read_exact(more), pakko::IoError);
}

}  // namespace

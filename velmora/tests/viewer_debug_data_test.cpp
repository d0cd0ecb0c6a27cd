// Debug data from player programs that send far too much: the viewer keeps
// what a screen can show, within a bound per player and tick and per match,
// and still draws what it kept.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <kimbly/chacha20.hpp>
#include <tarnwick/app/history/history.hpp>
#include <test_support/log_capture.hpp>

#include "velmora/game.hpp"
#include "velmora/model/debug_fit.hpp"
#include "velmora/model/init.hpp"
#include "velmora/renderer/debug_items.hpp"
#include "velmora/renderer/game_history.hpp"
#include "velmora/renderer/renderer_camera.hpp"

namespace viewer_debug_data {
namespace {

namespace history = tarnwick::app::history;
namespace debug = velmora::renderer::debug;
using velmora::model::DebugData;
using History = velmora::GameHistory;
using Command = tarnwick::debug::DebugCommand<DebugData>;
using Send = std::function<void(std::size_t player, bool in_debug_update, DebugData data)>;

constexpr std::size_t MIB = std::size_t{1} << 20;

velmora::Game first_state() {
    velmora::model::Options options{30, 25, 50, 0, 500, false, {}};
    auto rng = kimbly::rng::ChaCha20Rng::seed_from_u64(3);
    return velmora::model::init(rng, 2, options);
}

DebugData log_line(std::string text) { return {DebugData::Log{std::move(text)}}; }
DebugData placed(std::string text) { return {DebugData::PlacedText{{std::nullopt, {10, 10}, {1, 1, 1, 1}}, std::move(text), 0, 16}}; }
const velmora::model::ColoredVertex VERTEX{kimbly::Vec2F32{1, 2}, {0, 0}, {1, 0, 0, 1}};
DebugData lines(std::size_t vertices) { return {DebugData::Primitives{std::vector(vertices, VERTEX)}}; }
// What one line costs in memory, by the measure the bounds use.
const std::size_t ONE_LINE_BYTES = velmora::model::held_bytes(lines(2));
// How many of those one tick keeps.
const std::size_t ONE_LINE_FLOOD = 8 * MIB / ONE_LINE_BYTES;

// Whole lines that hold a little less than `bytes` of memory.
DebugData lines_of(std::size_t bytes) {
    const std::size_t record = ONE_LINE_BYTES - 2 * sizeof(VERTEX);
    DebugData made = lines((bytes - record) / sizeof(VERTEX) / 2 * 2);
    EXPECT_LE(velmora::model::held_bytes(made), bytes);
    EXPECT_GT(velmora::model::held_bytes(made), bytes - 2 * sizeof(VERTEX));
    return made;
}

struct Kept {
    std::size_t items;
    std::size_t longest_text;
    // Of the kept texts; a cut text must not hold the rest of what came.
    std::size_t largest_capacity = 0;
};

Kept kept(const history::DebugDataMap<DebugData>& map, std::size_t player) {
    Kept found{0, 0};
    auto it = map.find(player);
    if (it == map.end()) return found;
    auto text_of = [&](const std::string& text) {
        found.longest_text = std::max(found.longest_text, text.size());
        found.largest_capacity = std::max(found.largest_capacity, text.capacity());
    };
    for (const auto& item : it->second.shown) {
        ++found.items;
        if (const auto* log = std::get_if<DebugData::Log>(&item.value)) text_of(log->text);
        if (const auto* text = std::get_if<DebugData::PlacedText>(&item.value)) text_of(text->text);
    }
    return found;
}

TEST(HostileDebugData, TheViewerKeepsWhatAScreenShowsWithinBoundsAndDrawsIt) {
    struct Case {
        const char* name;
        int ticks;
        // Sends player 1's data while the tick is looked at.
        std::function<void(const Send&, int tick)> send;
        // Player 1's kept items in the last tick's map and in the debug updates' map.
        Kept last_tick;
        Kept debug_updates;
        std::vector<std::string> warnings;
    };
    const std::string per_tick_warning =
        "WARN Player 1 sent more than 8388608 bytes of debug data for one tick; the rest is dropped";
    const Case cases[] = {
        {"a log line of 7 MiB", 1, [](const Send& send, int) { send(1, false, log_line(std::string(7 * MIB, 'x'))); },
         {1, velmora::model::MAX_TEXT_BYTES}, {0, 0}, {}},
        {"a placed text of 7 MiB in a debug update", 1,
         [](const Send& send, int) { send(1, true, placed(std::string(7 * MIB, 'x'))); }, {0, 0},
         {1, velmora::model::MAX_TEXT_BYTES}, {}},
        // 'é' is two bytes: the cut must not split one.
        {"a long text of two-byte characters", 1,
         [](const Send& send, int) {
             std::string text = "a";
             for (int i = 0; i < 3000; ++i) text += "\xC3\xA9";
             send(1, false, log_line(text));
         },
         {1, velmora::model::MAX_TEXT_BYTES - 1}, {0, 0}, {}},
        {"1 MiB of lines per tick, 10 at a time", 2,
         [](const Send& send, int) {
             for (int i = 0; i < 10; ++i) send(1, false, lines_of(MIB));
         },
         {8, 0}, {0, 0}, {per_tick_warning, per_tick_warning}},
        // Kept until cleared, so told of once, when the bound is reached.
        {"1 MiB of lines per debug update without a clear", 3,
         [](const Send& send, int) {
             for (int i = 0; i < 3; ++i) send(1, true, lines_of(MIB));
         },
         {0, 0}, {8, 0},
         {"WARN Player 1 keeps more than 8388608 bytes of debug data from debug updates; the rest is dropped"}},
        {"3 MiB of lines in every tick of a long match", 40, [](const Send& send, int) { send(1, false, lines_of(3 * MIB)); },
         {0, 0}, {0, 0},
         {"WARN Player 1 sent more than 100663296 bytes of debug data in this match; the rest is dropped"}},
        // Each small item costs its whole record and its block on the heap,
        // twice its compact bytes, and the bound counts what it costs.
        {"a flood of one-line items", 1,
         [](const Send& send, int) {
             for (std::size_t i = 0; i < ONE_LINE_FLOOD + 10; ++i) send(1, false, lines(2));
         },
         {ONE_LINE_FLOOD, 0}, {0, 0}, {per_tick_warning}},
    };
    for (const auto& c : cases) {
        IN_CHILD_WITH_LOG(kimbly::logger::LevelFilter::Warn, ([&] {
            SCOPED_TRACE(c.name);
            const velmora::Game first = first_state();
            History history(first);
            auto command = history.debug_command_handler();
            const Send send = [&](std::size_t player, bool in_debug_update, DebugData data) {
                command(player, in_debug_update, Command{tarnwick::debug::Add<DebugData>{std::move(data)}});
            };
            auto push = history.tick_handler();
            for (int tick = 0; tick < c.ticks; ++tick) {
                send(0, false, log_line("player 0 is well behaved"));
                c.send(send, tick);
                if (tick + 1 < c.ticks) push(first, {});
            }
            history.go_to(static_cast<double>(c.ticks), false);
            const auto state = history.current_state();
            const Kept tick = kept(state.debug_data, 1);
            const Kept updates = kept(state.debug_update_data, 1);
            EXPECT_EQ(tick.items, c.last_tick.items);
            EXPECT_EQ(tick.longest_text, c.last_tick.longest_text);
            EXPECT_EQ(updates.items, c.debug_updates.items);
            EXPECT_EQ(updates.longest_text, c.debug_updates.longest_text);
            for (const Kept& texts : {tick, updates}) {
                EXPECT_LE(texts.largest_capacity, std::max(texts.longest_text, std::string().capacity()));
            }
            EXPECT_EQ(kept(state.debug_data, 0).items, 1u) << "the other player keeps its own";
            EXPECT_EQ(test_support::LogCapture::records("tarnwick::app::history"), c.warnings);

            // What was kept still draws.
            const debug::View view{30, velmora::renderer::default_camera_for_map(30), {800, 600}};
            const auto items = debug::frame_items(state.debug_data, state.debug_update_data, view);
            EXPECT_EQ(items.size(), 1 + c.last_tick.items + c.debug_updates.items);
        }));
    }
}

// A frame shapes no more text than its window holds, however many texts
// the players keep; log lines below the window are not shaped at all.
TEST(HostileDebugData, AFrameShapesNoMoreTextThanItsWindowHolds) {
    history::DebugDataMap<DebugData> current;
    for (int i = 0; i < 100; ++i) current[0].shown.push_back(log_line(std::string(velmora::model::MAX_TEXT_BYTES, 'x')));
    for (int i = 0; i < 100; ++i) current[1].shown.push_back(placed(std::string(velmora::model::MAX_TEXT_BYTES, 'y')));
    for (const kimbly::Vec2Usize size : {kimbly::Vec2Usize{800, 600}, kimbly::Vec2Usize{64, 64}, kimbly::Vec2Usize{1, 1}}) {
        const debug::View view{30, velmora::renderer::default_camera_for_map(30), size};
        std::size_t shaped = 0;
        for (const auto& item : debug::frame_items(current, {}, view)) {
            if (const auto* line = std::get_if<debug::LogLine>(&item)) {
                shaped += line->text.size();
                EXPECT_GE(line->position.y, -debug::LOG_TEXT_SIZE);
            }
            if (const auto* label = std::get_if<debug::Label>(&item)) shaped += label->text.size();
        }
        // The texts are more than any of these windows hold.
        EXPECT_EQ(shaped, debug::frame_text_budget(size)) << size.x;
    }
}

}  // namespace
}  // namespace viewer_debug_data

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <limits>
#include <string>
#include <vector>

#include "model_fixture.hpp"
#include "renderer/draw/gl/debug_items_fixture.hpp"
#include "renderer/draw/gl/viewer_gl_test.hpp"
#include "velmora/renderer/debug_items.hpp"
#include "velmora/renderer/draw/debug.hpp"
#include "velmora/renderer/draw/ez.hpp"

namespace {

using namespace velmora;
using model::ColoredVertex;
using model::DebugData;
using model::PrimitiveType;
using velmora::testing::Pixel;
using velmora::testing::pixel_near;
using velmora::testing::primitives;
using velmora::testing::vertex_at;

constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
constexpr kimbly::ColorF32 RED{1, 0, 0, 1};
constexpr kimbly::ColorF32 GREEN{0, 1, 0, 1};

DebugData text(ColoredVertex vertex, float size) { return {DebugData::PlacedText{vertex, "Debug", 0, size}}; }

struct DebugGl : velmora::testing::ViewerGlTest {};

// An 80 map seen from straight above, 2 pixels a cell. Player 2 sends a
// triangle at its own corner, which is the game's lower-right corner, with
// a stray fourth vertex; a line with a stray third; a log line; and texts of
// NaN and 1e30 size among a good one. Everything whole is drawn and nothing
// stops.
TEST_F(DebugGl, HostileItemsDrawWhatIsWhole) {
    constexpr kimbly::Vec2Usize SIZE{160, 160};
    auto game = model::testing::empty_model(80);
    renderer::space::RendererData data = renderer::space::create_renderer_data(game);
    renderer::debug::DebugDataMap current;
    current[2].shown = {
        primitives({vertex_at({0, 0}, RED), vertex_at({20, 0}, RED), vertex_at({0, 20}, RED), vertex_at({5, 5}, RED)},
                   PrimitiveType::Triangles),
        primitives({vertex_at({0, 40}, GREEN), vertex_at({40, 40}, GREEN), vertex_at({10, 10}, GREEN)},
                   PrimitiveType::Lines),
        {DebugData::Log{"log line"}},
        text(vertex_at({30, 30}, GREEN), NaN),
        text(vertex_at({30, 30}, GREEN), 1e30f),
        text({std::nullopt, {60, 100}, GREEN}, 20),
    };
    const std::vector<model::Event> events;
    const renderer::CurrentState state{game, data, current, std::nullopt, {}, 1.0, events};

    renderer::debug::Renderer debug(engine);
    auto& target = target_of(SIZE, {0.1f, 0.1f, 0.1f, 1});
    debug.draw(renderer::DrawArgs{std::nullopt, target, velmora::testing::top_down({40, 40}, 40), state});
    EXPECT_EQ(ovra::testing::take_gl_error(), 0u);
    auto pixels = ovra::testing::read_pixels(target);
    ASSERT_TRUE(ovra::testing::write_png("debug_items.png", SIZE, pixels));

    // The triangle: game (60, 0), (80, 0), (80, 20).
    EXPECT_TRUE(pixel_near(pixel(155, 5), {255, 0, 0, 255}));
    EXPECT_TRUE(pixel_near(pixel(125, 35), {26, 26, 26, 255}));
    // The line: game (40, 0) to (40, 40), one pixel wide at x = 80, and
    // nothing above it.
    auto green = [&](std::uint64_t y) {
        return pixel_near(pixel(80, y), {0, 255, 0, 255}) || pixel_near(pixel(79, y), {0, 255, 0, 255});
    };
    EXPECT_TRUE(green(40));
    EXPECT_FALSE(green(100));
}

// Thousands of items from two players in both maps, in runs of every kind
// and in translucent colours, so that any change of order shows: lines
// across each other, triangles over them, log lines, and placed texts in
// many sizes, enough new glyphs to fill the glyph cache and clear it while
// the texts are drawn. The drawing in runs must give the very pixels of one
// draw per item.
TEST_F(DebugGl, RunsOfItemsDrawAsItemByItem) {
    constexpr kimbly::Vec2Usize SIZE{320, 240};
    auto game = model::testing::empty_model(80);
    renderer::space::RendererData data = renderer::space::create_renderer_data(game);
    renderer::debug::DebugDataMap current;
    renderer::debug::DebugDataMap debug_update;
    const std::size_t items = velmora::testing::add_mixed_items(current, debug_update);
    ASSERT_GT(items, 2000u);
    const std::vector<model::Event> events;
    const renderer::CurrentState state{game, data, current, std::nullopt, debug_update, 1.0, events};
    const auto camera = velmora::testing::top_down({40, 40}, 40);

    renderer::debug::Renderer debug(engine);
    debug.draw(renderer::DrawArgs{std::nullopt, target_of(SIZE, {0.1f, 0.1f, 0.1f, 1}), camera, state});
    EXPECT_EQ(ovra::testing::take_gl_error(), 0u);
    const auto in_runs = ovra::testing::read_pixels(*framebuffer);
    ASSERT_TRUE(ovra::testing::write_png("debug_items_in_runs.png", SIZE, in_runs));

    auto& target = target_of(SIZE, {0.1f, 0.1f, 0.1f, 1});
    const renderer::Ez ez(engine);
    const auto& font = *engine->default_font();
    const renderer::debug::View view{80, camera, SIZE};
    for (const auto& item : renderer::debug::frame_items(current, debug_update, view)) {
        if (const auto* shape = std::get_if<renderer::debug::Shape>(&item)) {
            std::vector<renderer::ez::Vertex> vertices;
            for (const auto& vertex : shape->vertices) vertices.push_back({.a_pos = vertex.position, .i_color = vertex.color});
            const ovra::DrawMode mode = shape->type == PrimitiveType::Lines ? ovra::DrawMode{ovra::draw_mode::Lines{1}}
                                                                            : ovra::DrawMode{ovra::draw_mode::Triangles{}};
            ez.draw2(target, camera, std::move(vertices), nullptr, mode);
        } else if (const auto* line = std::get_if<renderer::debug::LogLine>(&item)) {
            font.draw(target, line->text, line->position, renderer::debug::LOG_TEXT_SIZE, renderer::debug::LOG_COLOR);
        } else {
            const auto& label = std::get<renderer::debug::Label>(item);
            font.draw_aligned(target, label.text, label.position, label.alignment, label.size, label.color);
        }
    }
    const auto item_by_item = ovra::testing::read_pixels(target);
    ASSERT_TRUE(ovra::testing::write_png("debug_items_one_by_one.png", SIZE, item_by_item));
    std::size_t differing = 0;
    for (std::size_t i = 0; i < in_runs.size(); i += 4) {
        differing += !std::equal(in_runs.begin() + std::ptrdiff_t(i), in_runs.begin() + std::ptrdiff_t(i + 4),
                                 item_by_item.begin() + std::ptrdiff_t(i));
    }
    EXPECT_EQ(differing, 0u);
}

}  // namespace

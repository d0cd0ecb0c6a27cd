/*
 * Checks that renderer::debug::Layer, which keeps a picture of the debug items and lays it over
 * the frame, gives the same pixels as renderer::debug::Renderer drawing each item straight onto
 * that frame. Each check draws the same coloured backdrop twice: `straight` draws the items onto
 * one copy with a fresh Renderer, and `laid` draws them onto the other through a Layer that the
 * test keeps. `difference` then compares the two copies by colour. The second test runs one Layer
 * through a list of frames and counts how many pictures it draws.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "model_fixture.hpp"
#include "renderer/draw/gl/debug_items_fixture.hpp"
#include "renderer/draw/gl/viewer_gl_test.hpp"
#include "velmora/renderer/draw/debug.hpp"
#include "velmora/renderer/draw/debug_layer.hpp"
#include "velmora/renderer/draw/ez.hpp"

namespace {

using namespace velmora;
using model::DebugData;
using model::PrimitiveType;
using velmora::testing::primitives;
using velmora::testing::vertex_at;

constexpr kimbly::Vec2Usize SIZE{320, 240};

// How far two pictures are apart in colour; a window shows no alpha.
struct Difference {
    // How many pixels differ in any of red, green or blue.
    std::size_t pixels = 0;
    // The largest difference found in one channel, from 0 to 255.
    int largest = 0;
};

// Both buffers hold RGBA bytes, four per pixel, and `b` must be at least as long as `a`. For
// example, (10, 20, 30, 255) against (12, 20, 29, 0) gives a largest difference of 2 and counts
// one pixel.
Difference difference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    Difference result;
    for (std::size_t i = 0; i < a.size(); i += 4) {
        int largest = 0;
        // Channel 3, alpha, is never read.
        for (std::size_t c = 0; c < 3; ++c) largest = std::max(largest, std::abs(int(a[i + c]) - int(b[i + c])));
        result.pixels += largest > 0;
        result.largest = std::max(result.largest, largest);
    }
    return result;
}

struct DebugLayerGl : velmora::testing::ViewerGlTest {
    model::Model game = model::testing::empty_model(80);
    renderer::space::RendererData data = renderer::space::create_renderer_data(game);
    std::vector<model::Event> events;
    // The tests change this member between frames, and `backdrop`, `straight` and `laid` all draw
    // through it.
    camera::Camera camera = velmora::testing::top_down({40, 40}, 40);

    // A picture of four colours under the items, which `shift` moves, as the
    // view under the debug drawing moves from frame to frame.
    ovra::Framebuffer& backdrop(kimbly::Vec2Usize size, float shift) {
        auto& target = target_of(size, {0.1f, 0.1f, 0.1f, 1});
        const kimbly::ColorF32 colors[] = {{0.9f, 0.2f, 0.1f, 1}, {0.1f, 0.7f, 0.3f, 1}, {0.2f, 0.3f, 0.9f, 1},
                                           {0.8f, 0.8f, 0.2f, 1}};
        std::vector<renderer::ez::Vertex> vertices;
        for (std::size_t i = 0; i < 4; ++i) {
            // The four triangles start `size.x / 5` apart; with 320 pixels and no shift they start
            // at x = 0, 64, 128 and 192. Each base is 90 wide, so neighbouring triangles overlap.
            const float x = shift + float(i) * float(size.x) / 5;
            for (const kimbly::Vec2F32 corner : {kimbly::Vec2F32{x, 0}, {x + 90, 0}, {x + 40, float(size.y)}}) {
                vertices.push_back({.a_pos = corner, .i_color = colors[i]});
            }
        }
        renderer::Ez(engine).draw2(target, camera, std::move(vertices), nullptr, ovra::draw_mode::Triangles{});
        return target;
    }

    renderer::CurrentState state(const renderer::debug::DebugDataMap& current,
                                 const renderer::debug::DebugDataMap& debug_update) const {
        return {game, data, current, std::nullopt, debug_update, 1.0, events};
    }

    // A new Renderer on each call carries nothing over, so its pixels are the expected ones.
    std::vector<std::uint8_t> straight(const renderer::CurrentState& shown, kimbly::Vec2Usize size, float shift) {
        auto& target = backdrop(size, shift);
        renderer::debug::Renderer(engine).draw(renderer::DrawArgs{std::nullopt, target, camera, shown});
        return ovra::testing::read_pixels(target);
    }

    // The Layer comes from the caller and is reused, so the picture it keeps lasts from one call
    // to the next.
    std::vector<std::uint8_t> laid(renderer::debug::Layer& layer, const renderer::CurrentState& shown,
                                   kimbly::Vec2Usize size, float shift) {
        auto& target = backdrop(size, shift);
        layer.draw(renderer::DrawArgs{std::nullopt, target, camera, shown});
        EXPECT_EQ(ovra::testing::take_gl_error(), 0u);
        return ovra::testing::read_pixels(target);
    }
};

const kimbly::ColorF32 OPAQUE_COLORS[] = {{1, 1, 1, 1}, {0, 0, 0, 1}, {0.2f, 0.9f, 0.9f, 1}, {0.6f, 0.1f, 0.7f, 1}};

// Opaque lines and triangles across each other and over the edge of the map.
void add_opaque_crossing(renderer::debug::DebugDataMap& map) {
    for (std::size_t i = 0; i < 40; ++i) {
        const kimbly::ColorF32 color = OPAQUE_COLORS[i % 4];
        // Line ends run from −5 to 84, so some fall outside the 80-cell map. For example, i = 13
        // gives a = 91 % 90 − 5 = −4 and b = 169 % 90 − 5 = 74.
        const float a = float(i * 7 % 90) - 5;
        const float b = float(i * 13 % 90) - 5;
        // Each line spans y = −5 to 85, past both map edges, and the lines go to players 0 to 3 in
        // turn.
        map[i % 4].shown.push_back(
            primitives({vertex_at({a, -5}, color), vertex_at({b, 85}, color)}, PrimitiveType::Lines));
        // Every fifth i also adds a triangle, 8 in all, over the lines of its player.
        if (i % 5 == 0) {
            map[i % 4].shown.push_back(primitives(
                {vertex_at({a, b}, color), vertex_at({a + 12, b}, color), vertex_at({a, b + 9}, color)},
                PrimitiveType::Triangles));
        }
    }
}

// Translucent shapes and texts that never touch each other.
void add_translucent_apart(renderer::debug::DebugDataMap& map) {
    for (std::size_t i = 0; i < 6; ++i) {
        // The triangles start 13 apart and are 8 wide, so they never touch: x = 4, 17, …, 69.
        const float x = 4 + float(i) * 13;
        // Alpha runs from 0.25 to 0.75.
        const kimbly::ColorF32 color{float(i) / 5, 0.5f, 1 - float(i) / 5, 0.25f + float(i) / 10};
        map[0].shown.push_back(primitives(
            {vertex_at({x, 6}, color), vertex_at({x + 8, 6}, color), vertex_at({x, 20}, color)}, PrimitiveType::Triangles));
        map[1].shown.push_back(
            primitives({vertex_at({80 - x, 30}, color), vertex_at({80 - x - 6, 40}, color)}, PrimitiveType::Lines));
        map[2].shown.push_back({DebugData::PlacedText{vertex_at({x + 2, 56}, color), "ab" + std::to_string(i),
                                                      float(i % 3) / 2, 14}});
    }
}

// Laid over a picture, the kept drawing gives what drawing each item
// straight onto it gives: exactly where the items are opaque, and within
// the renderer's rounding of a blend where they are translucent.
TEST_F(DebugLayerGl, LaidPictureMatchesDrawingStraight) {
    struct Case {
        std::string name;
        void (*add)(renderer::debug::DebugDataMap& current, renderer::debug::DebugDataMap& debug_update);
        // The largest channel difference this case allows.
        int largest;
    };
    const Case cases[] = {
        {"opaque_crossing", [](auto& current, auto&) { add_opaque_crossing(current); }, 0},
        {"translucent_apart", [](auto&, auto& debug_update) { add_translucent_apart(debug_update); }, 1},
        {"thousands_translucent", [](auto& current, auto& debug_update) {
             velmora::testing::add_mixed_items(current, debug_update);
         }, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        renderer::debug::DebugDataMap current;
        renderer::debug::DebugDataMap debug_update;
        c.add(current, debug_update);
        // Both pictures are drawn over the same backdrop, with no shift.
        const auto shown = state(current, debug_update);
        const auto expected = straight(shown, SIZE, 0);
        renderer::debug::Layer layer(engine);
        const auto actual = laid(layer, shown, SIZE, 0);
        ASSERT_TRUE(ovra::testing::write_png("debug_layer_" + c.name + ".png", SIZE, velmora::testing::as_shown(actual)));
        const Difference apart = difference(actual, expected);
        EXPECT_LE(apart.largest, c.largest) << apart.pixels << " pixels differ";
        // This is compared with a picture of no items, so the case cannot pass by drawing nothing.
        EXPECT_NE(difference(actual, straight(state({}, {}), SIZE, 0)).pixels, 0u) << "the items are drawn at all";
    }
}

// The picture is drawn again exactly when what it shows changes: the items,
// where the camera puts them, or the framebuffer's size; meanwhile it is
// laid over whatever the frame holds.
TEST_F(DebugLayerGl, KeepsThePictureUntilWhatItShowsChanges) {
    renderer::debug::DebugDataMap items;
    add_opaque_crossing(items);
    renderer::debug::DebugDataMap moved = items;
    // Only the first vertex of player 0's first item changes. That item is the line that
    // `add_opaque_crossing` adds for i = 0.
    std::get<DebugData::Primitives>(moved[0].shown[0].value).vertices[0].world_pos = kimbly::Vec2F32{20, 20};
    const renderer::debug::DebugDataMap none;
    const camera::Camera turned{{40, 40}, 0.5f, camera::HALF_PI, 40, false};
    struct Frame {
        std::string name;
        const renderer::debug::DebugDataMap* current;
        camera::Camera camera;
        kimbly::Vec2Usize size;
        float shift;
        // The total of `pictures_drawn` expected after this frame. A moved backdrop and an empty
        // map leave it unchanged, and the items returning count one more.
        std::size_t pictures;
    };
    const Frame frames[] = {
        {"first", &items, camera, SIZE, 0, 1},
        {"the view below moves", &items, camera, SIZE, 30, 1},
        {"an item moves", &moved, camera, SIZE, 30, 2},
        {"the camera turns", &moved, turned, SIZE, 30, 3},
        {"the window grows", &moved, turned, {400, 300}, 30, 4},
        {"no items", &none, turned, {400, 300}, 30, 4},
        {"the items come back", &moved, turned, {400, 300}, 30, 5},
    };
    renderer::debug::Layer layer(engine);
    for (const Frame& frame : frames) {
        SCOPED_TRACE(frame.name);
        // This is set before `state`, `laid` and `straight` run, because all three draw with the
        // member camera.
        camera = frame.camera;
        const auto shown = state(*frame.current, none);
        const auto actual = laid(layer, shown, frame.size, frame.shift);
        EXPECT_EQ(layer.pictures_drawn(), frame.pictures);
        const Difference apart = difference(actual, straight(shown, frame.size, frame.shift));
        // Every frame must match exactly, because all the items here are opaque.
        EXPECT_EQ(apart.pixels, 0u);
    }
}

}  // namespace

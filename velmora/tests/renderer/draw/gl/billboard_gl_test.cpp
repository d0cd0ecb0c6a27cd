#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "velmora/renderer/draw/circle_bar.hpp"
#include "velmora/renderer/draw/glow_layer.hpp"
#include "velmora/renderer/draw/sprite.hpp"
#include "viewer_gl_test.hpp"

namespace {

using namespace velmora::renderer;
using namespace velmora::testing;

using BillboardGlTest = velmora::testing::ViewerGlTest;

// A unit ring filling the 64 × 64 target, sampled at radius 0.9 in each
// quadrant: only the quarter from the left through the bottom is filled.
TEST_F(BillboardGlTest, RingAtAQuarterFillsFromTheLeftThroughTheBottom) {
    circle_bar::Renderer rings(engine);
    auto& target = target_of({64, 64});
    rings.draw(target, top_down({0, 0}, 1), {{{0, 0, 0}, 0.25f, 1, {1, 0, 0, 1}, {0, 1, 0, 1}}});
    const Pixel on{0, 255, 0, 255};
    const Pixel off{255, 0, 0, 255};
    struct Case {
        float angle;
        Pixel expected;
    };
    const Case cases[] = {{200, on}, {250, on}, {290, off}, {340, off}, {45, off}, {135, off}, {175, off}};
    for (const auto& c : cases) {
        float radians = c.angle * 3.1415927f / 180;
        auto x = static_cast<std::uint64_t>(32 + 0.9f * 32 * std::cos(radians));
        auto y = static_cast<std::uint64_t>(32 + 0.9f * 32 * std::sin(radians));
        EXPECT_TRUE(pixel_near(pixel(x, y), c.expected)) << c.angle << " degrees";
    }
    EXPECT_TRUE(pixel_near(pixel(32, 32), CLEAR));
    EXPECT_TRUE(pixel_near(pixel(2, 2), CLEAR));
}

TEST_F(BillboardGlTest, RingValuesZeroAndOneAreAllOffAndAllOn) {
    circle_bar::Renderer rings(engine);
    auto& target = target_of({64, 64});
    auto camera = top_down({0, 0}, 2);
    rings.draw(target, camera,
               {{{-1, 0, 0}, 0, 1, {1, 0, 0, 1}, {0, 1, 0, 1}}, {{1, 0, 0}, 1, 1, {1, 0, 0, 1}, {0, 1, 0, 1}}});
    // 16 pixels a unit: the rings' left and bottom points at radius 0.9.
    EXPECT_TRUE(pixel_near(pixel(1, 32), {255, 0, 0, 255}));
    EXPECT_TRUE(pixel_near(pixel(16, 17), {255, 0, 0, 255}));
    EXPECT_TRUE(pixel_near(pixel(33, 32), {0, 255, 0, 255}));
    EXPECT_TRUE(pixel_near(pixel(48, 17), {0, 255, 0, 255}));
}

// The texture is not flipped: its first row is at the bottom. Under a
// tilted and turned camera without perspective the square keeps facing the
// eye, at the same place and size on the screen.
TEST_F(BillboardGlTest, SpriteFacesTheCameraWithItsFirstRowAtTheBottom) {
    sprite::Renderer sprites(engine);
    auto stripes = ovra::Texture2d::new_with(ovra, {1, 2}, [](kimbly::Vec2Usize at) {
        return at.y == 0 ? kimbly::ColorF32{1, 0, 0, 1} : kimbly::ColorF32{0, 0, 1, 1};
    });
    for (auto camera : {top_down({4, 4}, 4), velmora::camera::Camera{{4, 4}, 1.0f, 0.5f, 4, false}}) {
        auto& target = target_of({64, 64});
        sprites.draw(target, camera, stripes, {{{4, 4, 0}, 0, 1, {1, 1, 1, 1}}});
        EXPECT_TRUE(pixel_near(pixel(32, 26), {255, 0, 0, 255}));
        EXPECT_TRUE(pixel_near(pixel(32, 38), {0, 0, 255, 255}));
        EXPECT_TRUE(pixel_near(pixel(32, 42), CLEAR));
        EXPECT_TRUE(pixel_near(pixel(22, 32), CLEAR));
    }
}

// Drawn over a fitted square, a turned sprite shows inside the reach
// exactly what the whole square shows there, and nothing beyond it.
TEST_F(BillboardGlTest, FittedSquareKeepsTheTextureWhereItDraws) {
    sprite::Renderer sprites(engine);
    auto quarters = ovra::Texture2d::new_with(ovra, {2, 2}, [](kimbly::Vec2Usize at) {
        return kimbly::ColorF32{at.x == 0 ? 1.0f : 0.0f, at.y == 0 ? 1.0f : 0.0f, 1, 1};
    });
    const auto corners = sprite::fitted_square(0.5f);
    auto fitted = ovra::VertexBuffer<Corner>::new_static(ovra, {corners.begin(), corners.end()});
    auto instances = ovra::VertexBuffer<sprite::Instance>::new_dynamic(ovra, {{{0, 0, 0}, 0.3f, 1, {1, 1, 1, 1}}});
    const auto camera = top_down({0, 0}, 1);
    auto& whole_target = target_of({64, 64});
    sprites.draw(whole_target, camera, quarters, instances);
    const auto whole = ovra::testing::read_pixels(whole_target);
    auto& fitted_target = target_of({64, 64});
    sprites.draw(fitted_target, camera, quarters, instances, fitted);
    struct Case {
        std::uint64_t x, y;
        bool inside;
    };
    // 32 pixels a unit from the centre (32, 32); the square turns by 0.3 rad.
    const Case cases[] = {{32, 32, true}, {40, 26, true}, {24, 38, true}, {44, 32, true},
                          {32, 58, false}, {6, 32, false}, {60, 60, false}, {3, 5, false}};
    for (const auto& c : cases) {
        const Pixel expected = c.inside ? ovra::testing::pixel_at(whole, 64, c.x, c.y) : CLEAR;
        EXPECT_TRUE(pixel_near(pixel(c.x, c.y), expected)) << c.x << ", " << c.y;
    }
    EXPECT_FALSE(pixel_near(ovra::testing::pixel_at(whole, 64, 32, 58), CLEAR)) << "the whole square reaches there";
}

// Under perspective a farther sprite covers fewer pixels.
TEST_F(BillboardGlTest, SpriteShrinksWithDistanceUnderPerspective) {
    sprite::Renderer sprites(engine);
    auto white = ovra::Texture2d::new_with(ovra, {1, 1}, [](kimbly::Vec2Usize) { return kimbly::ColorF32{1, 1, 1, 1}; });
    auto lit_columns = [&](float z) {
        auto& target = target_of({64, 64});
        sprites.draw(target, {{0, 0}, 0, velmora::camera::HALF_PI, 8, true}, white, {{{0, 0, z}, 0, 1, {1, 1, 1, 1}}});
        int count = 0;
        for (std::uint64_t x = 0; x < 64; ++x) count += pixel(x, 32)[3] > 128;
        return count;
    };
    EXPECT_GT(lit_columns(0), lit_columns(-4));
    EXPECT_GT(lit_columns(-4), 0);
}

constexpr kimbly::ColorF32 GLOW_ONE{66.0f / 255.0f, 141.0f / 255.0f, 210.0f / 255.0f, 1.0f};
constexpr kimbly::ColorF32 GLOW_TWO{8.0f / 255.0f, 118.0f / 255.0f, 230.0f / 255.0f, 1.0f};
constexpr kimbly::ColorF32 GLOW_BACKGROUND{0.6f, 0.2f, 0.1f, 1.0f};

kimbly::ColorF32 glow_mix(float f, float alpha) {
    const auto part = [f](float one, float two) { return one * f + two * (1 - f); };
    return {part(GLOW_ONE.r, GLOW_TWO.r), part(GLOW_ONE.g, GLOW_TWO.g), part(GLOW_ONE.b, GLOW_TWO.b), alpha};
}

// Overlapping glows of both ends of the mix and between, faint, strong and
// above full alpha, laid in order over a picture: away from their edges,
// which the layer's lower resolution softens, the layer leaves the colours that
// drawing each sprite straight into the picture leaves. Alpha differs and
// plays no part in a picture.
TEST_F(BillboardGlTest, GlowLayerLeavesTheColoursOfTheSpritesDrawnInOrder) {
    sprite::Renderer sprites(engine);
    GlowLayer layer(engine);
    auto white = ovra::Texture2d::new_with(ovra, {1, 1}, [](kimbly::Vec2Usize) { return kimbly::ColorF32{1, 1, 1, 1}; });
    const std::vector<sprite::Instance> glows{{{-1, 0, 0}, 0, 2, glow_mix(0, 0.3f)},
                                              {{0.5f, 0, 0}, 0.4f, 1.5f, glow_mix(1, 1.7f)},
                                              {{0, 0.5f, 0}, 0, 2, glow_mix(0.5f, 0.6f)},
                                              {{1, -1, 0}, 0, 1, glow_mix(0.25f, 0.1f)}};
    auto records = ovra::VertexBuffer<sprite::Instance>::new_dynamic(ovra, glows);
    const auto corners = sprite::fitted_square(1.0f);
    auto square = ovra::VertexBuffer<Corner>::new_static(ovra, {corners.begin(), corners.end()});
    // 8 pixels a unit, the origin at pixel (32, 32).
    const auto camera = top_down({0, 0}, 4);

    auto& straight = target_of({64, 64}, GLOW_BACKGROUND);
    sprites.draw(straight, camera, white, records, square);
    const auto expected = ovra::testing::read_pixels(straight);
    auto& laid = target_of({64, 64}, GLOW_BACKGROUND);
    layer.draw(laid, camera, white, glows, 1.0f, GLOW_ONE, GLOW_TWO);

    // Under the first glow alone, the first and third, the first three, the
    // last alone, and none.
    const std::pair<std::uint64_t, std::uint64_t> points[] = {{12, 30}, {20, 44}, {32, 32}, {36, 34},
                                                              {52, 20}, {4, 4},   {60, 60}};
    for (const auto& [x, y] : points) {
        Pixel want = ovra::testing::pixel_at(expected, 64, x, y);
        Pixel got = pixel(x, y);
        want[3] = got[3] = 0;
        EXPECT_TRUE(pixel_near(got, want, 3)) << x << ", " << y;
    }
}

// The layer is laid only over the part of the picture its glows reach:
// glows at the edge, turned or small, all show in full colour, and nothing
// shows away from them. Small is a few of the layer's texels across (one
// texel is three pixels); a glow narrower than that is dimmed by the layer.
TEST_F(BillboardGlTest, GlowLayerShowsEveryGlowWhereverItLies) {
    GlowLayer glows(engine);
    auto white = ovra::Texture2d::new_with(ovra, {1, 1}, [](kimbly::Vec2Usize) { return kimbly::ColorF32{1, 1, 1, 1}; });
    const kimbly::ColorF32 one{1, 0, 0, 1};
    const kimbly::ColorF32 two{0, 0, 1, 1};
    const std::vector<sprite::Instance> sprites{
        {{-3.8f, 0, 0}, 0, 1, one}, {{3, 3, 0}, 0.7f, 0.5f, one}, {{0, -2, 0}, 0, 0.5f, one}};
    auto& target = target_of({64, 64});
    // 8 pixels a cell, the origin in the middle.
    glows.draw(target, top_down({0, 0}, 4), white, sprites, 1.0f, one, two);
    EXPECT_TRUE(pixel_near(pixel(1, 32), {255, 0, 0, 255}));
    EXPECT_TRUE(pixel_near(pixel(56, 56), {255, 0, 0, 255}));
    EXPECT_TRUE(pixel_near(pixel(32, 16), {255, 0, 0, 255}));
    EXPECT_TRUE(pixel_near(pixel(32, 48), CLEAR));

    // Covered with no glows, or with none on the picture, the layer lays
    // nothing: not the glows covered before.
    for (const std::vector<sprite::Instance>& none : {std::vector<sprite::Instance>{}, {{{40, 0, 0}, 0, 1, one}}}) {
        glows.cover({64, 64}, top_down({0, 0}, 4), white, none, 1.0f, one, two);
        glows.lay(target_of({64, 64}), one, two);
        EXPECT_TRUE(pixel_near(pixel(32, 16), CLEAR)) << none.size();
    }
}

}  // namespace

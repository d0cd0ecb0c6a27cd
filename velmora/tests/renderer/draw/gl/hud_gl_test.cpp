#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "model_fixture.hpp"
#include "renderer/draw/gl/viewer_gl_test.hpp"
#include "velmora/renderer/draw/hud.hpp"

namespace {

using namespace velmora::model;
using namespace velmora::model::testing;
using velmora::testing::pixel_near;

struct HudGl : velmora::testing::ViewerGlTest {};

// Two players over a grey window: the band is 50 pixels high, darkened to a
// fifth, with the labels left of the middle and the figures right of it.
TEST_F(HudGl, BandAndLinesAtTheTop) {
    constexpr kimbly::Vec2Usize SIZE{640, 120};
    Model game = empty_model(80);
    const usize first = add_player(game, 0, 120, 9);
    add_player(game, 1, 45, 3);
    add_entity(game, EntityType::BuilderUnit, first, at(1, 1));
    add_entity(game, EntityType::House, first, at(3, 3));

    auto& target = target_of(SIZE, {0.5f, 0.5f, 0.5f, 1});
    const auto hud = velmora::renderer::hud::layout(game, {"Ann"}, SIZE, velmora::renderer::hud::measure(*engine));
    velmora::renderer::hud::draw(*engine, target, hud);
    EXPECT_EQ(ovra::testing::take_gl_error(), 0u);
    ASSERT_TRUE(ovra::testing::write_png("hud.png", SIZE, ovra::testing::read_pixels(target)));

    // Colours only: what the band leaves in the alpha channel does not show.
    auto colour = [&](std::uint64_t x, std::uint64_t y) {
        auto p = pixel(x, y);
        p[3] = 255;
        return p;
    };
    EXPECT_TRUE(pixel_near(colour(2, 119), {26, 26, 26, 255}, 3));
    EXPECT_TRUE(pixel_near(colour(2, 71), {26, 26, 26, 255}, 3));
    EXPECT_TRUE(pixel_near(colour(2, 69), {128, 128, 128, 255}, 3));
    EXPECT_TRUE(pixel_near(colour(318, 110), {26, 26, 26, 255}, 3));
}

// A name far wider than the window, escapes and all: its label keeps to the
// inner half of the left column, a quarter of the width, and leaves the outer
// half to the players' log lines.
TEST_F(HudGl, ALongNameKeepsToItsRoom) {
    constexpr kimbly::Vec2Usize SIZE{640, 120};
    Model game = empty_model(80);
    add_player(game, 0, 120, 9);
    add_player(game, 1, 45, 3);
    const std::string name = "Ann\x1b[2J " + std::string(200, 'W');

    auto& target = target_of(SIZE, {0.5f, 0.5f, 0.5f, 1});
    const auto hud = velmora::renderer::hud::layout(game, {name}, SIZE, velmora::renderer::hud::measure(*engine));
    velmora::renderer::hud::draw(*engine, target, hud);
    const auto pixels = ovra::testing::read_pixels(target);
    ASSERT_TRUE(ovra::testing::write_png("hud_long_name.png", SIZE, pixels));

    auto band_only = [&](std::uint64_t x_from, std::uint64_t x_to) {
        for (std::uint64_t y = 71; y < SIZE.y; ++y) {
            for (std::uint64_t x = x_from; x < x_to; ++x) {
                auto p = ovra::testing::pixel_at(pixels, SIZE.x, x, y);
                p[3] = 255;
                if (!pixel_near(p, {26, 26, 26, 255}, 3)) return false;
            }
        }
        return true;
    };
    EXPECT_TRUE(band_only(0, SIZE.x / 4));
    EXPECT_FALSE(band_only(SIZE.x / 4, SIZE.x / 2)) << "no label drawn";
    EXPECT_TRUE(hud.lines[0].label.starts_with("1. Ann")) << hud.lines[0].label;
    EXPECT_TRUE(hud.lines[0].label.ends_with("WW:")) << hud.lines[0].label;
}

}  // namespace

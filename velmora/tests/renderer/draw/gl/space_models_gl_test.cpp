// A model drawn through the per-instance records: where it lands once
// turned and scaled, and how it is lit and tinted, read back from a texture.
#include <gtest/gtest.h>

#include <array>
#include <span>
#include <vector>

#include <vindle/shader_lib.hpp>

#include "velmora/renderer/draw/model_renderer.hpp"
#include "viewer_gl_test.hpp"

namespace {

using velmora::renderer::ModelPlacement;
using velmora::testing::pixel_near;

using SpaceModelsGl = velmora::testing::ViewerGlTest;

// 8 pixels per cell over cells 0..8 in both directions.
constexpr std::uint64_t BAR_PICTURE_SIDE = 64;
constexpr float BAR_PIXELS_PER_CELL = 8.0f;

// A flat rectangle facing up, x 1..4 and y −1..1 in model units, so a turn
// about z moves it round the placement's position.
std::vector<vindle::obj::Vertex> flat_bar() {
    const std::array<kimbly::Vec3, 4> corners{{{1, -1, 0}, {4, -1, 0}, {4, 1, 0}, {1, 1, 0}}};
    std::vector<vindle::obj::Vertex> vertices;
    for (std::size_t i : {0, 1, 2, 0, 2, 3}) vertices.push_back({corners[i], {0.5f, 0.5f}, {0, 0, 1}});
    return vertices;
}

velmora::testing::Pixel pixel_over(const std::vector<std::uint8_t>& pixels, float x, float y) {
    return ovra::testing::pixel_at(pixels, BAR_PICTURE_SIDE, static_cast<std::uint64_t>(x * BAR_PIXELS_PER_CELL),
                                   static_cast<std::uint64_t>(y * BAR_PIXELS_PER_CELL));
}

TEST_F(SpaceModelsGl, TurnsScalesLightsAndTintsEachInstance) {
    vindle::shader_lib::ShaderLib library(ovra);
    velmora::renderer::space::obj::Renderer models(library, ovra);
    auto mesh = velmora::renderer::space::obj::Mesh::new_static(ovra, flat_bar());
    const auto white = ovra::Texture2d::new_with(ovra, {1, 1}, [](kimbly::Vec2Usize) {
        return kimbly::ColorF32{1, 1, 1, 1};
    });
    auto& target = target_of({BAR_PICTURE_SIDE, BAR_PICTURE_SIDE});
    // A quarter turn counter-clockwise at half size: the bar spans x 3.5..4.5
    // and y 4.5..6. Its normal, scaled with it to length 0.5, gets the light
    // 0.75 + 0.25 · 0.5 · 5/√27 ≈ 0.870; the second instance's emission
    // lifts the same face to full light.
    const std::vector<ModelPlacement> placements{
        {{4, 4, 0}, velmora::camera::HALF_PI, 0, 0.5f, {1, 0.5f, 0.25f, 1}, 0},
        {{1, 1, 0}, 0, 0, 0.5f, {0.2f, 0.4f, 1, 1}, 0.2f}};
    velmora::renderer::space::obj::InstanceBuffer kept =
        velmora::renderer::space::obj::InstanceBuffer::new_dynamic(ovra, {});
    models.draw(target, velmora::testing::top_down({4, 4}, 4), mesh, white, placements, kept);

    const auto pixels = ovra::testing::read_pixels(target);
    EXPECT_TRUE(pixel_near(pixel_over(pixels, 4.0f, 5.25f), {222, 111, 55, 255}));
    // Unturned, or turned the other way, it would lie here.
    EXPECT_TRUE(pixel_near(pixel_over(pixels, 5.25f, 4.0f), velmora::testing::CLEAR));
    EXPECT_TRUE(pixel_near(pixel_over(pixels, 4.0f, 2.75f), velmora::testing::CLEAR));
    // The second bar spans x 1.5..3 and y 0.5..1.5.
    EXPECT_TRUE(pixel_near(pixel_over(pixels, 2.25f, 1.0f), {51, 102, 255, 255}));
}

// A four-sided pyramid over the unit square, its faces lit differently and
// its floor facing down, so that a camera from above culls it.
std::vector<vindle::obj::Vertex> pyramid() {
    const kimbly::Vec3 top{0, 0, 1.5f};
    const std::array<kimbly::Vec3, 4> base{{{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}}};
    std::vector<vindle::obj::Vertex> vertices;
    for (std::size_t i = 0; i < 4; ++i) {
        const kimbly::Vec3 a = base[i], b = base[(i + 1) % 4];
        const kimbly::Vec3 normal{(a.x + b.x) / 2, (a.y + b.y) / 2, 0.6f};
        for (const kimbly::Vec3& corner : {a, b, top}) vertices.push_back({corner, {0.3f, 0.7f}, normal});
    }
    for (std::size_t i : {0, 2, 1, 0, 3, 2}) vertices.push_back({base[i], {0.3f, 0.7f}, {0, 0, -1}});
    return vertices;
}

// Translucent, overlapping and tilted, blended over a coloured background:
// every pixel must come out as the white texture's draw leaves it.
TEST_F(SpaceModelsGl, UntexturedDrawIsTheWhiteTexturedOneToTheBit) {
    vindle::shader_lib::ShaderLib library(ovra);
    velmora::renderer::space::obj::Renderer models(library, ovra);
    auto mesh = velmora::renderer::space::obj::Mesh::new_static(ovra, pyramid());
    const auto white = ovra::Texture2d::new_with(ovra, {1, 1}, [](kimbly::Vec2Usize) {
        return kimbly::ColorF32{1, 1, 1, 1};
    });
    const std::vector<ModelPlacement> placements{
        {{3, 3, 0}, 0.3f, 0.2f, 1.2f, {0.9f, 0.37f, 0.61f, 0.55f}, 0},
        {{3.8f, 3.4f, 0.3f}, -0.7f, 0, 1.0f, {0.13f, 0.71f, 0.44f, 0.8f}, 0.15f},
        {{5, 4.5f, 0}, 1.1f, -0.3f, 0.8f, {1, 1, 1, 0.3f}, 0.4f}};
    const velmora::camera::Camera camera{{4, 4}, 0.4f, 0.9f, 6, true};
    const kimbly::ColorF32 background{0.1f, 0.25f, 0.4f, 1};
    auto kept = velmora::renderer::space::obj::InstanceBuffer::new_dynamic(ovra, {});

    models.draw(target_of({96, 80}, background), camera, mesh, white, placements, kept);
    const auto textured = ovra::testing::read_pixels(*framebuffer);
    models.draw_untextured(target_of({96, 80}, background), camera, mesh, placements, kept);
    const auto untextured = ovra::testing::read_pixels(*framebuffer);

    EXPECT_NE(textured, ovra::testing::read_pixels(target_of({96, 80}, background)));
    EXPECT_EQ(textured, untextured);
}

}  // namespace

#include <gtest/gtest.h>

#include <vector>

#include "velmora/renderer/draw/glow_layer.hpp"

namespace {

using namespace velmora::renderer;

// Each glow becomes the two triangles of the sprite renderer's fan over its
// fitted square, (0, 1, 2) then (0, 2, 3), so that it covers the same
// pixels; a list kept from before is replaced.
TEST(GlowTriangles, AreTheFittedFansTrianglesOfEachGlowInOrder) {
    const std::vector<sprite::Instance> glows{{{1, 2, 3}, 0.5f, 2, {1, 0, 0, 1}}, {{4, 5, 6}, 0, 1, {0, 1, 0, 0.3f}}};
    std::vector<GlowCorner> triangles(3);
    glow_triangles(glows, 0.5f, triangles);
    const kimbly::Vec2F32 fan[] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f},
                                   {-0.5f, -0.5f}, {0.5f, 0.5f},  {-0.5f, 0.5f}};
    ASSERT_EQ(triangles.size(), 12u);
    for (std::size_t i = 0; i < triangles.size(); ++i) {
        EXPECT_EQ(triangles[i].corner.a_pos, fan[i % 6]) << i;
        EXPECT_EQ(triangles[i].glow, glows[i / 6]) << i;
    }
}

}  // namespace

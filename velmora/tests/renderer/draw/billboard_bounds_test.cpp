/*
 * Tests billboard_bounds, which returns the rectangle covering a list of billboards after the view
 * and projection, in coordinates from −1 to 1. The rectangle is widened by the margin and cut at
 * the screen's edge. It is nullopt when nothing is on screen, and WHOLE_SCREEN when a billboard
 * lies behind the eye.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "velmora/renderer/draw/billboard_bounds.hpp"

namespace {

using velmora::renderer::Billboard;
using velmora::renderer::billboard_bounds;
using velmora::renderer::ScreenRect;
using velmora::renderer::WHOLE_SCREEN;
using Mat4 = kimbly::Mat4F32;

// A white billboard that is not turned, centred at (x, y, z), of the given size.
Billboard at(float x, float y, float z, float size) { return {{x, y, z}, 0.0f, size, {1, 1, 1, 1}}; }

void expect_rect_near(const std::optional<ScreenRect>& actual, const std::optional<ScreenRect>& expected,
                      const std::string& what) {
    ASSERT_EQ(actual.has_value(), expected.has_value()) << what;
    if (!expected) return;
    EXPECT_NEAR(actual->low.x, expected->low.x, 1e-5f) << what;
    EXPECT_NEAR(actual->low.y, expected->low.y, 1e-5f) << what;
    EXPECT_NEAR(actual->high.x, expected->high.x, 1e-5f) << what;
    EXPECT_NEAR(actual->high.y, expected->high.y, 1e-5f) << what;
}

// A square may be turned any way, so each reaches its corners' radius,
// reach × √2 half sizes, on both axes.
TEST(BillboardBounds, HoldEveryTurnedSquareWithinTheScreen) {
    // With reach 1, a square of size 0.1 reaches 0.1 · √2 ≈ 0.141 from its centre on each axis.
    const float d = 0.1f * std::sqrt(2.0f);
    const Mat4 flat = Mat4::identity();
    // Looking down -z with a 90° field: at depth 2 a unit is half the screen.
    const Mat4 lens = Mat4::perspective(3.1415927f / 2, 1.0f, 0.1f, 100.0f);
    struct Case {
        const char* what;
        std::vector<Billboard> billboards;
        Mat4 projection;
        kimbly::Vec2F32 margin;
        std::optional<ScreenRect> expected;
    };
    const std::vector<Case> cases{
        {"one square", {at(0.2f, -0.3f, 0, 0.1f)}, flat, {0, 0}, ScreenRect{{0.2f - d, -0.3f - d}, {0.2f + d, -0.3f + d}}},
        {"widened by the margin", {at(0.2f, -0.3f, 0, 0.1f)}, flat, {0.01f, 0.02f},
         ScreenRect{{0.19f - d, -0.32f - d}, {0.21f + d, -0.28f + d}}},
        {"two squares", {at(-0.5f, 0, 0, 0.1f), at(0.5f, 0.5f, 0, 0.1f)}, flat, {0, 0},
         ScreenRect{{-0.5f - d, -d}, {0.5f + d, 0.5f + d}}},
        {"cut at the screen's edge", {at(0.95f, 0, 0, 0.1f)}, flat, {0, 0}, ScreenRect{{0.95f - d, -d}, {1, d}}},
        {"off the screen", {at(3, 0, 0, 0.1f)}, flat, {0, 0}, std::nullopt},
        {"nothing", {}, flat, {0, 0}, std::nullopt},
        {"farther is smaller", {at(0, 0, -2, 0.1f)}, lens, {0, 0}, ScreenRect{{-d / 2, -d / 2}, {d / 2, d / 2}}},
        {"behind the eye", {at(0, 0, -2, 0.1f), at(0, 0, 1, 0.1f)}, lens, {0, 0}, WHOLE_SCREEN},
    };
    for (const Case& c : cases) {
        // The reach is 1 and the view is the identity, so only the projection and margin vary
        // between cases.
        expect_rect_near(billboard_bounds(c.billboards, 1.0f, c.projection, Mat4::identity(), c.margin), c.expected,
                         c.what);
    }
}

// The view moves the squares before they are projected, and a fitted
// square reaches only part of its half size.
TEST(BillboardBounds, FollowTheViewAndTheReach) {
    const float d = 0.05f * std::sqrt(2.0f);
    // The view moves the square 0.5 along x, and reach 0.5 halves d to 0.05 · √2.
    const auto rect = billboard_bounds(std::vector{at(0, 0, 0, 0.1f)}, 0.5f, Mat4::identity(),
                                       Mat4::translation(0.5f, 0, 0), {0, 0});
    expect_rect_near(rect, ScreenRect{{0.5f - d, -d}, {0.5f + d, d}}, "moved and fitted");
}

}  // namespace

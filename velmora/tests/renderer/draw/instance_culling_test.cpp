// Which instances may be left out of a model draw: only those sure to
// colour no pixel.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "velmora/renderer/draw/model_transform.hpp"

namespace {

using velmora::renderer::space::obj::InstanceTransform;
using velmora::renderer::space::obj::keep_visible;
using velmora::renderer::space::obj::may_cover_a_pixel;
using velmora::renderer::space::obj::MeshBounds;

constexpr MeshBounds UNIT_BOX{{-1, -1, -1}, {1, 1, 1}};
// 100 × 100 pixels: a clip x of 0 is the pixel edge x = 50, one pixel is
// 0.02 of clip space.
constexpr kimbly::Vec2Usize SIZE{100, 100};
constexpr float PIXEL = 0.02f;

// The unit box scaled by `half` and moved to (x, y, z) in clip space, at
// w = `w`; without perspective.
InstanceTransform box_at(float x, float y, float z, float half, float w = 1.0f) {
    InstanceTransform t{};
    t.clip_x = {half, 0, 0, 0};
    t.clip_y = {0, half, 0, 0};
    t.clip_z = {0, 0, half, 0};
    t.clip_origin = {x, y, z, w};
    return t;
}

TEST(MayCoverAPixel, LeavesOutOnlyWhatIsSureToColourNothing) {
    struct Case {
        const char* what;
        InstanceTransform transform;
        bool kept;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    InstanceTransform tilted = box_at(0, 0, 0, 0.5f);
    tilted.clip_x[3] = 0.9f;  // w runs from 0.1 to 1.9 across the box
    InstanceTransform through_the_eye = box_at(0, 0, 0, 0.01f * PIXEL);
    through_the_eye.clip_z[3] = 2.0f;  // w from −1 to 3
    const Case cases[] = {
        {"filling the view", box_at(0, 0, 0, 0.5f), true},
        {"wholly right of the view", box_at(1.6f, 0, 0, 0.5f), false},
        {"wholly below the view", box_at(0, -1.6f, 0, 0.5f), false},
        {"across the right edge", box_at(1.4f, 0, 0, 0.5f), true},
        {"beyond the far plane", box_at(0, 0, 1.6f, 0.5f), false},
        {"before the near plane", box_at(0, 0, -1.6f, 0.5f), false},
        {"behind the eye", box_at(0, 0, 0, 0.5f, -1.0f), false},
        {"in perspective", tilted, true},
        {"a fifth of a pixel between centres", box_at(0, 0, 0, 0.1f * PIXEL), false},
        {"a fifth of a pixel over a centre", box_at(0.5f * PIXEL, 0.5f * PIXEL, 0, 0.1f * PIXEL), true},
        {"between centres in x only", box_at(0, 0.5f * PIXEL, 0, 0.1f * PIXEL), false},
        {"a tenth of a pixel from a centre", box_at(0.8f * PIXEL, 0.5f * PIXEL, 0, 0.2f * PIXEL), true},
        {"a fifth of a pixel from a centre", box_at(0.9f * PIXEL, 0.5f * PIXEL, 0, 0.2f * PIXEL), false},
        {"tiny, across the eye's plane", through_the_eye, true},
        {"not a number", box_at(nan, 0, 0, 0.5f), true},
    };
    for (const Case& c : cases) EXPECT_EQ(may_cover_a_pixel(c.transform, UNIT_BOX, SIZE), c.kept) << c.what;
}

TEST(MayCoverAPixel, KeepVisibleKeepsTheOthersInOrder) {
    std::vector<InstanceTransform> transforms{box_at(0.1f, 0, 0, 0.5f), box_at(3, 0, 0, 0.5f),
                                              box_at(0.2f, 0, 0, 0.5f), box_at(0, 0, 0, 0.1f * PIXEL)};
    keep_visible(transforms, UNIT_BOX, SIZE);
    ASSERT_EQ(transforms.size(), 2u);
    EXPECT_EQ(transforms[0].clip_origin[0], 0.1f);
    EXPECT_EQ(transforms[1].clip_origin[0], 0.2f);
}

}  // namespace

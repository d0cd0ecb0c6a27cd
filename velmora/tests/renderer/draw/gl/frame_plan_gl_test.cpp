#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

#include <ovra/draw.hpp>

#include "velmora/renderer/draw/ez.hpp"
#include "velmora/renderer/draw/frame_cache.hpp"
#include "velmora/renderer/draw/frame_plan.hpp"
#include "viewer_gl_test.hpp"

namespace {

using namespace velmora::renderer;
using namespace velmora::testing;

// An input is held until the plan is drawn, so only a named object can be
// one: a temporary would be gone by then.
template <class T>
concept Addable = requires(FramePlan& plan, T&& input) { plan.add([](const auto&) {}, std::forward<T>(input)); };
static_assert(Addable<std::vector<int>&>);
static_assert(Addable<const std::vector<int>&>);
static_assert(!Addable<std::vector<int>>);

// A view as a newcomer writes one, after the views: a frame built from the
// shown data, then its draws listed in a plan that the cache keys and draws.
// The board was there first; the marks are the overlay the newcomer adds,
// listed like the board and nowhere else.
struct MarkedBoard {
    struct Frame {
        std::vector<ez::Instance> board;
        std::vector<ez::Instance> marks;
    };

    Ez ez;
    FrameCache cache;
    int boards_drawn = 0;

    void draw(ovra::Framebuffer& target, const velmora::camera::Camera& camera, const Frame& frame,
              std::optional<double> moment = std::nullopt) {
        FramePlan plan(camera, target.size());
        plan.add([&](const std::vector<ez::Instance>& board) {
            ++boards_drawn;
            ovra::draw::clear(target, kimbly::ColorF32{0, 0, 0, 1}, 1.0f);
            ez.quads(target, camera, board);
        }, frame.board);
        plan.add([&](const std::vector<ez::Instance>& marks) { ez.quads(target, camera, marks); }, frame.marks);
        cache.draw(plan, target, moment);
    }
};

struct FramePlanGlTest : ViewerGlTest {};

// 8 pixels a cell: cell (x, y) is centred on pixel (8x + 4, 8y + 4).
TEST_F(FramePlanGlTest, CacheNoticesALayerAddedToThePlan) {
    MarkedBoard view{Ez(engine), FrameCache(engine->ovra())};
    const auto camera = top_down({4, 4}, 4);
    const ez::Instance grey{{1.5f, 1.5f}, 0, {0.5f, 0.5f}, {0.4f, 0.4f, 0.4f, 1}};
    const ez::Instance red{{5.5f, 5.5f}, 0, {0.5f, 0.5f}, {1, 0, 0, 1}};
    MarkedBoard::Frame frame{{grey}, {}};
    for (int i = 0; i < 3; ++i) view.draw(target_of({64, 64}), camera, frame);
    EXPECT_EQ(view.boards_drawn, 2) << "an unchanged picture is kept from its second frame and then shown";
    EXPECT_TRUE(pixel_near(pixel(12, 12), {102, 102, 102, 255}));

    // Only the overlay's input changes: a stale picture would lack the mark.
    frame.marks.push_back(red);
    view.draw(target_of({64, 64}), camera, frame);
    EXPECT_EQ(view.boards_drawn, 3);
    EXPECT_TRUE(pixel_near(pixel(44, 44), {255, 0, 0, 255}));
    EXPECT_TRUE(pixel_near(pixel(12, 12), {102, 102, 102, 255}));

    // And the mark moving away is noticed as well, once the picture is kept.
    view.draw(target_of({64, 64}), camera, frame);
    frame.marks.front().i_pos = {2.5f, 5.5f};
    view.draw(target_of({64, 64}), camera, frame);
    EXPECT_EQ(view.boards_drawn, 5);
    EXPECT_TRUE(pixel_near(pixel(44, 44), {0, 0, 0, 255}));
    EXPECT_TRUE(pixel_near(pixel(20, 44), {255, 0, 0, 255}));
}

// A view that moves with the shown time draws every frame while the time
// moves, and keeps its picture as soon as the time stands still.
TEST_F(FramePlanGlTest, PictureIsKeptOnlyOnceTheMomentStandsStill) {
    MarkedBoard view{Ez(engine), FrameCache(engine->ovra())};
    const auto camera = top_down({4, 4}, 4);
    const MarkedBoard::Frame frame{{{{1.5f, 1.5f}, 0, {0.5f, 0.5f}, {0.4f, 0.4f, 0.4f, 1}}}, {}};
    for (const double moment : {10.0, 10.1, 10.2, 10.3}) view.draw(target_of({64, 64}), camera, frame, moment);
    EXPECT_EQ(view.boards_drawn, 4);
    for (int i = 0; i < 4; ++i) view.draw(target_of({64, 64}), camera, frame, 10.3);
    EXPECT_EQ(view.boards_drawn, 6) << "drawn until kept, then shown";
    EXPECT_TRUE(pixel_near(pixel(12, 12), {102, 102, 102, 255}));
    view.draw(target_of({64, 64}), camera, frame, 10.4);
    EXPECT_EQ(view.boards_drawn, 7);
}

}  // namespace

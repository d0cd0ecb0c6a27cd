/*
 * Runs the engine's main loop in a real GLFW window on a small demo state, then checks its frame
 * count, its key handling and the pixels of one frame. CapturingWindow counts presents, reads the
 * back buffer once at CAPTURE_AT and injects an F3 press at F3_AFTER. Demo pops itself after
 * FRAMES updates and counts the key presses that reach it. The test then looks for the red quad,
 * the FPS text and the demo's UI in the captured pixels.
 */
#include <gtest/gtest.h>

#include <GLFW/glfw3.h>

#include <ovra/draw.hpp>
#include <ovra/testing/gl_test.hpp>

#include "engine_gl_test.hpp"
#include "vindle/context.hpp"
#include "vindle/ui/controller.hpp"
#include "vindle/ui/layout.hpp"
#include "vindle/ui/slider.hpp"
#include "vindle/ui/text.hpp"
#include "vindle/window_glfw.hpp"

namespace {

using namespace vindle;
using vindle::testing::Pixel;

// The F3 press goes in after the second present, well before the capture at present 40, so the FPS
// text has had many frames to appear.
constexpr int F3_AFTER = 2;
constexpr int CAPTURE_AT = 40;
constexpr int FRAMES = 45;
// Spans x from 300 to 500 and y from 200 to 400, so its centre (400, 300) is the pixel the test
// expects to be red.
constexpr kimbly::AabbF32 QUAD{300, 500, 200, 400};

// Reads the frame back just before presenting it, once.
class CapturingWindow final : public window::GlfwWindow {
public:
    CapturingWindow() : GlfwWindow("main loop test", true) {}
    int presented = 0;
    std::vector<std::uint8_t> pixels;
    kimbly::Vec2Usize size;

protected:
    // The read comes before GlfwWindow::present, so the pixels are those of the frame about to be
    // shown; only the 40th present reads, and every other present just counts.
    void present() override {
        if (++presented == CAPTURE_AT) {
            ovra::Framebuffer framebuffer(ovra());
            size = framebuffer.size();
            pixels = ovra::testing::read_pixels(framebuffer);
        }
        if (presented == F3_AFTER) inject(window::raw::KeyInput{GLFW_KEY_F3, "F3", true});
        GlfwWindow::present();
    }
};

// A red quad, and a text over a slider at the top, for a bounded number of frames.
class Demo final : public State {
public:
    Demo(std::shared_ptr<Vindle> vindle, int& key_presses)
        : key_presses_(key_presses), vindle_(std::move(vindle)), theme_(ui::Theme::default_of(*vindle_)), slider_(theme_) {}

    void update(double dt) override {
        ++frames_;
        controller_.update(*ui(), dt);
    }
    void draw(ovra::Framebuffer& framebuffer) override {
        ovra::draw::clear(framebuffer, kimbly::ColorF32{0.1f, 0.1f, 0.2f, 1}, 1.0f);
        vindle_->draw_2d()->quad(framebuffer, QUAD, {1, 0, 0, 1});
        controller_.draw(*ui(), framebuffer);
    }
    void handle_event(kimbly::events::Event event) override {
        if (std::holds_alternative<kimbly::events::KeyDown>(event)) key_presses_ += 1;
        controller_.handle_event(*ui(), event);
    }
    // Once frames_ reaches FRAMES the pop ends context::run, and the test expects exactly FRAMES
    // presents.
    std::optional<Transition> transition() override {
        if (frames_ >= FRAMES) return transition::Pop{};
        return std::nullopt;
    }

private:
    // The widget tree is rebuilt on every call, while controller_, slider_ and value_ live across
    // frames; the slider's callback writes value_, which the next build reads.
    ui::WidgetBox ui() {
        return ui::boxed(ui::column(ui::Align({0.5, 0.5}, ui::Text("Slider", theme_->font, 32, {1, 1, 1, 1})),
                                    ui::ConstraintOverride({{0, 40}, {1, 0}},
                                                           slider_.ui(value_, 0, 1, [this](double v) { value_ = v; }))));
    }

    int& key_presses_;
    std::shared_ptr<Vindle> vindle_;
    ui::ThemeHandle theme_;
    ui::Controller controller_;
    ui::Slider slider_;
    double value_ = 0.3;
    int frames_ = 0;
};

// Scans the whole pixels inside box, with each bound truncated and the maxima excluded, and stops
// at the first pixel that vindle::testing::near finds within tolerance 40 of colour.
bool any_near(const std::vector<std::uint8_t>& pixels, std::uint64_t width, kimbly::AabbF32 box, Pixel colour) {
    for (auto y = std::uint64_t(box.y_min); y < std::uint64_t(box.y_max); ++y) {
        for (auto x = std::uint64_t(box.x_min); x < std::uint64_t(box.x_max); ++x) {
            if (vindle::testing::near(ovra::testing::pixel_at(pixels, width, x, y), colour, 40)) return true;
        }
    }
    return false;
}

TEST(MainLoopGl, ADemoStateRunsForItsFramesAndF3ShowsTheFpsTextTopLeft) {
    auto owned = std::make_unique<CapturingWindow>();
    auto* window = owned.get();
    ovra::OvraHandle ovra = owned->ovra();
    // The raw window pointer and the ovra handle were taken before the window moved into the
    // Vindle, which owns it from here on.
    auto vindle = Vindle::create_with(std::move(owned), ovra, ContextOptions{}, 1);
    int key_presses = 0;
    context::run(vindle, std::make_unique<Demo>(vindle, key_presses));
    EXPECT_EQ(window->presented, FRAMES);
    // Only the injected F3 reached Demo as a KeyDown.
    EXPECT_EQ(key_presses, 1);

    ASSERT_FALSE(window->pixels.empty());
    const auto width = window->size.x, height = window->size.y;
    EXPECT_TRUE(ovra::testing::write_png("main_loop_demo.png", window->size, window->pixels));
    Pixel red{255, 0, 0, 255};
    EXPECT_TRUE(vindle::testing::near(ovra::testing::pixel_at(window->pixels, width, 400, 300), red))
        << vindle::testing::describe(ovra::testing::pixel_at(window->pixels, width, 400, 300));
    // The FPS text: white ink in the top 16 rows at the left edge.
    EXPECT_TRUE(any_near(window->pixels, width, {0, 60, float(height - 16), float(height)}, {255, 255, 255, 255}));
    // The demo's own text at the top centre, and the slider's line below it.
    EXPECT_TRUE(any_near(window->pixels, width, {float(width) / 2 - 100, float(width) / 2 + 100, float(height - 40),
                                                 float(height)},
                         {255, 255, 255, 255}));
    // Between a quarter of the width and 100 pixels left of centre, 32 to 120 rows below the top:
    // the left part of the slider's line under the text.
    EXPECT_TRUE(any_near(window->pixels, width, {float(width) / 4, float(width) / 2 - 100, float(height - 120),
                                                 float(height - 32)},
                         {255, 255, 255, 255}));
}

}  // namespace

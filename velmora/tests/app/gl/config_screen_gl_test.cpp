// The configuration screen drawn on the test's display, as a person sees
// it before and after one of its actions was refused.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include <vindle/testing/context_gl_test.hpp>

#include "../screen_doubles.hpp"
#include "velmora/app/player_configs.hpp"

namespace {

using namespace velmora;
using tarnwick::app::config_screen::ConfigButton;

class ConfigScreenGl : public vindle::testing::ContextGlTest {
protected:
    static constexpr kimbly::Vec2Usize SIZE{1024, 768};

    // What the screen shows in a window of SIZE.
    std::vector<std::uint8_t> look(ConfigScreen& screen) {
        auto& target = target_of(SIZE, {0, 0, 0, 1});
        screen.update(0);
        screen.draw(target);
        return ovra::testing::read_pixels(target);
    }
};

// The red line appears between START and "save config"; every other pixel
// of the screen stays as it was.
TEST_F(ConfigScreenGl, ARefusalShowsInItsOwnPlaceAndMovesNothing) {
    velmora::testing::ScreenDoubles doubles;
    auto theme = vindle::ui::Theme::default_of(*engine);
    auto screen = new_config_screen(engine, theme, doubles.renderer(), doubles.preferences());
    const auto before = look(*screen);

    doubles.dialogs->answers.push_back(doubles.folder.path / "missing.log");
    screen->button(ConfigButton::WatchReplay).handle_event(vindle::ui::Click{vindle::ui::MouseButton::Left});
    ASSERT_FALSE(screen->transition().has_value());
    ASSERT_TRUE(screen->refusal().has_value());
    const auto after = look(*screen);
    EXPECT_TRUE(ovra::testing::write_png(fmt::format("{}/config_screen_refusal.png", VELMORA_BINARY_DIR), SIZE, after));

    std::size_t red = 0;
    for (std::size_t i = 0; i < after.size(); i += 4) red += after[i] > 128 && after[i + 1] < 64 && after[i + 2] < 64;
    EXPECT_GT(red, 100u) << "no refusal drawn";
    // Only the rows of one caption line (16 pixels, and what its glyphs'
    // smoothed edges reach beyond) differ: a screen that moved would differ
    // from top to bottom.
    std::size_t lowest = SIZE.y, highest = 0;
    for (std::size_t y = 0; y < SIZE.y; ++y) {
        const std::size_t row = y * SIZE.x * 4;
        if (!std::equal(before.begin() + row, before.begin() + row + SIZE.x * 4, after.begin() + row)) {
            lowest = std::min(lowest, y);
            highest = std::max(highest, y);
        }
    }
    ASSERT_LE(lowest, highest);
    EXPECT_LE(highest - lowest + 1, 20u) << "rows " << lowest << " to " << highest << " changed";
}

}  // namespace

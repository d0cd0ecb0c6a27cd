// The configuration screen drawn on the test's display, as a person sees
// it before and after one of its actions was refused.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include <vindle/testing/context_gl_test.hpp>

#include "../screen_doubles.hpp"
#include "../screen_fixture.hpp"
#include "screen_pixels.hpp"
#include "velmora/app/player_configs.hpp"

namespace {

using namespace velmora;
using tarnwick::app::config_screen::ConfigButton;
using velmora::testing::free_port;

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
    // The TCP row's status line shows whether it could listen: on a port of
    // its own, it says the same in both pictures.
    auto screen = new_config_screen(engine, theme, doubles.renderer(), doubles.preferences(), free_port());
    const auto before = look(*screen);

    doubles.dialogs->answers.push_back(doubles.folder.path / "missing.log");
    screen->button(ConfigButton::WatchReplay).handle_event(vindle::ui::Click{vindle::ui::MouseButton::Left});
    ASSERT_FALSE(screen->transition().has_value());
    ASSERT_TRUE(screen->refusal().has_value());
    const auto after = look(*screen);
    EXPECT_TRUE(ovra::testing::write_png(fmt::format("{}/config_screen_refusal.png", VELMORA_BINARY_DIR), SIZE, after));

    EXPECT_GT(velmora::testing::red_pixels(after), 100u) << "no refusal drawn";
    // Only the rows of one caption line (16 pixels, and what its glyphs'
    // smoothed edges reach beyond) differ: a screen that moved would differ
    // from top to bottom.
    const auto rows = velmora::testing::changed_rows(before, after, SIZE);
    ASSERT_TRUE(rows.has_value());
    const auto [lowest, highest] = *rows;
    EXPECT_LE(highest - lowest + 1, 20u) << "rows " << lowest << " to " << highest << " changed";
}

// A loaded state whose name is far wider than the window changes only the
// line that shows it: nothing reaches the window's edges, and the "Load game
// state" button is drawn inside the window, where it takes clicks.
TEST_F(ConfigScreenGl, ALongStateNameChangesOnlyItsLineAndLeavesItsButtonInTheWindow) {
    velmora::testing::ScreenDoubles doubles;
    auto theme = vindle::ui::Theme::default_of(*engine);
    auto screen = new_config_screen(engine, theme, doubles.renderer(), doubles.preferences(), free_port());
    const auto before = look(*screen);

    doubles.dialogs->answers.push_back(doubles.folder.path / (std::string(196, 'x') + ".log"));
    screen->button(ConfigButton::LoadGameState).handle_event(vindle::ui::Click{vindle::ui::MouseButton::Left});
    const auto after = look(*screen);
    ASSERT_TRUE(screen->loaded_state().has_value());
    EXPECT_TRUE(
        ovra::testing::write_png(fmt::format("{}/config_screen_long_name.png", VELMORA_BINARY_DIR), SIZE, after));

    const auto rows = velmora::testing::changed_rows(before, after, SIZE);
    ASSERT_TRUE(rows.has_value());
    const auto [lowest, highest] = *rows;
    EXPECT_LE(highest - lowest + 1, 40u) << "rows " << lowest << " to " << highest << " changed";
    auto lit = [&](std::size_t x, std::size_t y) {
        const std::size_t i = (y * SIZE.x + x) * 4;
        return after[i] + after[i + 1] + after[i + 2] > 0;
    };
    for (std::size_t y = 0; y < SIZE.y; ++y) {
        for (std::size_t x : {std::size_t{0}, std::size_t{1}, SIZE.x - 2, SIZE.x - 1}) {
            EXPECT_FALSE(lit(x, y)) << "at the edge, x " << x << " y " << y;
        }
    }

    const auto& box = screen->button(ConfigButton::LoadGameState).core().position;
    ASSERT_GE(box.x_min, 0);
    ASSERT_LE(box.x_max, double(SIZE.x));
    std::size_t label = 0;
    for (auto y = std::size_t(box.y_min); y < std::size_t(box.y_max); ++y) {
        for (auto x = std::size_t(box.x_min); x < std::size_t(box.x_max); ++x) label += lit(x, y);
    }
    EXPECT_GT(label, 500u) << "the button's label drawn in its box";
}

}  // namespace

/*
 * Checks the speed caption and the tick and clock labels at a base speed of two ticks per second,
 * including saturation on extreme or invalid input.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "tarnwick/app/game_screen/ui_texts.hpp"

namespace {

using namespace tarnwick::app::game_screen::ui;

constexpr double BASE = 2;
constexpr double INF = std::numeric_limits<double>::infinity();

TEST(GameScreenUiTexts, SpeedTextAtBaseSpeedTwo) {
    struct Case {
        double modifier;
        std::string text;
    };
    // The percent is 100 × 2 to the modifier, rounded down: −1.1 gives 46.65, shown as 46. Large
    // modifiers saturate the percent at the largest int32 while the TPS still shows the exact
    // figure; at 40 that is 2 × 2⁴⁰ = 2199023255552.
    const Case cases[] = {
        {-2, "25% (0.5 TPS)"},
        {-1.1, "46% (0.9 TPS)"},
        {-1, "50% (1 TPS)"},
        {0, "100% (2 TPS)"},
        {0.5, "141% (3 TPS)"},
        {2, "400% (8 TPS)"},
        // The preferences file may hold any modifier: the numbers saturate.
        {-INF, "0% (0.0 TPS)"},
        {-1e300, "0% (0.0 TPS)"},
        {INF, "2147483647% (9223372036854775807 TPS)"},
        {1e300, "2147483647% (9223372036854775807 TPS)"},
        {1000, "2147483647% (9223372036854775807 TPS)"},
        {40, "2147483647% (2199023255552 TPS)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(speed_text(c.modifier, BASE), c.text) << c.modifier;
    }
}

TEST(GameScreenUiTexts, TickAndTimeLabelsAtBaseSpeedTwo) {
    struct Case {
        double time;
        std::string tick;
        std::string clock;
    };
    // The tick label is the time rounded down, and the clock is ticks over BASE in minutes and
    // seconds: 130 ticks make 65 s, shown as 1:05. Minutes never roll into hours. For 1e30 the
    // seconds saturate at the largest 64-bit count, 18446744073709551615, which is
    // 307445734561825860 minutes and 15 s.
    const Case cases[] = {
        {1.5, "1", "0:00"},
        {119.9, "119", "0:59"},
        {130, "130", "1:05"},
        {7200, "7200", "60:00"},
        {-3, "0", "0:00"},
        {std::nan(""), "0", "0:00"},
        {1e30, "18446744073709551615", "307445734561825860:15"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(tick_label(c.time), c.tick) << c.time;
        EXPECT_EQ(time_label(c.time, BASE), c.clock) << c.time;
    }
}

}  // namespace

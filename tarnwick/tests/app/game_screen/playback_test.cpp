/*
 * Checks the playback arithmetic of the game screen and its key routing, each against a table of
 * expected results.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tarnwick/app/game_screen/keys.hpp"
#include "tarnwick/app/game_screen/playback.hpp"

namespace {

using namespace tarnwick::app::game_screen;
using kimbly::events::Key;

// Used to check that a NaN time falls to a defined end of the range instead of reaching an
// undefined cast.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

TEST(Playback, TheBudgetKeepsTheHistoryOneTickAheadAndTheTimelineEndsAtOneUntilThreeStates) {
    struct Case {
        std::size_t stored;
        double time;
        std::int32_t budget;
        double timeline_max;
    };
    // Every row fits a budget of ceil(time) minus (stored − 1), never below zero. For example 4
    // stored and time 3.1 gives 4 − 3 = 1. The timeline's end is stored − 1, but at least 1.
    const Case cases[] = {
        {1, 0.0, 0, 1}, {1, 0.01, 1, 1}, {1, 1.0, 1, 1},  {1, 2.5, 3, 1},
        {2, 0.5, 0, 1}, {2, 1.2, 1, 1},  {2, 2.0, 1, 1},
        {3, 1.5, 0, 2}, {3, 2.5, 1, 2},  {3, 3.0, 1, 2},
        {4, 2.9, 0, 3}, {4, 3.1, 1, 3},  {4, 4.0, 1, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("L=" + std::to_string(c.stored) + " time=" + std::to_string(c.time));
        EXPECT_EQ(playback::tick_budget(c.time, c.stored), c.budget);
        EXPECT_EQ(playback::timeline_max(c.stored), c.timeline_max);
    }
}

TEST(Playback, TimesOutsideTheStoredRangeAreClampedAndNeverCastUndefined) {
    // Times past the end and NaN both clamp to the upper end, 4 here.
    EXPECT_EQ(playback::clamp_time(7.5, 4), 4.0);
    EXPECT_EQ(playback::clamp_time(NaN, 4), 4.0);
    EXPECT_EQ(playback::clamp_time(2.5, 4), 2.5);
    // The budget saturates at both ends: negative time gives 0, and 1e300 gives the largest int32.
    EXPECT_EQ(playback::tick_budget(-3.0, 1), 0);
    EXPECT_EQ(playback::tick_budget(1e300, 1), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(playback::timeline_time(NaN, 3), 3.0);
    EXPECT_EQ(playback::timeline_time(5.0, 3), 3.0);
    EXPECT_EQ(playback::timeline_time(1.5, 3), 1.5);
}

TEST(Playback, SteppingBackFromThreePointFourEndsAtZero) {
    double time = 3.4;
    // Each step subtracts one and stops at zero, so 0.4 goes to 0.0 and not to −0.6. DOUBLE_EQ is
    // used because 3.4 − 1 is not exactly 2.4 in binary floating point.
    for (double expected : {2.4, 1.4, 0.4, 0.0}) {
        time = playback::step_back(time);
        EXPECT_DOUBLE_EQ(time, expected);
    }
    EXPECT_EQ(playback::step_back(time), 0.0);
}

TEST(Playback, TheSpeedModifierDoublesPerStep) {
    // The view speed is the base times 2 to the modifier: 2 × 2⁰ = 2, 2 × 2⁻² = 0.5 and 2 × 2² =
    // 8.
    EXPECT_EQ(playback::view_speed(0, 2), 2.0);
    EXPECT_EQ(playback::view_speed(-2, 2), 0.5);
    EXPECT_EQ(playback::view_speed(2, 2), 8.0);
}

// A held key's repeats step and reach the renderer as its presses do; the
// screen's one-shot actions act on the first press alone.
TEST(GameScreenKeys, OnlyLeftCtrlSavesStepsWorkOnlyWhilePausedAndOnlyStepsFollowRepeats) {
    struct Case {
        Key key;
        bool left_ctrl;
        bool paused;
        KeyAction action;
        KeyAction repeated;
    };
    // Only left Ctrl turns E and S into saves, and right Ctrl alone goes to the renderer. Left and
    // Right step only while paused and otherwise reach the renderer. Ctrl does not stop Right from
    // stepping, and V with Ctrl still goes to the renderer.
    const Case cases[] = {
        {Key::E, true, false, KeyAction::SaveGameState, KeyAction::Ignore},
        {Key::E, false, false, KeyAction::ToRenderer, KeyAction::ToRenderer},
        {Key::S, true, false, KeyAction::SaveGameLog, KeyAction::Ignore},
        {Key::S, false, true, KeyAction::ToRenderer, KeyAction::ToRenderer},
        {Key::F, false, false, KeyAction::ToggleFullscreen, KeyAction::Ignore},
        {Key::P, false, false, KeyAction::TogglePause, KeyAction::Ignore},
        {Key::Space, true, true, KeyAction::TogglePause, KeyAction::Ignore},
        {Key::Escape, false, false, KeyAction::Leave, KeyAction::Ignore},
        {Key::Left, false, true, KeyAction::StepBack, KeyAction::StepBack},
        {Key::Left, false, false, KeyAction::ToRenderer, KeyAction::ToRenderer},
        {Key::Right, false, true, KeyAction::StepForward, KeyAction::StepForward},
        {Key::Right, true, true, KeyAction::StepForward, KeyAction::StepForward},
        {Key::Right, false, false, KeyAction::ToRenderer, KeyAction::ToRenderer},
        {Key::V, true, true, KeyAction::ToRenderer, KeyAction::ToRenderer},
        {Key::RCtrl, false, false, KeyAction::ToRenderer, KeyAction::ToRenderer},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(kimbly::events::key_name(c.key)) + (c.left_ctrl ? " +LCtrl" : "") +
                     (c.paused ? " paused" : ""));
        EXPECT_EQ(route_key({c.key, false}, c.left_ctrl, c.paused), c.action);
        // Repeats of one-shot actions are ignored, while steps and renderer keys pass through
        // again.
        EXPECT_EQ(route_key({c.key, true}, c.left_ctrl, c.paused), c.repeated) << "repeated";
    }
}

}  // namespace

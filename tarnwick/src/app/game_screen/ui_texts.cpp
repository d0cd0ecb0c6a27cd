/*
 * Formats the texts shown by the playback controls: the speed as a percentage with ticks per
 * second, a tick counter, and elapsed time in minutes and seconds.
 */
#include "tarnwick/app/game_screen/ui_texts.hpp"

#include <cmath>
#include <cstdint>

#include <fmt/format.h>
#include <kimbly/num.hpp>

#include "tarnwick/app/game_screen/playback.hpp"

namespace tarnwick::app::game_screen::ui {

using kimbly::num::saturating_cast;

std::string speed_text(double modifier, double base_speed) {
    // The modifier is a power of two, so 1 shows 200%, 0 shows 100% and -1 shows 50%.
    const auto percent = saturating_cast<std::int32_t>(std::exp2(modifier) * 100);
    const double speed = playback::view_speed(modifier, base_speed);
    if (speed < 0.95) {
        // std::round takes halves away from zero, as the tenths shown need.
        const auto tenths = saturating_cast<std::int32_t>(std::round(speed * 10));
        // Speeds below 0.95 show one decimal. For example, 0.44 gives 4 tenths, shown as "0.4".
        // From 0.95 upward the speed would round to at least 1, so whole numbers are shown.
        return fmt::format("{}% ({}.{} TPS)", percent, tenths / 10, tenths % 10);
    }
    return fmt::format("{}% ({} TPS)", percent, saturating_cast<std::int64_t>(std::round(speed)));
}

std::string tick_label(double time) { return fmt::format("{}", saturating_cast<std::uint64_t>(time)); }

std::string time_label(double time, double base_speed) {
    // For example, 1500 ticks at a base speed of 20 gives 75 seconds, shown as "1:15".
    const auto seconds = saturating_cast<std::uint64_t>(time / base_speed);
    return fmt::format("{}:{:02}", seconds / 60, seconds % 60);
}

}  // namespace tarnwick::app::game_screen::ui

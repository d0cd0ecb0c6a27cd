#pragma once
// What went wrong that the user must know while watching: each line on a
// dark band across the window just above the control panel, in the look of
// the configuration screen's failures, so that no picture under it hides it.
#include <string>
#include <vector>

#include <vindle/ui/theme.hpp>
#include <vindle/ui/widget.hpp>

namespace tarnwick::app::game_screen {

// `panel`, which lies along the bottom edge, with `lines` above it, the first
// on top. The panel keeps its place whatever the lines; without lines the
// tree is the panel alone.
vindle::ui::WidgetBox with_notices(const vindle::ui::Theme& theme, const std::vector<std::string>& lines,
                                   vindle::ui::WidgetBox panel);

}  // namespace tarnwick::app::game_screen

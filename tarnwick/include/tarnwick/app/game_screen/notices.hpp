#pragma once
// What went wrong that the user must know while watching: each line on a
// dark band across the window just above the control panel, in the look of
// the configuration screen's failures, so that no picture under it hides it.
// A line names files, often twice (the file chosen and the file of the match
// it is), and may be far wider than the window: it is wrapped at its spaces
// onto as many rows as it takes at the caption's size, never shrunk to fit
// one row, where it would no longer be read.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <vindle/ui/theme.hpp>
#include <vindle/ui/widget.hpp>

namespace tarnwick::app::game_screen {

// `panel`, which lies along the bottom edge, with `lines` above it, the first
// on top, wrapped to a window `width` wide. The panel keeps its place
// whatever the lines; without lines the tree is the panel alone.
vindle::ui::WidgetBox with_notices(const vindle::ui::Theme& theme, const std::vector<std::string>& lines, double width,
                                   vindle::ui::WidgetBox panel);

// `text` in rows that `measure` finds at most `width` wide, broken at its
// spaces, as many words on a row as fit; the space a row ends at is dropped.
// A word wider than that by itself keeps its start and its end around an
// ellipsis (kimbly::shortened).
std::vector<std::string> wrapped(std::string_view text, double width,
                                 const std::function<double(std::string_view)>& measure);

}  // namespace tarnwick::app::game_screen

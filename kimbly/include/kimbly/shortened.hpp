#pragma once
// Text from outside (a file's name, a player's name) may be far wider than
// the room a screen has for it; it then gives up its middle to an ellipsis,
// so that what stays shows where it starts and where it ends.
#include <functional>
#include <string>
#include <string_view>

namespace kimbly {

inline constexpr std::string_view ELLIPSIS = "…";

// The longest form of `text` that `measure` finds at most `width` wide: the
// text itself, or as much of its start and end as fits around ELLIPSIS, cut
// between whole characters (the start keeps the odd one); ELLIPSIS alone when
// nothing more fits.
std::string shortened(std::string_view text, double width, const std::function<double(std::string_view)>& measure);

}  // namespace kimbly

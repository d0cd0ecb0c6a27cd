#pragma once
// Where on the screen a set of billboards can put pixels: a pass that only
// reads what they drew (the glow layer's blend) need not visit the rest.
#include <optional>
#include <span>

#include <kimbly/mat4.hpp>
#include <kimbly/vec2.hpp>

#include "velmora/renderer/view_shapes.hpp"

namespace velmora::renderer {

// A rectangle of normalized device coordinates, (-1, -1) to (1, 1) being
// the whole screen.
struct ScreenRect {
    kimbly::Vec2F32 low;
    kimbly::Vec2F32 high;

    bool operator==(const ScreenRect&) const = default;
};

inline constexpr ScreenRect WHOLE_SCREEN{{-1.0f, -1.0f}, {1.0f, 1.0f}};

// The part of the screen, widened by `margin` on every side, that holds the
// squares of `billboards` turned any way, each reaching `reach` times its
// half size from its centre, under `projection` and `view`. The whole screen
// when one of them comes near the eye or behind it; none when nothing is on
// the screen.
std::optional<ScreenRect> billboard_bounds(std::span<const Billboard> billboards, float reach,
                                           const kimbly::Mat4F32& projection, const kimbly::Mat4F32& view,
                                           kimbly::Vec2F32 margin);

}  // namespace velmora::renderer

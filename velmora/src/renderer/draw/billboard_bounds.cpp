#include "velmora/renderer/draw/billboard_bounds.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace velmora::renderer {

namespace {

// Closer than this to the eye's plane, a point's projection runs off to
// infinity; such a billboard may cover anything.
constexpr float NEAR_W = 1e-3f;

}  // namespace

std::optional<ScreenRect> billboard_bounds(std::span<const Billboard> billboards, float reach,
                                           const kimbly::Mat4F32& projection, const kimbly::Mat4F32& view,
                                           kimbly::Vec2F32 margin) {
    constexpr float INF = std::numeric_limits<float>::infinity();
    ScreenRect rect{{INF, INF}, {-INF, -INF}};
    // A square turned any way stays within the circle through its corners.
    const float corner_reach = reach * std::sqrt(2.0f);
    for (const Billboard& billboard : billboards) {
        const auto centre = view * kimbly::Mat4F32::Column{billboard.position.x, billboard.position.y,
                                                             billboard.position.z, 1.0f};
        const float r = corner_reach * std::abs(billboard.size);
        // The square lies in the plane facing the eye, so its four corners
        // share one depth and bound its whole picture.
        for (const float dx : {-r, r}) {
            for (const float dy : {-r, r}) {
                const auto clip = projection * kimbly::Mat4F32::Column{centre[0] + dx, centre[1] + dy, centre[2], centre[3]};
                if (!(clip[3] > NEAR_W)) return WHOLE_SCREEN;
                const kimbly::Vec2F32 point{clip[0] / clip[3], clip[1] / clip[3]};
                rect.low = {std::min(rect.low.x, point.x), std::min(rect.low.y, point.y)};
                rect.high = {std::max(rect.high.x, point.x), std::max(rect.high.y, point.y)};
            }
        }
    }
    rect.low = {std::max(rect.low.x - margin.x, -1.0f), std::max(rect.low.y - margin.y, -1.0f)};
    rect.high = {std::min(rect.high.x + margin.x, 1.0f), std::min(rect.high.y + margin.y, 1.0f)};
    if (!(rect.low.x < rect.high.x && rect.low.y < rect.high.y)) return std::nullopt;
    return rect;
}

}  // namespace velmora::renderer

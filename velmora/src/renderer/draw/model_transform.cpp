#include "velmora/renderer/draw/model_transform.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include <kimbly/num.hpp>

namespace velmora::renderer::space::obj {

namespace {

using Column = kimbly::Mat4F32::Column;

// The ambient half of the light and the weight of the directed half:
// (n · l + 1) / 2 scaled into 0.5 … 1 is 0.75 + 0.25 · n · l.
constexpr float LIGHT_BASE = 0.75f;
constexpr float LIGHT_WEIGHT = 0.25f;

std::array<float, 3> unit_light() {
    const auto [x, y, z] = LIGHT_DIRECTION;
    const float length = kimbly::num::sqrt(x * x + y * y + z * z);
    return {x / length, y / length, z / length};
}

// a·x + b·y + c·z for columns x, y, z of a matrix.
Column combine(const kimbly::Mat4F32& m, float a, float b, float c) {
    Column result;
    for (std::size_t i = 0; i < 4; ++i) result[i] = a * m.at(i, 0) + b * m.at(i, 1) + c * m.at(i, 2);
    return result;
}

// How far past a side of the view volume a box must lie to count as beyond
// it, relative to the size of the products its clip coordinates sum: the
// drawing sums the same products in float and so differs by a few parts in
// ten million of that size at most.
constexpr float CLIP_MARGIN = 1e-4f;
// How far, in pixels, the edge of a picture must miss a pixel centre to
// count as missing it: the software renderer moves corners by 1/512 of a
// pixel when it snaps them to its grid.
constexpr float PIXEL_MARGIN = 0.125f;

// Whether a pixel centre (k + 0.5) lies in low … high, widened by the margin.
bool holds_a_centre(float low, float high) {
    return std::floor(high + PIXEL_MARGIN - 0.5f) >= std::ceil(low - PIXEL_MARGIN - 0.5f);
}

// Where a box drawn with a transform lies in clip space. A clip coordinate
// is an affine function of the model point, so over the box it spans its
// value at the centre ± the sum of its slopes' sizes times the half
// extents, reached at corners; so does any sum of clip coordinates.
struct ClipBox {
    ClipBox(const InstanceTransform& transform, const MeshBounds& bounds)
        : half{(bounds.high.x - bounds.low.x) * 0.5f, (bounds.high.y - bounds.low.y) * 0.5f,
               (bounds.high.z - bounds.low.z) * 0.5f},
          slope{&transform.clip_x, &transform.clip_y, &transform.clip_z},
          middle(transform.clip_origin) {
        const std::array<float, 3> centre{(bounds.low.x + bounds.high.x) * 0.5f,
                                          (bounds.low.y + bounds.high.y) * 0.5f,
                                          (bounds.low.z + bounds.high.z) * 0.5f};
        float magnitude = 0.0f;
        for (std::size_t k = 0; k < 4; ++k) {
            magnitude += std::fabs(transform.clip_origin[k]);
            for (std::size_t j = 0; j < 3; ++j) {
                const float rate = (*slope[j])[k];
                middle[k] += rate * centre[j];
                reach[k] += std::fabs(rate) * half[j];
                magnitude += std::fabs(rate) * (std::fabs(centre[j]) + half[j]);
            }
        }
        slack = CLIP_MARGIN * magnitude;
    }

    // Wholly past one plane of the view volume (a coordinate above w or
    // below −w), where the clipper leaves nothing of it.
    bool outside_the_view() const {
        for (std::size_t axis = 0; axis < 3; ++axis) {
            float above_reach = 0.0f;
            float below_reach = 0.0f;
            for (std::size_t j = 0; j < 3; ++j) {
                above_reach += std::fabs((*slope[j])[axis] - (*slope[j])[3]) * half[j];
                below_reach += std::fabs((*slope[j])[axis] + (*slope[j])[3]) * half[j];
            }
            if (middle[axis] - middle[3] - above_reach > slack) return true;
            if (middle[axis] + middle[3] + below_reach < -slack) return true;
        }
        return false;
    }

    // The pixels its picture spans along x (axis 0) or y (1) of a
    // framebuffer `pixels` wide there: within the quotients of the
    // coordinates' intervals while it lies in front of the eye throughout;
    // none otherwise.
    std::optional<std::pair<float, float>> picture_along(std::size_t axis, std::uint64_t pixels) const {
        const float w_low = middle[3] - reach[3];
        const float w_high = middle[3] + reach[3];
        if (!(w_low > slack)) return std::nullopt;
        const float low = middle[axis] - reach[axis];
        const float high = middle[axis] + reach[axis];
        const float scale = 0.5f * static_cast<float>(pixels);
        // Compared, not through fmin and fmax: those are calls into libm,
        // and this runs for every instance of every model draw.
        const float from = (std::min(low / w_low, low / w_high) + 1.0f) * scale;
        const float to = (std::max(high / w_low, high / w_high) + 1.0f) * scale;
        if (!std::isfinite(from) || !std::isfinite(to)) return std::nullopt;
        return std::pair{from, to};
    }

    std::array<float, 3> half;
    std::array<const Column*, 3> slope;
    Column middle;
    Column reach{};
    // How far past a plane counts as past it.
    float slack = 0.0f;
};

}  // namespace

bool may_cover_a_pixel(const InstanceTransform& transform, const MeshBounds& bounds, kimbly::Vec2Usize size) {
    const ClipBox box(transform, bounds);
    if (box.outside_the_view()) return false;
    const auto across = box.picture_along(0, size.x);
    const auto up = box.picture_along(1, size.y);
    if (!across || !up) return true;
    return holds_a_centre(across->first, across->second) && holds_a_centre(up->first, up->second);
}

void keep_visible(std::vector<InstanceTransform>& transforms, const MeshBounds& bounds, kimbly::Vec2Usize size) {
    std::erase_if(transforms, [&](const InstanceTransform& transform) {
        return !may_cover_a_pixel(transform, bounds, size);
    });
}

InstanceTransform instance_transform(const kimbly::Mat4F32& projection_view, const ModelPlacement& placement) {
    static const std::array<float, 3> light = unit_light();
    const auto [s, c] = kimbly::num::sin_cos(placement.rotation);
    const auto [st, ct] = kimbly::num::sin_cos(placement.tilt);
    // The columns of the turn about z after the turn about x.
    const std::array<std::array<float, 3>, 3> turn{{{c, s, 0.0f}, {-s * ct, c * ct, st}, {s * st, -c * st, ct}}};
    const float size = placement.size;

    InstanceTransform result;
    Column* clip[3] = {&result.clip_x, &result.clip_y, &result.clip_z};
    for (std::size_t j = 0; j < 3; ++j) {
        const auto& [x, y, z] = turn[j];
        *clip[j] = combine(projection_view, size * x, size * y, size * z);
        // The normal's j-th component weighs the light by the turned axis j.
        result.light[j] = LIGHT_WEIGHT * size * (x * light[0] + y * light[1] + z * light[2]);
    }
    const kimbly::Vec3 at = placement.position;
    result.clip_origin = combine(projection_view, at.x, at.y, at.z);
    for (std::size_t i = 0; i < 4; ++i) result.clip_origin[i] += projection_view.at(i, 3);
    result.light[3] = LIGHT_BASE + placement.emission;
    result.color = placement.color;
    return result;
}

void instance_transforms(const kimbly::Mat4F32& projection_view, std::span<const ModelPlacement> placements,
                         std::vector<InstanceTransform>& transforms) {
    transforms.resize(placements.size());
    for (std::size_t i = 0; i < placements.size(); ++i) {
        transforms[i] = instance_transform(projection_view, placements[i]);
    }
}

}  // namespace velmora::renderer::space::obj

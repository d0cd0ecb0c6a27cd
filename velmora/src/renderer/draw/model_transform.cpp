#include "velmora/renderer/draw/model_transform.hpp"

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

}  // namespace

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

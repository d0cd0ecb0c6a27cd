// The per-instance transform against the model program's former per-vertex
// chain, written out as the shader did it: the prelude's rotationMatrix,
// translationMatrix and scaleMatrix, chained left to right, in double.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "velmora/camera.hpp"
#include "velmora/renderer/draw/model_transform.hpp"

namespace {

using velmora::renderer::ModelPlacement;
using velmora::renderer::space::obj::instance_transform;
using velmora::renderer::space::obj::instance_transforms;
using velmora::renderer::space::obj::InstanceTransform;

using Matrix = std::array<std::array<double, 4>, 4>;  // [column][row]
using Vector = std::array<double, 4>;

// Plain product a·b in the [column][row] layout: the entry at column j, row i sums row i of a
// against column j of b, so applying product(a, b) to a vector applies b first and a last.
Matrix product(const Matrix& a, const Matrix& b) {
    Matrix m{};
    for (int j = 0; j < 4; ++j) {
        for (int i = 0; i < 4; ++i) {
            for (int k = 0; k < 4; ++k) m[j][i] += a[k][i] * b[j][k];
        }
    }
    return m;
}

// Matrix times column vector: component i sums row i of m against v, and v's fourth component
// decides whether the translation column counts (1 for points, 0 for normals).
Vector apply(const Matrix& m, const Vector& v) {
    Vector r{};
    for (int i = 0; i < 4; ++i) {
        for (int k = 0; k < 4; ++k) r[i] += m[k][i] * v[k];
    }
    return r;
}

// Rotation by angle about the axis once it is scaled to unit length, each inner brace being one
// column; for axis (0, 0, 1) and angle π/2, s = 1 and c = 0, so column 0 is (0, 1, 0) and x turns
// onto y.
Matrix rotation_matrix(std::array<double, 3> axis, double angle) {
    const double length = std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]);
    const double x = axis[0] / length, y = axis[1] / length, z = axis[2] / length;
    const double s = std::sin(angle), c = std::cos(angle), oc = 1.0 - c;
    return {{{oc * x * x + c, oc * x * y + z * s, oc * z * x - y * s, 0.0},
             {oc * x * y - z * s, oc * y * y + c, oc * y * z + x * s, 0.0},
             {oc * z * x + y * s, oc * y * z - x * s, oc * z * z + c, 0.0},
             {0.0, 0.0, 0.0, 1.0}}};
}

// Only the fourth column holds the offset, so it moves points (w = 1) and leaves directions (w =
// 0) alone.
Matrix translation_matrix(kimbly::Vec3 v) {
    return {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {v.x, v.y, v.z, 1}}};
}

Matrix scale_matrix(double s) { return {{{s, 0, 0, 0}, {0, s, 0, 0}, {0, 0, s, 0}, {0, 0, 0, 1}}}; }

// Copies m into the [column][row] layout, reading at(i, j) as row i, column j, so that product and
// apply treat it like the matrices built here.
Matrix from(const kimbly::Mat4F32& m) {
    Matrix r{};
    for (int j = 0; j < 4; ++j) {
        for (int i = 0; i < 4; ++i) r[j][i] = m.at(i, j);
    }
    return r;
}

// What the per-vertex chain gives for one point and one normal: the clip-space position and the
// light factor.
struct Reference {
    Vector clip;
    double light;
};

// The model matrix is T · S · Rz(rotation) · Rx(tilt), so a point is tilted about x first, then
// turned about z, scaled, and moved last; the normal goes through the same matrix with w = 0, so
// translation drops out while size and both rotations still act on it.
Reference reference(const kimbly::Mat4F32& projection, const kimbly::Mat4F32& view, const ModelPlacement& placement,
                    std::array<double, 3> point, std::array<double, 3> normal) {
    const Matrix model = product(product(product(translation_matrix(placement.position), scale_matrix(placement.size)),
                                         rotation_matrix({0, 0, 1}, placement.rotation)),
                                 rotation_matrix({1, 0, 0}, placement.tilt));
    const Vector n = apply(model, {normal[0], normal[1], normal[2], 0.0});
    // sqrt(27) is the length of the light direction (1, −1, 5), so the dot product is taken with
    // its unit vector.
    const double to_light = std::sqrt(27.0);
    // The cosine in [−1, 1] is mapped to [0, 1] and then into [0.5, 1]; for normal (0, 0, 1) with
    // no turn and size 1 that is (5/√27 + 1)/2 ≈ 0.981, then 0.5 + 0.981 · 0.5 ≈ 0.991.
    double light = ((n[0] * 1.0 - n[1] * 1.0 + n[2] * 5.0) / to_light + 1.0) / 2.0;
    light = 0.5 + light * (1.0 - 0.5);
    // Emission is added after the remap and the sum is capped at full light, which the case with
    // emission 1 reaches for every normal.
    light = std::min(light + placement.emission, 1.0);
    // The expected position is built from projection and view taken one by one, while the
    // transform under test is given camera.matrix, so agreement also ties the combined matrix to
    // that order.
    const Matrix chain = product(product(from(projection), from(view)), model);
    return {apply(chain, {point[0], point[1], point[2], 1.0}), light};
}

// Evaluates the transform as an affine map: the point's x, y and z weight the three clip columns
// and clip_origin is added once, as a 4 × 4 matrix with those columns would do for (p, 1).
Vector clip_of(const InstanceTransform& t, std::array<double, 3> p) {
    Vector r;
    for (int i = 0; i < 4; ++i) r[i] = p[0] * t.clip_x[i] + p[1] * t.clip_y[i] + p[2] * t.clip_z[i] + t.clip_origin[i];
    return r;
}

// Dots the normal with light[0..2], adds light[3] and caps at 1; to match the reference, light[3]
// has to carry 0.75 plus emission and light[0..2] the direction (1, −1, 5) carried back through
// the model matrix and scaled by 0.25/√27.
double light_of(const InstanceTransform& t, std::array<double, 3> n) {
    return std::min(n[0] * t.light[0] + n[1] * t.light[1] + n[2] * t.light[2] + t.light[3], 1.0);
}

constexpr kimbly::ColorF32 TINT{1.0f, 0.48f, 0.48f, 0.15f};

TEST(InstanceTransform, MatchesTheChainedModelMatrixForPointsAndNormals) {
    const velmora::camera::Camera camera{{40.0f, 38.0f}, 0.6f, 0.9f, 45.0f, true};
    const kimbly::Vec2Usize framebuffer{1920, 1080};
    const kimbly::Mat4F32 projection = camera.projection_matrix(framebuffer);
    const kimbly::Mat4F32 view = camera.view_matrix();

    struct Case {
        const char* name;
        ModelPlacement placement;
    };
    // The tilt of 81.3 radians tries an angle far outside one turn, and emission 1 pushes every
    // light factor past the cap.
    const Case cases[] = {
        {"unit at the origin", {{0, 0, 0}, 0, 0, 1, TINT, 0}},
        {"moved and scaled", {{12.5f, 40.25f, 0.3f}, 0, 0, 0.2f, TINT, 0}},
        {"turned about z", {{3, 70, 0}, 2.0f, 0, 2.5f, TINT, 0}},
        {"tilted about x", {{60, 9, 0.01f}, 0, -0.7f, 1.5f, TINT, 0}},
        {"turned, spun far and glowing", {{33, 33, 0.5f}, -2.8f, 81.3f, 0.9f, TINT, 0.3f}},
        {"emission past full light", {{20.7f, 50.2f, 0.4f}, 3.1f, 0, 0.055f, TINT, 1}},
    };
    const std::array<std::array<double, 3>, 4> points{{{1, 0, 0}, {0, -0.5, 0.75}, {0.3, 0.2, -1}, {-0.45, 0.9, 0.1}}};
    // Each normal has unit length, e.g. 0.48² + 0.6² + 0.64² = 0.2304 + 0.36 + 0.4096 = 1.
    const std::array<std::array<double, 3>, 4> normals{{{0, 0, 1}, {1, 0, 0}, {0.6, -0.8, 0}, {-0.48, 0.6, -0.64}}};

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const InstanceTransform transform = instance_transform(camera.matrix(framebuffer), c.placement);
        EXPECT_EQ(transform.color, c.placement.color);
        for (std::size_t k = 0; k < points.size(); ++k) {
            const Reference expected = reference(projection, view, c.placement, points[k], normals[k]);
            const Vector clip = clip_of(transform, points[k]);
            for (int i = 0; i < 4; ++i) {
                // The bound is 1e-5 plus 1e-5 times the size of the expected value, so small
                // coordinates get an absolute limit and large ones a relative one, leaving room
                // for the float transform against the double chain.
                EXPECT_NEAR(clip[i], expected.clip[i], 1e-5 * (1.0 + std::abs(expected.clip[i]))) << "point " << k;
            }
            EXPECT_NEAR(light_of(transform, normals[k]), expected.light, 1e-6) << "normal " << k;
        }
    }
}

// The batch call must give exactly, not nearly, what instance_transform gives for each placement,
// and in placement order.
TEST(InstanceTransform, FillsInPlacementOrderReusingTheStorage) {
    const kimbly::Mat4F32 projection_view = velmora::camera::Camera{}.matrix({800, 600});
    const std::vector<ModelPlacement> placements{{{1, 2, 0}, 0.5f, 0, 1, TINT, 0},
                                                 {{7, 3, 0}, -1.0f, 0.2f, 0.5f, TINT, 0.25f},
                                                 {{4, 9, 1}, 2.0f, 0, 2, TINT, 1}};
    std::vector<InstanceTransform> transforms;
    instance_transforms(projection_view, placements, transforms);
    ASSERT_EQ(transforms.size(), 3u);
    for (std::size_t i = 0; i < placements.size(); ++i) {
        const InstanceTransform one = instance_transform(projection_view, placements[i]);
        EXPECT_EQ(transforms[i].clip_origin, one.clip_origin) << i;
        EXPECT_EQ(transforms[i].light, one.light) << i;
    }
    // A later, smaller frame refills the same storage.
    const InstanceTransform* storage = transforms.data();
    // A span of only the last placement makes the frame smaller; the vector shrinks to one element
    // and keeps its buffer, so its data pointer does not move.
    instance_transforms(projection_view, std::span(placements).last(1), transforms);
    ASSERT_EQ(transforms.size(), 1u);
    EXPECT_EQ(transforms.data(), storage);
    EXPECT_EQ(transforms[0].clip_origin, instance_transform(projection_view, placements[2]).clip_origin);
}

}  // namespace

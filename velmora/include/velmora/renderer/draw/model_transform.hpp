#pragma once
// A model placement turned into what the model program reads per instance:
// the whole chain from model to clip space, and the light as a linear
// function of the model's normal. Built once per instance on the CPU, so
// the program spends one matrix-vector product per vertex instead of
// building and chaining matrices for every vertex.
#include <array>
#include <cstddef>
#include <span>
#include <vector>

#include <kimbly/color.hpp>
#include <kimbly/mat4.hpp>
#include <kimbly/vec2.hpp>
#include <kimbly/vec3.hpp>
#include <ovra/vertex_buffer.hpp>

#include "velmora/renderer/view_shapes.hpp"

namespace velmora::renderer::space::obj {

struct InstanceTransform {
    // The columns of projection × view × model, where model = move by the
    // position × scale by the size × turn about z by the rotation × turn
    // about x by the tilt: a model point (x, y, z) lands at the clip position
    // x·clip_x + y·clip_y + z·clip_z + clip_origin.
    kimbly::Mat4F32::Column clip_x;
    kimbly::Mat4F32::Column clip_y;
    kimbly::Mat4F32::Column clip_z;
    kimbly::Mat4F32::Column clip_origin;
    // A model normal n gets the light min(n · (x, y, z) + w, 1): the model
    // matrix's normal (scaled with the model, not renormalised) lit half by
    // ambient light and half from LIGHT_DIRECTION, plus the emission.
    std::array<float, 4> light;
    kimbly::ColorF32 color;
};

constexpr std::array<ovra::VertexAttribute, 6> vertex_attributes(std::type_identity<InstanceTransform>) {
    return {{{"i_clip_x", offsetof(InstanceTransform, clip_x), 4},
             {"i_clip_y", offsetof(InstanceTransform, clip_y), 4},
             {"i_clip_z", offsetof(InstanceTransform, clip_z), 4},
             {"i_clip_origin", offsetof(InstanceTransform, clip_origin), 4},
             {"i_light", offsetof(InstanceTransform, light), 4},
             {"i_color", offsetof(InstanceTransform, color), 4}}};
}

// Where the light comes from, unnormalised: from above, slightly from +x
// and −y.
inline constexpr std::array<float, 3> LIGHT_DIRECTION{1.0f, -1.0f, 5.0f};

// `placement` seen through `projection_view` (projection × view).
InstanceTransform instance_transform(const kimbly::Mat4F32& projection_view, const ModelPlacement& placement);

// Every placement's transform, in order, into `transforms`, whose storage is
// reused while it is large enough.
void instance_transforms(const kimbly::Mat4F32& projection_view, std::span<const ModelPlacement> placements,
                         std::vector<InstanceTransform>& transforms);

// A box around a mesh, in the mesh's own coordinates.
struct MeshBounds {
    kimbly::Vec3 low;
    kimbly::Vec3 high;
};

// Whether a mesh within `bounds`, drawn with `transform` into a framebuffer
// of `size` pixels, may colour a pixel. False only when that is sure: when
// the box lies wholly beyond one side of the view volume, or in front of
// the eye with no pixel centre under its picture on the screen (a mesh
// smaller than a pixel between the centres). Margins far wider than the
// rounding of the drawing's own arithmetic keep every doubtful case drawn,
// so that leaving out the instances for which this is false changes no
// pixel.
bool may_cover_a_pixel(const InstanceTransform& transform, const MeshBounds& bounds, kimbly::Vec2Usize size);

// Drops the transforms that cannot cover a pixel, keeping the others in
// their order.
void keep_visible(std::vector<InstanceTransform>& transforms, const MeshBounds& bounds, kimbly::Vec2Usize size);

}  // namespace velmora::renderer::space::obj

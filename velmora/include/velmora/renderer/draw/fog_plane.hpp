#pragma once
// The space view's fog of war: one plane far larger than the map, textured
// with one texel per cell and a fogged ring around them, which halves the
// brightness of everything over unseen cells and outside the map. Linear
// sampling softens the edge of sight over one cell. Only the map and its
// ring are drawn textured; beyond them, where the texture would repeat the
// fogged border, the plane is drawn in the border's colour.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>
#include <string_view>

#include <kimbly/vec2.hpp>
#include <ovra/framebuffer.hpp>
#include <ovra/program.hpp>
#include <ovra/texture.hpp>
#include <ovra/vertex_buffer.hpp>
#include <vindle/shader_lib.hpp>

#include "velmora/camera.hpp"
#include "velmora/model/sight.hpp"
#include "velmora/renderer/draw/frame_key.hpp"

namespace velmora::renderer {

// The sight the plane is drawn from, as an input of a frame's draw.
inline void add_to_key(FrameKey& key, const model::SightGrid& sight) {
    key.add_value(sight.map_size).add_records(std::span(sight.counters));
}

}  // namespace velmora::renderer

namespace velmora::renderer::fog {

struct Corner {
    kimbly::Vec2F32 a_v;
};
constexpr std::array<ovra::VertexAttribute, 1> vertex_attributes(std::type_identity<Corner>) {
    return {{{"a_v", offsetof(Corner, a_v), 2}}};
}

extern const std::string_view FOG_PROGRAM;
// The plane beyond the ring in one colour, without the texture.
std::string fog_ring_program();

// The plane in two parts, as corners of the fog program's unit square: the
// map with its fogged ring (a fan of four), which the texture covers, and
// the rest of the plane around it (eight triangles), one colour throughout.
struct PlaneCorners {
    std::vector<Corner> map;
    std::vector<Corner> ring;
};
PlaneCorners plane_corners(model::usize map_size);

class Data {
public:
    // A program that does not compile stops the program.
    Data(const vindle::shader_lib::ShaderLib& library, ovra::OvraHandle context);

    // Brings the fog texture up to `sight` and draws the plane over
    // whatever is drawn, without depth test and without writing depth. The
    // texture stays until the sight changes.
    void draw(ovra::Framebuffer& framebuffer, const camera::Camera& camera, const model::SightGrid& sight);

    const ovra::Texture2d& texture() const { return *texture_; }

private:
    ovra::OvraHandle context_;
    // The plane's corners for the map size they were made for.
    ovra::VertexBuffer<Corner> map_corners_;
    ovra::VertexBuffer<Corner> ring_corners_;
    std::optional<model::usize> corners_of_;
    std::optional<ovra::Texture2d> texture_;
    // The texels of texture_ since it was last made; none before the first draw.
    std::vector<std::uint8_t> texels_;
    ovra::Program program_;
    ovra::Program ring_program_;
};

}  // namespace velmora::renderer::fog

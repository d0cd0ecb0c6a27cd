#include "velmora/renderer/draw/fog_plane.hpp"

#include <array>
#include <string>
#include <utility>

#include <ovra/draw.hpp>

#include "velmora/renderer/draw/batch.hpp"
#include "velmora/renderer/draw/world_uniforms.hpp"
#include "velmora/renderer/fog.hpp"

namespace velmora::renderer::fog {

// The unit square stretched to reach 1024 cells beyond the map on every
// side; texel i covers cells' x from i - 1 to i, and the clamped border
// texel, which is fogged, repeats beyond.
const std::string_view FOG_PROGRAM = R"glsl(varying vec2 v_vt;

#ifdef VERTEX_SHADER

attribute vec2 a_v;

uniform mat4 u_projection_matrix;
uniform mat4 u_view_matrix;
uniform vec2 u_map_size;

#define OFFSET 1024.0

void main()
{
    vec2 pos = a_v * (u_map_size + vec2(OFFSET, OFFSET)) - (vec2(1.0, 1.0) - a_v) * vec2(OFFSET, OFFSET);
    v_vt = (pos + vec2(1.0, 1.0)) / (u_map_size + vec2(2.0, 2.0));
    gl_Position = u_projection_matrix * u_view_matrix * vec4(pos, 0.0, 1.0);
}
#endif

#ifdef FRAGMENT_SHADER
uniform sampler2D u_texture;
uniform vec4 u_color;

void main()
{
    gl_FragColor = texture2D(u_texture, v_vt) * u_color;
}
#endif)glsl";

// The plane beyond the fogged ring, where every fetch of the fog program
// would read the border texel, (1, 1, 1, 1): its colour is u_color alone.
// The corners go through the fog program's own vertex half, so that the
// edges the two draws share are the same to the bit and no pixel along
// them is blended twice or left out.
std::string fog_ring_program() {
    const std::string_view fog = FOG_PROGRAM;
    return std::string(fog.substr(0, fog.find("#ifdef FRAGMENT_SHADER"))) + R"glsl(#ifdef FRAGMENT_SHADER
uniform vec4 u_color;

void main()
{
    gl_FragColor = u_color;
}
#endif)glsl";
}

PlaneCorners plane_corners(model::usize map_size) {
    // The corner of a_v that the program puts on board point -1, and on
    // map_size + 1: the texture's own extent.
    const double span = static_cast<double>(map_size) + 2048.0;
    const float low = static_cast<float>(1023.0 / span);
    const float high = static_cast<float>((static_cast<double>(map_size) + 1025.0) / span);
    const std::array<Corner, 4> inner{{{{low, low}}, {{high, low}}, {{high, high}}, {{low, high}}}};
    const std::array<Corner, 4> outer{{{{0, 0}}, {{1, 0}}, {{1, 1}}, {{0, 1}}}};
    PlaneCorners corners;
    corners.map.assign(inner.begin(), inner.end());
    for (std::size_t side = 0; side < 4; ++side) {
        const std::size_t next = (side + 1) % 4;
        corners.ring.insert(corners.ring.end(), {outer[side], outer[next], inner[next]});
        corners.ring.insert(corners.ring.end(), {outer[side], inner[next], inner[side]});
    }
    return corners;
}

Data::Data(const vindle::shader_lib::ShaderLib& library, ovra::OvraHandle context)
    : context_(context),
      map_corners_(ovra::VertexBuffer<Corner>::new_dynamic(context, {})),
      ring_corners_(ovra::VertexBuffer<Corner>::new_dynamic(context, {})),
      texture_(ovra::Texture2d::new_uninitialized(context, {1, 1})),
      program_(vindle::shader_lib::compile_or_stop(library, FOG_PROGRAM)),
      ring_program_(vindle::shader_lib::compile_or_stop(library, fog_ring_program())) {}

void Data::draw(ovra::Framebuffer& framebuffer, const camera::Camera& camera, const model::SightGrid& sight) {
    const model::usize side = sight.map_size + 2;
    std::vector<std::uint8_t> texels = fog_texels(sight);
    // The sight changes a few times a tick at most, and a frame is drawn many
    // times a tick: the texture is made again only when a texel differs.
    if (texels != texels_ || texture_->size() != kimbly::Vec2Usize{side, side}) {
        // The old texture goes first, so that a frame never holds two.
        texture_.reset();
        // Never mipmapped, whatever the side: seen from afar, a mipmap would
        // blend seen and unseen cells into one grey.
        texture_ = ovra::Texture2d::from_pixels(context_, ovra::Image{{side, side}, texels});
        texels_ = std::move(texels);
    }
    if (!corners_of_ || *corners_of_ != sight.map_size) {
        PlaneCorners corners = plane_corners(sight.map_size);
        map_corners_.records_mut() = std::move(corners.map);
        ring_corners_.records_mut() = std::move(corners.ring);
        corners_of_ = sight.map_size;
    }
    const float map_size = static_cast<float>(sight.map_size);
    ovra::Uniforms uniforms = world_uniforms(camera, framebuffer);
    uniforms.add("u_map_size", kimbly::Vec2F32{map_size, map_size}).add("u_color", FOG_COLOR);
    // The plane is drawn last and nothing after it reads depth, so writing
    // the depth of every pixel would be work without effect.
    ovra::DrawParameters parameters = blended();
    parameters.write_depth = false;
    // Around a map seen from afar most of the plane lies beyond the ring,
    // where a fetch per pixel would only read the border texel again.
    ovra::draw::draw(framebuffer, ring_program_, ovra::draw_mode::Triangles{}, ring_corners_, uniforms, parameters);
    uniforms.add("u_texture", &*texture_);
    ovra::draw::draw(framebuffer, program_, ovra::draw_mode::TriangleFan{}, map_corners_, uniforms, parameters);
}

}  // namespace velmora::renderer::fog

#include "velmora/renderer/draw/glow_layer.hpp"

#include <utility>

#include <ovra/draw.hpp>

#include "velmora/renderer/camera_uniforms.hpp"
#include "velmora/renderer/draw/batch.hpp"
#include "velmora/renderer/draw/billboard_bounds.hpp"

namespace velmora::renderer {

// The sprite program's billboard, writing the glow's cover and mix instead
// of its colour: red 1 and green f, with the sprite's alpha. The mix is read
// back from red, where the two colours differ most.
const std::string_view GLOW_COVER_PROGRAM = R"glsl(varying vec2 v_vt;
varying float v_alpha;
varying float v_mix;

#ifdef VERTEX_SHADER

uniform mat4 u_projection_matrix;
uniform mat4 u_view_matrix;
uniform vec4 u_one;
uniform vec4 u_two;

// A corner of the square, and the sprite.
attribute vec2 a_pos;
attribute vec3 i_pos;
attribute float i_rotation;
attribute float i_size;
attribute vec4 i_color;

void main()
{
    v_vt = (a_pos + vec2(1.0, 1.0)) / 2.0;
    v_alpha = i_color.a;
    v_mix = (i_color.r - u_two.r) / (u_one.r - u_two.r);
    gl_Position = u_projection_matrix * (u_view_matrix * vec4(i_pos, 1.0) + vec4(rotate(a_pos, i_rotation) * i_size, 0.0, 0.0));
}
#endif

#ifdef FRAGMENT_SHADER
uniform sampler2D u_texture;

void main()
{
    gl_FragColor = vec4(1.0, v_mix, 0.0, min(texture2D(u_texture, v_vt).a * v_alpha, 1.0));
}
#endif)glsl";

// The layer over the picture: the glows' colour is two × W + (one − two) × F,
// drawn with alpha W, so that blending leaves that colour plus the picture
// × (1 − W).
const std::string_view GLOW_BLEND_PROGRAM = R"glsl(varying vec2 v_vt;

#ifdef VERTEX_SHADER

attribute vec2 a_pos;

void main()
{
    v_vt = (a_pos + vec2(1.0, 1.0)) / 2.0;
    gl_Position = vec4(a_pos, 0.0, 1.0);
}
#endif

#ifdef FRAGMENT_SHADER
uniform sampler2D u_texture;
uniform vec4 u_one;
uniform vec4 u_two;

void main()
{
    vec4 layer = texture2D(u_texture, v_vt);
    if (layer.r <= 0.0) {
        discard;
    }
    vec3 color = u_two.rgb + (u_one.rgb - u_two.rgb) * (layer.g / layer.r);
    gl_FragColor = vec4(color, layer.r);
}
#endif)glsl";

void glow_triangles(std::span<const sprite::Instance> glows, float reach, std::vector<GlowCorner>& triangles) {
    const std::array<Corner, 4> square = sprite::fitted_square(reach);
    // The fan's triangles: (0, 1, 2), then (0, 2, 3).
    constexpr std::array<std::size_t, 6> FAN_ORDER{0, 1, 2, 0, 2, 3};
    triangles.clear();
    triangles.reserve(glows.size() * FAN_ORDER.size());
    for (const sprite::Instance& glow : glows) {
        for (const std::size_t corner : FAN_ORDER) triangles.push_back({square[corner], glow});
    }
}

namespace {

ovra::DrawParameters unwritten_depth() {
    ovra::DrawParameters parameters = blended();
    parameters.write_depth = false;
    return parameters;
}

}  // namespace

GlowLayer::GlowLayer(std::shared_ptr<vindle::Vindle> engine)
    : engine_(std::move(engine)),
      cover_(vindle::shader_lib::compile_or_stop(engine_->shader_lib(), GLOW_COVER_PROGRAM)),
      blend_(vindle::shader_lib::compile_or_stop(engine_->shader_lib(), GLOW_BLEND_PROGRAM)),
      triangles_(ovra::VertexBuffer<GlowCorner>::new_dynamic(engine_->ovra(), {})),
      screen_(ovra::VertexBuffer<Corner>::new_dynamic(engine_->ovra(), {UNIT_QUAD.begin(), UNIT_QUAD.end()})),
      layer_(engine_->ovra()) {}

ovra::Framebuffer& GlowLayer::layer_for(kimbly::Vec2Usize size) {
    const kimbly::Vec2Usize third{(size.x + LAYER_SCALE - 1) / LAYER_SCALE, (size.y + LAYER_SCALE - 1) / LAYER_SCALE};
    return layer_.at(third);
}

void GlowLayer::draw(ovra::Framebuffer& framebuffer, const camera::Camera& camera, const ovra::Texture2d& texture,
                     std::span<const sprite::Instance> glows, float reach, kimbly::ColorF32 one,
                     kimbly::ColorF32 two) {
    cover(framebuffer.size(), camera, texture, glows, reach, one, two);
    lay(framebuffer, one, two);
}

void GlowLayer::cover(kimbly::Vec2Usize picture_size, const camera::Camera& camera, const ovra::Texture2d& texture,
                      std::span<const sprite::Instance> glows, float reach, kimbly::ColorF32 one,
                      kimbly::ColorF32 two) {
    covered_.reset();
    if (glows.empty()) return;
    // The camera as the whole picture sees it, so that the layer lines up
    // with the picture whatever the rounding of its size.
    const auto [projection, view] = uniforms(camera, picture_size);
    ovra::Framebuffer& layer = layer_for(picture_size);
    // Blending the layer reads up to a texel beyond a covered one.
    const kimbly::Vec2F32 margin{4.0f / static_cast<float>(layer.size().x), 4.0f / static_cast<float>(layer.size().y)};
    covered_ = billboard_bounds(glows, reach, projection.value, view.value, margin);
    if (!covered_) return;
    ovra::draw::clear(layer, kimbly::ColorF32{0, 0, 0, 0}, std::nullopt);
    ovra::Uniforms uniforms;
    uniforms.add(projection.name, projection.value).add(view.name, view.value);
    uniforms.add("u_texture", &texture).add("u_one", one).add("u_two", two);
    glow_triangles(glows, reach, triangles_.records_mut());
    ovra::draw::draw(layer, cover_, ovra::draw_mode::Triangles{}, triangles_, uniforms, unwritten_depth());
}

void GlowLayer::lay(ovra::Framebuffer& framebuffer, kimbly::ColorF32 one, kimbly::ColorF32 two) {
    if (!covered_) return;
    ovra::Uniforms uniforms;
    uniforms.add("u_texture", layer_.current()->texture()).add("u_one", one).add("u_two", two);
    // Only the part of the picture the glows reach: elsewhere the layer is
    // clear and the pass would leave every pixel as it is.
    screen_.records_mut() = {{{covered_->low.x, covered_->low.y}},
                             {{covered_->high.x, covered_->low.y}},
                             {{covered_->high.x, covered_->high.y}},
                             {{covered_->low.x, covered_->high.y}}};
    ovra::draw::draw(framebuffer, blend_, ovra::draw_mode::TriangleFan{}, screen_, uniforms, unwritten_depth());
}

}  // namespace velmora::renderer

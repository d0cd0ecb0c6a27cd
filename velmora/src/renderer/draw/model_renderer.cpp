#include "velmora/renderer/draw/model_renderer.hpp"

#include <ovra/draw.hpp>

#include "velmora/renderer/draw/batch.hpp"
#include "velmora/renderer/draw/obj_model.hpp"

namespace velmora::renderer::space::obj {

// Each instance brings its own model-to-clip matrix and light function
// (see InstanceTransform), so a vertex costs one matrix-vector product.
const std::string_view MODEL_PROGRAM = R"glsl(varying vec2 v_vt;
varying vec4 v_color;

#ifdef VERTEX_SHADER

attribute vec2 a_vt;
attribute vec3 a_v;
attribute vec3 a_vn;

attribute vec4 i_clip_x;
attribute vec4 i_clip_y;
attribute vec4 i_clip_z;
attribute vec4 i_clip_origin;
attribute vec4 i_light;
attribute vec4 i_color;

void main()
{
    v_vt = a_vt;
    float light = min(dot(a_vn, i_light.xyz) + i_light.w, 1.0);
    v_color = vec4(i_color.xyz * light, i_color.w);
    gl_Position = i_clip_x * a_v.x + i_clip_y * a_v.y + i_clip_z * a_v.z + i_clip_origin;
}
#endif

#ifdef FRAGMENT_SHADER
uniform sampler2D u_texture;

void main()
{
    gl_FragColor = texture2D(u_texture, v_vt) * v_color;
}
#endif)glsl";

// MODEL_PROGRAM over a white texel: its fetch multiplies by exactly 1, so the
// colour is the same to the bit. The software renderer pays per vertex for
// every value handed to the fragments, and per fragment for the fetch.
const std::string_view UNTEXTURED_MODEL_PROGRAM = R"glsl(varying vec4 v_color;

#ifdef VERTEX_SHADER

attribute vec3 a_v;
attribute vec3 a_vn;

attribute vec4 i_clip_x;
attribute vec4 i_clip_y;
attribute vec4 i_clip_z;
attribute vec4 i_clip_origin;
attribute vec4 i_light;
attribute vec4 i_color;

void main()
{
    float light = min(dot(a_vn, i_light.xyz) + i_light.w, 1.0);
    v_color = vec4(i_color.xyz * light, i_color.w);
    gl_Position = i_clip_x * a_v.x + i_clip_y * a_v.y + i_clip_z * a_v.z + i_clip_origin;
}
#endif

#ifdef FRAGMENT_SHADER
void main()
{
    gl_FragColor = v_color;
}
#endif)glsl";

Renderer::Renderer(const vindle::shader_lib::ShaderLib& library, ovra::OvraHandle context)
    : context_(context),
      program_(vindle::shader_lib::compile_or_stop(library, MODEL_PROGRAM)),
      untextured_program_(vindle::shader_lib::compile_or_stop(library, UNTEXTURED_MODEL_PROGRAM)) {}

void Renderer::draw(ovra::Framebuffer& framebuffer, const camera::Camera& camera, Mesh& mesh,
                    const ovra::Texture2d& texture, std::span<const Instance> instances) const {
    auto kept = InstanceBuffer::new_dynamic(context_, {});
    draw(framebuffer, camera, mesh, texture, instances, kept);
}

void Renderer::draw(ovra::Framebuffer& framebuffer, const camera::Camera& camera, Mesh& mesh,
                    const ovra::Texture2d& texture, std::span<const Instance> instances,
                    InstanceBuffer& kept) const {
    ovra::Uniforms uniforms;
    uniforms.add("u_texture", &texture);
    draw_with(program_, uniforms, framebuffer, camera, mesh, instances, kept);
}

void Renderer::draw_untextured(ovra::Framebuffer& framebuffer, const camera::Camera& camera, Mesh& mesh,
                               std::span<const Instance> instances, InstanceBuffer& kept) const {
    draw_with(untextured_program_, {}, framebuffer, camera, mesh, instances, kept);
}

void Renderer::draw_with(const ovra::Program& program, const ovra::Uniforms& uniforms,
                         ovra::Framebuffer& framebuffer, const camera::Camera& camera, Mesh& mesh,
                         std::span<const Instance> instances, InstanceBuffer& kept) const {
    instance_transforms(camera.matrix(framebuffer.size()), instances, kept.records_mut());
    // The software renderer shades every vertex of every instance on the
    // thread that draws, even of one that ends up off the screen or between
    // pixel centres; such instances are left out here.
    if (!instances.empty()) keep_visible(kept.records_mut(), bounds_of(mesh.records()), framebuffer.size());
    // Most of the view's draws (a part of a building, a player's ships of a
    // type) have nothing to show on most frames; setting the pipeline up
    // for them would still cost the drawing thread every state they touch.
    if (kept.records().empty()) return;
    ovra::DrawParameters parameters = blended();
    parameters.depth_func = ovra::DepthFunc::Less;
    parameters.cull_face = ovra::CullFace::Back;
    ovra::draw::draw(framebuffer, program, ovra::draw_mode::Triangles{},
                     ovra::VertexData::instanced(mesh, kept), uniforms, parameters);
}

}  // namespace velmora::renderer::space::obj

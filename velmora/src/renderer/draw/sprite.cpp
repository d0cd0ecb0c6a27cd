/*
 * Draws textured billboards, each instance one sprite over a shared four-corner quad, using the
 * compiled sprite shader. The overloads narrow step by step: a vector is uploaded into a temporary
 * dynamic buffer, a buffer uses the stored unit quad, and the fullest form takes any corner
 * buffer, such as one from fitted_square.
 */
#include "velmora/renderer/draw/sprite.hpp"

#include <utility>

#include "velmora/renderer/draw/shaders.hpp"

namespace velmora::renderer::sprite {

// corners_ and program_ read engine_, not the moved-from engine, so engine_ must stay declared
// before them.
Renderer::Renderer(std::shared_ptr<vindle::Vindle> engine)
    : engine_(std::move(engine)),
      corners_(unit_quad_buffer(engine_->ovra())),
      program_(vindle::shader_lib::compile_or_stop(engine_->shader_lib(), shaders::SPRITE)) {}

void Renderer::draw(ovra::Framebuffer& framebuffer, const camera::Camera& camera, const ovra::Texture2d& texture,
                    const std::vector<Instance>& instances) const {
    // This overload makes a new buffer on every call; callers drawing each frame can keep a buffer
    // and pass it to the next overload.
    auto records = ovra::VertexBuffer<Instance>::new_dynamic(engine_->ovra(), instances);
    draw(framebuffer, camera, texture, records);
}

void Renderer::draw(ovra::Framebuffer& framebuffer, const camera::Camera& camera, const ovra::Texture2d& texture,
                    ovra::VertexBuffer<Instance>& instances) const {
    draw(framebuffer, camera, texture, instances, corners_);
}

void Renderer::draw(ovra::Framebuffer& framebuffer, const camera::Camera& camera, const ovra::Texture2d& texture,
                    ovra::VertexBuffer<Instance>& instances, ovra::VertexBuffer<Corner>& corners) const {
    draw_billboards(framebuffer, camera, program_, corners, instances, {{"u_texture", &texture}});
}

// Only a_pos changes: reach 0.9 moves each corner to 90% of its distance from the centre.
std::array<Corner, 4> fitted_square(float reach) {
    std::array<Corner, 4> corners = UNIT_QUAD;
    for (Corner& corner : corners) corner.a_pos = reach * corner.a_pos;
    return corners;
}

}  // namespace velmora::renderer::sprite

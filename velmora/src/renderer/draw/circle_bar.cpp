/*
 * Draws circle-bar instances as billboards through the CIRCLE_BAR program over a shared unit quad.
 * One overload copies a vector of instances into a new dynamic vertex buffer, then hands it to the
 * overload that draws a caller's buffer.
 */
#include "velmora/renderer/draw/circle_bar.hpp"

#include <utility>

#include "velmora/renderer/draw/shaders.hpp"

namespace velmora::renderer::circle_bar {

Renderer::Renderer(std::shared_ptr<vindle::Vindle> engine)
    : engine_(std::move(engine)),
      corners_(unit_quad_buffer(engine_->ovra())),
      program_(vindle::shader_lib::compile_or_stop(engine_->shader_lib(), shaders::CIRCLE_BAR)) {}

void Renderer::draw(ovra::Framebuffer& framebuffer, const camera::Camera& camera,
                    const std::vector<Instance>& instances) const {
    // A fresh buffer is made on each call, so callers that already hold a buffer can use the other
    // overload instead.
    auto records = ovra::VertexBuffer<Instance>::new_dynamic(engine_->ovra(), instances);
    draw(framebuffer, camera, records);
}

void Renderer::draw(ovra::Framebuffer& framebuffer, const camera::Camera& camera,
                    ovra::VertexBuffer<Instance>& instances) const {
    draw_billboards(framebuffer, camera, program_, corners_, instances, {});
}

}  // namespace velmora::renderer::circle_bar

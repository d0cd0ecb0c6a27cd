#pragma once
// Draws a model mesh at many placements in one instanced draw, lit from one
// fixed direction, with depth test and back faces culled.
#include <span>
#include <string_view>

#include <ovra/framebuffer.hpp>
#include <ovra/program.hpp>
#include <ovra/texture.hpp>
#include <ovra/uniform.hpp>
#include <ovra/vertex_buffer.hpp>
#include <vindle/obj.hpp>
#include <vindle/shader_lib.hpp>

#include "velmora/camera.hpp"
#include "velmora/renderer/draw/model_transform.hpp"
#include "velmora/renderer/view_shapes.hpp"

namespace velmora::renderer::space::obj {

using Instance = ModelPlacement;
using Mesh = ovra::VertexBuffer<vindle::obj::Vertex>;
// What the program reads per instance, kept by a caller from frame to frame
// so that every draw refills one GL store instead of making and freeing one.
using InstanceBuffer = ovra::VertexBuffer<InstanceTransform>;

extern const std::string_view MODEL_PROGRAM;
// The same without a texture, as if each draw's were one white texel.
extern const std::string_view UNTEXTURED_MODEL_PROGRAM;

class Renderer {
public:
    // A program that does not compile stops the program.
    Renderer(const vindle::shader_lib::ShaderLib& library, ovra::OvraHandle context);

    // The whole mesh once per instance; nothing for no instances.
    void draw(ovra::Framebuffer& framebuffer, const camera::Camera& camera, Mesh& mesh, const ovra::Texture2d& texture,
              std::span<const Instance> instances) const;
    // The same through `kept`, whose records are replaced by the instances'
    // transforms for this camera and framebuffer.
    void draw(ovra::Framebuffer& framebuffer, const camera::Camera& camera, Mesh& mesh, const ovra::Texture2d& texture,
              std::span<const Instance> instances, InstanceBuffer& kept) const;
    // The same as a draw with a white texture, the same to the bit, for less.
    void draw_untextured(ovra::Framebuffer& framebuffer, const camera::Camera& camera, Mesh& mesh,
                         std::span<const Instance> instances, InstanceBuffer& kept) const;

private:
    void draw_with(const ovra::Program& program, const ovra::Uniforms& uniforms, ovra::Framebuffer& framebuffer,
                   const camera::Camera& camera, Mesh& mesh, std::span<const Instance> instances,
                   InstanceBuffer& kept) const;

    ovra::OvraHandle context_;
    ovra::Program program_;
    ovra::Program untextured_program_;
};

}  // namespace velmora::renderer::space::obj

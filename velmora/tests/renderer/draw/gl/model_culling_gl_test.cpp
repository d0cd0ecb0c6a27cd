// The instances a model draw leaves out, drawn anyway by the driver: none of
// them may colour a pixel. Boxes fill their bounds exactly, the tightest
// case, at sizes around a pixel, turned, tilted and seen in perspective.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include <kimbly/chacha20.hpp>
#include <ovra/draw.hpp>
#include <vindle/shader_lib.hpp>

#include "velmora/renderer/draw/model_renderer.hpp"
#include "velmora/renderer/draw/obj_model.hpp"
#include "viewer_gl_test.hpp"

namespace {

using velmora::renderer::ModelPlacement;
using velmora::renderer::space::obj::InstanceBuffer;
using velmora::renderer::space::obj::instance_transform;
using velmora::renderer::space::obj::may_cover_a_pixel;

using ModelCullingGl = velmora::testing::ViewerGlTest;

// The box −1 … 1 on each axis, wound counter-clockwise from outside.
std::vector<vindle::obj::Vertex> box() {
    std::vector<vindle::obj::Vertex> vertices;
    const auto corner = [](int i) {
        return kimbly::Vec3{(i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : -1.0f};
    };
    // Each face as four corners in counter-clockwise order seen from outside.
    const std::array<std::array<int, 4>, 6> faces{
        {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}}};
    for (const auto& face : faces) {
        for (int i : {0, 1, 2, 0, 2, 3}) vertices.push_back({corner(face[i]), {0.5f, 0.5f}, {0, 0, 1}});
    }
    return vertices;
}

float draw_between(kimbly::rng::Rng& rng, float low, float high) {
    return low + (high - low) * static_cast<float>(rng.next_u32() >> 8) / 16777216.0f;
}

TEST_F(ModelCullingGl, InstancesLeftOutColourNoPixel) {
    vindle::shader_lib::ShaderLib library(ovra);
    const ovra::Program program = vindle::shader_lib::compile_or_stop(library, velmora::renderer::space::obj::MODEL_PROGRAM);
    const auto mesh_records = box();
    auto mesh = velmora::renderer::space::obj::Mesh::new_static(ovra, mesh_records);
    const auto bounds = velmora::renderer::bounds_of(mesh_records);
    const auto white = ovra::Texture2d::new_with(ovra, {1, 1}, [](kimbly::Vec2Usize) {
        return kimbly::ColorF32{1, 1, 1, 1};
    });
    constexpr kimbly::Vec2Usize SIZE{32, 32};
    // About 0.8 pixels per unit at the centre.
    const velmora::camera::Camera camera{{0, 0}, 0.3f, 1.2f, 20, true};
    const kimbly::Mat4F32 projection_view = camera.matrix(SIZE);
    ovra::DrawParameters parameters;
    parameters.depth_func = ovra::DepthFunc::Less;
    parameters.cull_face = ovra::CullFace::Back;
    ovra::Uniforms uniforms;
    uniforms.add("u_texture", &white);

    auto rng = kimbly::rng::ChaCha20Rng::seed_from_u64(39);
    int left_out = 0;
    int drawn = 0;
    for (int i = 0; i < 400; ++i) {
        const ModelPlacement placement{
            {draw_between(rng, -14, 14), draw_between(rng, -14, 14), draw_between(rng, 0, 1)},
            draw_between(rng, -3.2f, 3.2f), draw_between(rng, -3.2f, 3.2f), draw_between(rng, 0.05f, 1.0f),
            {1, 1, 1, 1}, 1.0f};
        auto instances = InstanceBuffer::new_dynamic(ovra, {instance_transform(projection_view, placement)});
        const bool kept = may_cover_a_pixel(instances.records()[0], bounds, SIZE);
        auto& target = target_of(SIZE);
        ovra::draw::draw(target, program, ovra::draw_mode::Triangles{}, ovra::VertexData::instanced(mesh, instances),
                         uniforms, parameters);
        const auto pixels = ovra::testing::read_pixels(target);
        const bool coloured = std::any_of(pixels.begin(), pixels.end(), [](std::uint8_t b) { return b != 0; });
        if (!kept) {
            ++left_out;
            EXPECT_FALSE(coloured) << "instance " << i;
        }
        if (coloured) ++drawn;
    }
    // Neither side is empty: some instances are left out, most are drawn.
    EXPECT_GT(left_out, 20);
    EXPECT_GT(drawn, 200);
}

}  // namespace

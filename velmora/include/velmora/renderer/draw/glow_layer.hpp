#pragma once
// The resource glows drawn at a third of the framebuffer's resolution and
// laid over the picture in one pass. The glows cover most of the board
// dozens of times over with soft, slowly varying light, which is nearly all
// of the space view's blending; at a third of the resolution it is a ninth
// of the work, and the light, smooth over several pixels, changes by a
// level or so from what the full resolution gives.
//
// Every glow's colour is a mix of the same two colours, c = one × f + two ×
// (1 − f), over a white texture. Laying glows with alphas a_i over a
// picture P in order leaves two × W + (one − two) × F + P × (1 − W), where W
// is the glows' combined cover and F the f of each glow weighted alike; both
// build up under ordinary alpha blending when each glow writes (1, f) with
// its alpha, so the layer holds W in red and F in green, and the glows keep
// their order. Main thread only.
#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <type_traits>
#include <vector>

#include <kimbly/color.hpp>
#include <ovra/framebuffer.hpp>
#include <ovra/program.hpp>
#include <ovra/texture.hpp>
#include <ovra/vertex_buffer.hpp>
#include <vindle/context.hpp>

#include "velmora/camera.hpp"
#include "velmora/renderer/draw/billboard_bounds.hpp"
#include "velmora/renderer/draw/sprite.hpp"

namespace velmora::renderer {

// The layer has one texel for LAYER_SCALE × LAYER_SCALE pixels of the picture.
inline constexpr std::size_t LAYER_SCALE = 3;

extern const std::string_view GLOW_COVER_PROGRAM;
extern const std::string_view GLOW_BLEND_PROGRAM;

// One corner of a glow's square together with the glow: the sprite program's
// corner and instance records in one.
struct GlowCorner {
    Corner corner;
    sprite::Instance glow;
};
constexpr std::array<ovra::VertexAttribute, 5> vertex_attributes(std::type_identity<GlowCorner>) {
    constexpr std::size_t glow = offsetof(GlowCorner, glow);
    return {{{"a_pos", offsetof(GlowCorner, corner) + offsetof(Corner, a_pos), 2},
             {"i_pos", glow + offsetof(sprite::Instance, position), 3},
             {"i_rotation", glow + offsetof(sprite::Instance, rotation), 1},
             {"i_size", glow + offsetof(sprite::Instance, size), 1},
             {"i_color", glow + offsetof(sprite::Instance, color), 4}}};
}

// The two triangles of each glow's square fitted to `reach` (see
// sprite::fitted_square), in the corner order of the sprite renderer's fan,
// so that every glow covers the same pixels as a sprite would. They replace
// what `triangles` held, whose room is kept from frame to frame.
void glow_triangles(std::span<const sprite::Instance> glows, float reach, std::vector<GlowCorner>& triangles);

class GlowLayer {
public:
    // Compiles the programs; a failure stops the program.
    explicit GlowLayer(std::shared_ptr<vindle::Vindle> engine);

    // Draws the sprites, each over the middle of its square up to `reach`
    // (see sprite::fitted_square), with `texture` (white; its alpha is the
    // shape), each coloured with a mix of `one` and `two`, over what
    // `framebuffer` holds, as the sprite renderer would draw them in order.
    void draw(ovra::Framebuffer& framebuffer, const camera::Camera& camera, const ovra::Texture2d& texture,
              std::span<const sprite::Instance> glows, float reach, kimbly::ColorF32 one, kimbly::ColorF32 two);

    // The same in two steps. `cover` draws the glows into the layer for a
    // picture of `picture_size`; `lay` lays the layer over `framebuffer`. A
    // software GL draws the layer on its own threads while the caller goes
    // on with other drawing, so covering early in a frame and laying later
    // keeps the frame from waiting for the layer.
    void cover(kimbly::Vec2Usize picture_size, const camera::Camera& camera, const ovra::Texture2d& texture,
               std::span<const sprite::Instance> glows, float reach, kimbly::ColorF32 one, kimbly::ColorF32 two);
    void lay(ovra::Framebuffer& framebuffer, kimbly::ColorF32 one, kimbly::ColorF32 two);

private:
    // The layer's framebuffer for a picture of `size`, at a third of it.
    ovra::Framebuffer& layer_for(kimbly::Vec2Usize size);

    std::shared_ptr<vindle::Vindle> engine_;
    ovra::Program cover_;
    ovra::Program blend_;
    // The glows' triangles, refilled every frame. A software GL runs an
    // instanced draw as one small draw per instance; thousands of glows go
    // much faster as one plain list.
    ovra::VertexBuffer<GlowCorner> triangles_;
    ovra::VertexBuffer<Corner> screen_;
    // Where the glows last covered reach, in the picture; none when they
    // reach nowhere on it.
    std::optional<ScreenRect> covered_;
    ovra::TextureTarget layer_;
};

}  // namespace velmora::renderer

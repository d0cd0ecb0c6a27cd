#pragma once
// The players' debug drawing kept as a picture of its own and laid over
// every frame. Thousands of lines across the map cost a software renderer
// more than the rest of the frame, yet a strategy's drawing changes with
// the ticks and its debug updates, far less often than frames come; while
// the items and the places they fall on stay the same, a frame lays the
// kept picture instead of drawing them again.
//
// The picture is drawn on a clear layer (see ovra::Framebuffer::layer), so
// laying it gives what drawing the items straight onto the frame gives:
// the same pixels where the items are opaque, and within a level or two of
// rounding where translucent ones are blended.
// Main thread only.
#include <cstddef>
#include <memory>
#include <optional>
#include <span>

#include <kimbly/aabb.hpp>
#include <ovra/framebuffer.hpp>
#include <ovra/program.hpp>
#include <ovra/texture.hpp>
#include <ovra/vertex_buffer.hpp>
#include <vindle/context.hpp>

#include "velmora/renderer/debug_items.hpp"
#include "velmora/renderer/draw/batch.hpp"
#include "velmora/renderer/draw/debug.hpp"
#include "velmora/renderer/draw/frame_key.hpp"
#include "velmora/renderer/draw_args.hpp"

namespace velmora::renderer::debug {

// What the items of a frame put where, for a framebuffer of `size`: equal
// keys draw equal pictures.
FrameKey items_key(std::span<const Item> items, kimbly::Vec2Usize size);

// The framebuffer pixels, with a margin, that the items can touch, within
// the framebuffer of `size`; none when they touch nothing.
std::optional<kimbly::AabbF32> covered_pixels(std::span<const Item> items, const vindle::font::Font& font,
                                              kimbly::Vec2Usize size);

class Layer {
public:
    // Compiles the program that lays the picture; a failure stops the program.
    explicit Layer(std::shared_ptr<vindle::Vindle> engine);

    // Every player's shown items over `args.framebuffer`, as Renderer::draw
    // draws them (see above).
    void draw(const DrawArgs& args);

    // How many times the items were drawn into the layer, for tests that
    // check when the picture is kept.
    std::size_t pictures_drawn() const { return pictures_drawn_; }

private:
    void lay(ovra::Framebuffer& framebuffer, const kimbly::AabbF32& covered);

    std::shared_ptr<vindle::Vindle> engine_;
    Renderer renderer_;
    ovra::Program lay_;
    ovra::VertexBuffer<Corner> screen_;
    // What the kept picture was drawn from, and where it has pixels.
    std::optional<FrameKey> key_;
    std::optional<kimbly::AabbF32> covered_;
    std::size_t pictures_drawn_ = 0;
    ovra::TextureTarget layer_;
};

}  // namespace velmora::renderer::debug

#pragma once
// Draws what the players sent for their own debugging over the game view
// every frame: log lines, lines and triangles, and placed texts, in the
// items' order, with each run of consecutive items of one kind (lines,
// triangles, texts) in one draw. What is drawn where is worked out by
// debug::frame_items.
#include <memory>
#include <span>

#include <vindle/context.hpp>

#include "velmora/renderer/debug_items.hpp"
#include "velmora/renderer/draw/ez.hpp"
#include "velmora/renderer/draw_args.hpp"

namespace velmora::renderer::debug {

class Renderer {
public:
    explicit Renderer(std::shared_ptr<vindle::Vindle> engine);

    // Every player's shown items, whatever the filter of the views.
    void draw(const DrawArgs& args) const;
    // The items of a frame, worked out by frame_items, onto `framebuffer`.
    void draw_items(ovra::Framebuffer& framebuffer, const camera::Camera& camera, std::span<const Item> items) const;

    const vindle::font::Font& font() const { return *engine_->default_font(); }

private:
    std::shared_ptr<vindle::Vindle> engine_;
    Ez ez_;
};

}  // namespace velmora::renderer::debug

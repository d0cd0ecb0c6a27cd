#pragma once
// Draws the band of player lines that hud::layout works out.
#include <functional>
#include <string_view>

#include <ovra/framebuffer.hpp>
#include <vindle/context.hpp>

#include "velmora/renderer/hud.hpp"

namespace velmora::renderer::hud {

// The width of the ink of a text as draw() draws it, for hud::layout.
std::function<double(std::string_view)> measure(const vindle::Vindle& engine);

void draw(const vindle::Vindle& engine, ovra::Framebuffer& framebuffer, const Hud& hud);

}  // namespace velmora::renderer::hud

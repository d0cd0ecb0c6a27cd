/*
 * Draws the band and then every line's label and stats in the engine's default font at TEXT_SIZE.
 */
#include "velmora/renderer/draw/hud.hpp"

namespace velmora::renderer::hud {

std::function<double(std::string_view)> measure(const vindle::Vindle& engine) {
    // TEXT_SIZE is the size draw uses, so the widths measured here are those of the drawn text.
    return [font = engine.default_font()](std::string_view text) { return font->measure(text, TEXT_SIZE).width(); };
}

void draw(const vindle::Vindle& engine, ovra::Framebuffer& framebuffer, const Hud& hud) {
    engine.draw_2d()->quad(framebuffer, hud.band, BAND_COLOR);
    const auto& font = *engine.default_font();
    for (const Line& line : hud.lines) {
        // Label and stats take a line's one colour, at their own positions, with alignments 1 and
        // 0.
        font.draw_aligned(framebuffer, line.label, line.label_position, 1, TEXT_SIZE, line.color);
        font.draw_aligned(framebuffer, line.stats, line.stats_position, 0, TEXT_SIZE, line.color);
    }
}

}  // namespace velmora::renderer::hud

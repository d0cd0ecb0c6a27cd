/*
 * Draws one frame: the renderer state supplies the camera, the world is drawn in space or
 * schematic mode, and the HUD and debug drawing go over it. begin_draw must come before any
 * drawing, and end_draw hands the framebuffer size back to the state afterwards. debug_state reads
 * what the last frame left in the state.
 */
#include "velmora/renderer/draw/renderer.hpp"

#include <utility>

#include "velmora/renderer/draw/hud.hpp"
#include "velmora/renderer/hud.hpp"

namespace velmora::renderer {

namespace {

// The held keys and buttons are copied into containers the HeldInput owns.
HeldInput held_input(const vindle::window::Window& window) {
    const auto keys = window.pressed_keys();
    const auto buttons = window.pressed_buttons();
    return {window.mouse_pos(), {keys.begin(), keys.end()}, {buttons.begin(), buttons.end()}};
}

}  // namespace

// The key query captures the engine's shared_ptr by value, so the camera controls can read the
// live window for as long as they hold it.
Renderer::Renderer(std::shared_ptr<vindle::Vindle> engine, PreferencesHandle preferences,
                   std::vector<std::string> player_names, Assets assets)
    : engine_(engine),
      space_(engine, std::move(assets.space)),
      schematic_(engine, std::move(assets.schematic)),
      debug_(engine),
      state_(std::move(preferences), std::move(player_names),
             [engine](kimbly::events::Key key) { return engine->window().is_key_pressed(key); }) {}

void Renderer::draw(CurrentState state, ovra::Framebuffer& framebuffer) {
    const auto size = framebuffer.size();
    // On the first frame without a camera, begin_draw also fits one to the map.
    const DrawArgs args{state_.player_filter(), framebuffer, state_.begin_draw(state.game, size), state};
    if (state_.mode() == RendererMode::Space) {
        space_.draw(args);
    } else {
        schematic_.draw(args);
    }
    // The HUD comes after the world so that it lies on top, and the debug layer comes after both.
    hud::draw(*engine_, framebuffer, hud::layout(state.game, state_.player_names(), size, hud::measure(*engine_)));
    debug_.draw(args);
    // Runs after all drawing, with the same size the frame used.
    state_.end_draw(size);
}

model::DebugState Renderer::debug_state(const Game& game, std::size_t player_index) const {
    // Uses the framebuffer size and camera left by the last draw.
    return state_.debug_state(game, player_index, held_input(engine_->window()));
}

}  // namespace velmora::renderer

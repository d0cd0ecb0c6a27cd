/*
 * Maps key presses on the game screen to actions and throttles the save dialog. route_key picks an
 * action from the key, left Ctrl and the pause state, then drops auto-repeated presses unless the
 * action is a step or a key passed to the renderer. SaveDialogGate lets one request through and
 * then stays shut for two frames.
 */
#include "tarnwick/app/game_screen/keys.hpp"

namespace tarnwick::app::game_screen {

namespace {

KeyAction action_of(kimbly::events::Key key, bool left_ctrl_held, bool paused) {
    using kimbly::events::Key;
    switch (key) {
        case Key::E:
            // Without left Ctrl, E and S fall through to the renderer like any unbound key.
            return left_ctrl_held ? KeyAction::SaveGameState : KeyAction::ToRenderer;
        case Key::S:
            return left_ctrl_held ? KeyAction::SaveGameLog : KeyAction::ToRenderer;
        case Key::F:
            return KeyAction::ToggleFullscreen;
        case Key::P:
        case Key::Space:
            return KeyAction::TogglePause;
        case Key::Escape:
            return KeyAction::Leave;
        case Key::Left:
            // The arrows step only while paused. Otherwise they go to the renderer.
            return paused ? KeyAction::StepBack : KeyAction::ToRenderer;
        case Key::Right:
            return paused ? KeyAction::StepForward : KeyAction::ToRenderer;
        default:
            return KeyAction::ToRenderer;
    }
}

bool follows_repeats(KeyAction action) {
    return action == KeyAction::StepBack || action == KeyAction::StepForward || action == KeyAction::ToRenderer;
}

}  // namespace

KeyAction route_key(const kimbly::events::KeyDown& press, bool left_ctrl_held, bool paused) {
    const KeyAction action = action_of(press.key, left_ctrl_held, paused);
    // Holding a key keeps stepping and keeps feeding the renderer, but it never toggles pause or
    // fullscreen, leaves or saves more than once.
    if (press.repeat && !follows_repeats(action)) return KeyAction::Ignore;
    return action;
}

bool SaveDialogGate::admit() {
    if (shut_for_frames_ > 0) return false;
    // admit sets 2, and each frame call lowers it by one, so two frames must pass before the next
    // admit succeeds.
    shut_for_frames_ = 2;
    return true;
}

void SaveDialogGate::frame() {
    if (shut_for_frames_ > 0) --shut_for_frames_;
}

}  // namespace tarnwick::app::game_screen

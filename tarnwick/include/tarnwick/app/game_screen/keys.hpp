#pragma once
// The game screen's keys: which ones it keeps for itself, and which ones go
// on to the renderer.
#include <kimbly/events.hpp>

namespace tarnwick::app::game_screen {

enum class KeyAction {
    SaveGameState,
    SaveGameLog,
    ToggleFullscreen,
    TogglePause,
    Leave,
    StepBack,
    StepForward,
    ToRenderer,
    // A held key's repeat of a one-shot action.
    Ignore,
};

// Only the left Ctrl counts as the modifier; stepping works only while
// paused. A held key steps on every repeat, and the renderer gets repeats
// of the keys it is given; the screen's one-shot actions (the saves, the
// toggles, leaving) act on the first press only.
KeyAction route_key(const kimbly::events::KeyDown& press, bool left_ctrl_held, bool paused);

// One save dialog per press. A dialog holds the frame loop while it is open,
// and the keys pressed meanwhile reach the screen in the first batch of
// events after it closed, handled before the second frame after it: a save
// asked for until that frame begins is dropped, not queued behind the
// dialog.
class SaveDialogGate {
public:
    // Whether a save may ask for its dialog now; when it may, the gate shuts
    // until the second frame from now.
    bool admit();
    // A frame begins.
    void frame();

private:
    int shut_for_frames_ = 0;
};

}  // namespace tarnwick::app::game_screen

#pragma once
// Moving the camera with the mouse and two keys: drag to pan (right button,
// or left with LShift unless a keyboard player takes that drag), rotate
// (middle button, or left or right with LCtrl), wheel to zoom, I to reset,
// O to toggle the perspective.
#include <algorithm>
#include <functional>
#include <optional>

#include <kimbly/events.hpp>
#include <kimbly/vec2.hpp>

#include "velmora/camera.hpp"
#include "velmora/keyboard_player_presence.hpp"

namespace velmora::renderer {

class CameraControls {
public:
    // Asked whether a key is held, as the window knows it.
    using KeyPressed = std::function<bool(kimbly::events::Key)>;
    // Asked whether a left drag with LShift is the keyboard player's, which
    // extends its selection with it.
    using ShiftDragTaken = std::function<bool()>;

    // A right-button press becomes a drag only after the cursor went further
    // than this, so that a click stays a click.
    static constexpr float DRAG_THRESHOLD = 5.0f;
    static constexpr float MIN_ATTACK = 0.2f;
    static constexpr float MIN_DISTANCE = 4.0f;
    static constexpr float MAX_DISTANCE = 1024.0f;
    // Wheel delta that halves the distance.
    static constexpr float ZOOM_HALVING_DELTA = 300.0f;

    explicit CameraControls(KeyPressed is_key_pressed, ShiftDragTaken shift_drag_taken = keyboard_player::in_play);

    // The ranges the controls keep the camera in. A camera from elsewhere,
    // such as the preferences file, is held to them too: beyond them the
    // view is blank or squashed.
    static float held_attack(float attack) { return std::clamp(attack, MIN_ATTACK, camera::HALF_PI); }
    static float held_distance(float distance) { return std::clamp(distance, MIN_DISTANCE, MAX_DISTANCE); }
    static camera::Camera held(camera::Camera camera);

    // Changes the camera in place; true when the event was used, so that
    // nothing else handles it.
    bool handle_event(const kimbly::events::Event& event, camera::Camera& camera);

    // The renderer records the size of what it drew into after each draw.
    void set_framebuffer_size(kimbly::Vec2Usize size) { framebuffer_size_ = size; }
    kimbly::Vec2Usize framebuffer_size() const { return framebuffer_size_; }

private:
    bool mouse_down(kimbly::Vec2F32 position, kimbly::events::MouseButton button);
    bool mouse_up();
    bool mouse_move(kimbly::Vec2F32 position, camera::Camera& camera);
    void drag(kimbly::Vec2F32 position, camera::Camera& camera) const;
    void rotate(kimbly::Vec2F32 position, camera::Camera& camera) const;
    void zoom(float delta, camera::Camera& camera) const;
    // The point of the ground seen at the pixel; none above the horizon.
    std::optional<kimbly::Vec2F32> ground_point(const camera::Camera& camera, kimbly::Vec2F32 pixel) const;

    KeyPressed is_key_pressed_;
    ShiftDragTaken shift_drag_taken_;
    kimbly::Vec2Usize framebuffer_size_{1, 1};
    kimbly::Vec2F32 last_position_{0.0f, 0.0f};
    bool rotating_ = false;
    // Where the right button went down, until it becomes a drag.
    std::optional<kimbly::Vec2F32> drag_candidate_;
    bool dragging_ = false;
};

}  // namespace velmora::renderer

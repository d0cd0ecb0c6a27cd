/*
 * Turns raw backend input into engine events once per frame and keeps the window's own record of
 * held buttons and keys and the cursor position. swap_buffers presents the frame, gathers the
 * collected raw events followed by any injected ones, and converts the whole batch. It then
 * updates that record and calls the handler for each event, one at a time. Resizes and close
 * requests are used up during conversion and never reach the handler.
 */
#include <GLFW/glfw3.h>

#include <algorithm>

#include <kimbly/logger.hpp>
#include <pakko/overloaded.hpp>

#include "vindle/window.hpp"

namespace vindle::window {

namespace events = kimbly::events;

namespace {

constexpr double PIXELS_PER_LINE = 51.0;

// Only the left, middle and right buttons are mapped. Events for any other button are dropped.
std::optional<events::MouseButton> button_of(int button) {
    switch (button) {
        case GLFW_MOUSE_BUTTON_LEFT: return events::MouseButton::Left;
        case GLFW_MOUSE_BUTTON_MIDDLE: return events::MouseButton::Middle;
        case GLFW_MOUSE_BUTTON_RIGHT: return events::MouseButton::Right;
        default: return std::nullopt;
    }
}

}  // namespace

void Window::swap_buffers() {
    present();
    std::vector<RawEvent> pending = collect();
    // Injected events come after the backend's events of the same frame.
    pending.insert(pending.end(), std::make_move_iterator(injected_.begin()),
                   std::make_move_iterator(injected_.end()));
    injected_.clear();
    // The whole batch is converted before any of it is dispatched. A button
    // still acts where the latest move before it left the cursor, although
    // that move is applied to the window only when it is dispatched.
    std::vector<events::Event> batch;
    // A local copy lets button events in the batch use positions from moves that come earlier in
    // it.
    events::Position cursor = cursor_;
    for (const RawEvent& event : pending) {
        if (auto converted = convert(event, cursor)) batch.push_back(std::move(*converted));
    }
    for (events::Event& event : batch) {
        apply(event);
        // The handler stays borrowed while it runs, so a handler that calls swap_buffers again
        // fails with "already borrowed".
        auto handler = handler_.borrow_mut();
        // With no handler set, events still update the held buttons, keys and cursor.
        if (*handler) (*handler)(std::move(event));
    }
}

void Window::set_event_handler(EventHandler handler) { *handler_.borrow_mut() = std::move(handler); }

std::optional<events::Event> Window::convert(const RawEvent& event, events::Position& cursor) {
    using Result = std::optional<events::Event>;
    return std::visit(
        pakko::Overloaded{
            [&](const raw::Resized& resize) -> Result {
                // The new size takes effect before any event of this batch is dispatched.
                resized(resize.size);
                return std::nullopt;
            },
            [&](const raw::CloseRequested&) -> Result {
                close_requested_ = true;
                return std::nullopt;
            },
            [&](const raw::KeyInput& input) -> Result {
                auto key = key_of(input.code);
                // Codes for which key_of gives nothing are dropped. A code that key_of knows but
                // cannot map passes on as Key::Unknown.
                if (!key) return std::nullopt;
                // A held key's repeats would fill the log: its press and its
                // release say it all.
                if (*key == events::Key::Unknown && !input.repeated) {
                    kimbly::logger::warn("vindle::window", "Unrecognized key: {}", input.name);
                }
                if (input.pressed) return events::KeyDown{*key, input.repeated};
                return events::KeyUp{*key};
            },
            [&](const raw::CursorMoved& moved) -> Result {
                // Flips y so that it counts up from the bottom row, and a zero height counts as 1.
                // With a height of 768, a raw y of 0 becomes 767.
                double height = double(std::max<std::uint64_t>(real_size().y, 1));
                cursor = {moved.position.x, height - 1.0 - moved.position.y};
                return events::MouseMove{cursor};
            },
            [&](const raw::WheelLines& wheel) -> Result { return events::Wheel{wheel.delta.y * PIXELS_PER_LINE}; },
            [&](const raw::WheelPixels& wheel) -> Result { return events::Wheel{wheel.delta.y}; },
            [&](const raw::MouseInput& input) -> Result {
                auto button = button_of(input.button);
                if (!button) return std::nullopt;
                // Uses the cursor as converted so far within this batch.
                if (input.pressed) return events::MouseDown{cursor, *button};
                return events::MouseUp{cursor, *button};
            },
        },
        event);
}

void Window::apply(const events::Event& event) {
    std::visit(pakko::Overloaded{
                   [&](const events::MouseDown& down) { buttons_.insert(down.button); },
                   [&](const events::MouseUp& up) { buttons_.erase(up.button); },
                   [&](const events::MouseMove& move) { cursor_ = move.position; },
                   [&](const events::KeyDown& down) { keys_.insert(down.key); },
                   [&](const events::KeyUp& up) { keys_.erase(up.key); },
                   [](const auto&) {},
               },
               event);
}

}  // namespace vindle::window

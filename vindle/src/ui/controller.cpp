/*
 * Lays out a widget tree to the framebuffer's size and turns engine input into presses, releases
 * and moves delivered to every widget. Each entry point lays the tree out first. Only draw
 * refreshes the size, so other calls use the size from the last draw. A touch made with exactly
 * one finger is read as the left mouse button, and the last touch position is kept for the touch's
 * end. Capture decides which widgets hear a release.
 */
#include "vindle/ui/controller.hpp"

#include <pakko/overloaded.hpp>

namespace vindle::ui {

namespace events = kimbly::events;

namespace {

// What an engine event asks of each widget, once touches are read as a
// single pointer.
struct Press {
    Position position;
    MouseButton button;
};
struct Release {
    Position position;
    MouseButton button;
    // A touch ending reaches only the widget it pressed, not one it merely
    // ends over.
    bool reaches_uncaptured;
};
struct Move {
    Position position;
};
using Pointer = std::variant<Press, Release, Move>;

// Touch events with no fingers or with several fingers are dropped, and they leave last_touch_
// unchanged.
std::optional<Position> single_touch(const std::vector<Position>& touches) {
    if (touches.size() != 1) return std::nullopt;
    return touches.front();
}

}  // namespace

// Constraints are gathered over the whole tree before the root receives its box, and children are
// placed only after that.
void lay_out(Widget& root, kimbly::AabbF64 box) {
    traverse_mut(root, [](Widget&) {}, [](Widget& w) { w.calc_constraints(); });
    root.core_mut().position = box;
    traverse_mut(root, [](Widget& w) { w.layout_children(); }, [](Widget&) {});
}

void Controller::layout(Widget& root) { lay_out(root, {0, size_.x, 0, size_.y}); }

void Controller::update(Widget& root, double dt) {
    layout(root);
    traverse_mut(root, [dt](Widget& w) { w.update(dt); }, [](Widget&) {});
}

void Controller::draw(Widget& root, ovra::Framebuffer& framebuffer) {
    auto pixels = framebuffer.size();
    size_ = {double(pixels.x), double(pixels.y)};
    layout(root);
    traverse_mut(root, [&](Widget& w) { w.draw(framebuffer); }, [](Widget&) {});
}

bool Controller::handle_event(Widget& root, const events::Event& event) {
    layout(root);
    std::optional<Pointer> pointer = std::visit(
        pakko::Overloaded{
            [](const events::MouseDown& e) -> std::optional<Pointer> { return Press{e.position, e.button}; },
            [](const events::MouseUp& e) -> std::optional<Pointer> {
                return Release{e.position, e.button, true};
            },
            [](const events::MouseMove& e) -> std::optional<Pointer> { return Move{e.position}; },
            [this](const events::TouchStart& e) -> std::optional<Pointer> {
                auto p = single_touch(e.touches);
                if (!p) return std::nullopt;
                last_touch_ = p;
                return Press{*p, MouseButton::Left};
            },
            [this](const events::TouchMove& e) -> std::optional<Pointer> {
                auto p = single_touch(e.touches);
                if (!p) return std::nullopt;
                last_touch_ = p;
                return Move{*p};
            },
            [this](const events::TouchEnd&) -> std::optional<Pointer> {
                // A touch end is released where the last single touch was seen. If no touch has
                // been seen yet, the event is dropped.
                if (!last_touch_) return std::nullopt;
                return Release{*last_touch_, MouseButton::Left, false};
            },
            [](const auto&) -> std::optional<Pointer> { return std::nullopt; },
        },
        event);
    if (!pointer) return false;

    auto deliver = [&](Widget& w) {
        WidgetCore& core = w.core_mut();
        // Each widget tests the pointer's position against its box as laid out for this event.
        bool inside = is_inside(core.position, std::visit([](const auto& p) { return p.position; }, *pointer));
        std::visit(pakko::Overloaded{
                       [&](const Press& p) {
                           // A press inside a widget captures it. A widget still captured from
                           // before also gets the press.
                           if (inside) core.captured_ = true;
                           if (core.captured_) w.handle_event(MouseDown{p.position, p.button});
                       },
                       [&](const Release& r) {
                           bool was_captured = core.captured_;
                           core.captured_ = false;
                           // A captured widget always gets MouseUp, even when the release is
                           // outside it. An uncaptured widget gets MouseUp only for a mouse
                           // release over it. Click needs both a press and a release inside:
                           // pressing a button, dragging off it and releasing gives MouseUp but no
                           // Click.
                           if (was_captured || (inside && r.reaches_uncaptured)) {
                               w.handle_event(MouseUp{r.position, r.button});
                           }
                           if (was_captured && inside) w.handle_event(Click{r.button});
                       },
                       [&](const Move& m) {
                           // Every widget receives every move, and its hovered flag follows the
                           // test made here.
                           core.hovered_ = inside;
                           w.handle_event(MouseMove{m.position});
                       },
                   },
                   *pointer);
    };
    traverse_mut(root, deliver, [](Widget&) {});
    return false;
}

}  // namespace vindle::ui

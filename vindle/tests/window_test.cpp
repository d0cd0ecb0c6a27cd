/*
 * Tests how the window layer turns raw window-system input into engine events and keeps its own
 * held keys, held buttons and cursor, using a scripted window that takes injected raw events.
 * Injected events take effect only on swap_buffers, which goes through the batch in order. For
 * each event it updates the held sets and the cursor, then hands the converted event to the
 * handler. Dispatched pairs such a window with a handler that collects the converted events of one
 * batch. The window is 600 high and flips y, so a raw y becomes 599 − y.
 */
#include <gtest/gtest.h>

#include <GLFW/glfw3.h>

#include <test_support/log_capture.hpp>
#include <test_support/panic_message.hpp>
#include <vindle/testing/engine_fixture.hpp>

namespace {

using namespace vindle;
namespace events = kimbly::events;
namespace vt = vindle::testing;
using window::RawEvent;
namespace raw = window::raw;
using events::Key;

struct Dispatched {
    vt::ScriptedWindow window;
    std::vector<events::Event> events;

    Dispatched() {
        // The handler captures this, so a Dispatched must stay where it was constructed and not be
        // copied or moved.
        window.set_event_handler([this](events::Event event) { events.push_back(std::move(event)); });
    }
    // Converts and dispatches one batch.
    std::vector<events::Event>& swap(std::vector<RawEvent> batch) {
        events.clear();
        for (RawEvent& event : batch) window.inject(std::move(event));
        // Nothing injected reaches the handler until swap_buffers dispatches the whole batch.
        window.swap_buffers();
        return events;
    }
};

TEST(WindowConversion, EachRawEventGivesItsEngineEventOrNone) {
    struct Case {
        const char* name;
        RawEvent input;
        std::optional<events::Event> expected;
    };
    // Only the wheel's vertical part is used: one line up gives 51, and a pixel scroll passes its
    // y unchanged. Button events carry the cursor's current position, (0, 0) on a fresh window.
    // Keys the engine cannot name become Key::Unknown, while a key with no code, a fourth mouse
    // button and a resize give no event at all. The repeat flag is carried over.
    const Case cases[] = {
        {"top row at height 600", raw::CursorMoved{{10, 0}}, events::MouseMove{{10, 599}}},
        {"bottom row at height 600", raw::CursorMoved{{10, 599}}, events::MouseMove{{10, 0}}},
        {"one wheel line up", raw::WheelLines{{4, 1}}, events::Wheel{51.0}},
        {"a pixel scroll", raw::WheelPixels{{3, -12.5}}, events::Wheel{-12.5}},
        {"left press", raw::MouseInput{GLFW_MOUSE_BUTTON_LEFT, true}, events::MouseDown{{0, 0}, events::MouseButton::Left}},
        {"middle release", raw::MouseInput{GLFW_MOUSE_BUTTON_MIDDLE, false},
         events::MouseUp{{0, 0}, events::MouseButton::Middle}},
        {"right press", raw::MouseInput{GLFW_MOUSE_BUTTON_RIGHT, true},
         events::MouseDown{{0, 0}, events::MouseButton::Right}},
        {"a fourth button", raw::MouseInput{GLFW_MOUSE_BUTTON_4, true}, std::nullopt},
        {"digit", raw::KeyInput{GLFW_KEY_7, "7", true}, events::KeyDown{Key::Num7}},
        {"letter", raw::KeyInput{GLFW_KEY_Q, "q", false}, events::KeyUp{Key::Q}},
        {"function key", raw::KeyInput{GLFW_KEY_F3, "F3", true}, events::KeyDown{Key::F3}},
        {"right control", raw::KeyInput{GLFW_KEY_RIGHT_CONTROL, "", true}, events::KeyDown{Key::RCtrl}},
        {"page down", raw::KeyInput{GLFW_KEY_PAGE_DOWN, "", true}, events::KeyDown{Key::PageDown}},
        {"keypad enter", raw::KeyInput{GLFW_KEY_KP_ENTER, "", true}, events::KeyDown{Key::Unknown}},
        {"F13", raw::KeyInput{GLFW_KEY_F13, "", true}, events::KeyDown{Key::Unknown}},
        {"a key without a code", raw::KeyInput{GLFW_KEY_UNKNOWN, "", true}, std::nullopt},
        {"a held key's auto-repeat", raw::KeyInput{GLFW_KEY_S, "s", true, true}, events::KeyDown{Key::S, true}},
        {"resize", raw::Resized{{640, 480}}, std::nullopt},
    };
    for (const Case& c : cases) {
        // A new window for each case, so no cursor or held state carries over between cases.
        Dispatched d;
        auto& got = d.swap({c.input});
        if (c.expected) {
            ASSERT_EQ(got.size(), 1u) << c.name;
            // Events are compared by their variant index and by their described text.
            EXPECT_EQ(got[0].index(), c.expected->index()) << c.name;
            EXPECT_EQ(vt::describe(got[0]), vt::describe(*c.expected)) << c.name;
        } else {
            EXPECT_TRUE(got.empty()) << c.name;
        }
    }
}

// key_name returns the engine's own enum names, such as Num0, not the window system's key text.
TEST(WindowConversion, KeyNamesAreTheEnginesOwn) {
    EXPECT_EQ(window::key_name(Key::Num0), "Num0");
    EXPECT_EQ(window::key_name(Key::PageDown), "PageDown");
    EXPECT_EQ(window::key_name(Key::F3), "F3");
    EXPECT_EQ(window::key_name(Key::Unknown), "Unknown");
}

TEST(WindowConversion, AButtonActsWhereTheLatestMoveBeforeItInTheBatchLeftTheCursor) {
    const auto left = [](bool pressed) { return raw::MouseInput{GLFW_MOUSE_BUTTON_LEFT, pressed}; };
    // The cursor rests at (5, 500) before each batch.
    struct Case {
        const char* name;
        std::vector<RawEvent> batch;
        std::vector<events::Position> buttons;
    };
    // A press followed by a move keeps (5, 500), because the move comes after it; in the drag, the
    // release uses (30, 9) flipped to (30, 590).
    const Case cases[] = {
        {"a move, then a press", {raw::CursorMoved{{20, 0}}, left(true)}, {{20, 599}}},
        {"a press, then a move", {left(true), raw::CursorMoved{{20, 0}}}, {{5, 500}}},
        {"two moves, then a press", {raw::CursorMoved{{20, 0}}, raw::CursorMoved{{30, 9}}, left(true)}, {{30, 590}}},
        {"a drag: move, press, move, release",
         {raw::CursorMoved{{20, 0}}, left(true), raw::CursorMoved{{30, 9}}, left(false)},
         {{20, 599}, {30, 590}}},
        {"a click without a move", {left(true), left(false)}, {{5, 500}, {5, 500}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Dispatched d;
        // Raw y 99 flips to 599 − 99 = 500, which gives the resting cursor (5, 500).
        d.swap({raw::CursorMoved{{5, 99}}});
        std::vector<events::Position> buttons;
        for (const events::Event& event : d.swap(c.batch)) {
            if (const auto* down = std::get_if<events::MouseDown>(&event)) buttons.push_back(down->position);
            if (const auto* up = std::get_if<events::MouseUp>(&event)) buttons.push_back(up->position);
        }
        EXPECT_EQ(buttons, c.buttons);
    }
}

TEST(WindowDispatch, TheCursorAndTheButtonsFollowTheDispatchedEvents) {
    Dispatched d;
    std::vector<events::Position> seen_by_handler;
    // This handler replaces the collecting one and records the cursor as each event is handled.
    d.window.set_event_handler([&](events::Event) { seen_by_handler.push_back(d.window.mouse_pos()); });
    d.swap({raw::CursorMoved{{5, 99}}});
    // The first batch's move is seen at its own new position, so for a move the cursor is updated
    // before the handler runs.
    d.swap({raw::MouseInput{GLFW_MOUSE_BUTTON_LEFT, true}, raw::CursorMoved{{20, 0}}});
    // The press is handled before the move that follows it is applied.
    EXPECT_EQ(seen_by_handler, (std::vector<events::Position>{{5, 500}, {5, 500}, {20, 599}}));
    EXPECT_EQ(d.window.mouse_pos(), (events::Position{20, 599}));
    EXPECT_TRUE(d.window.pressed_buttons().contains(events::MouseButton::Left));
}

TEST(WindowDispatch, WithoutAHandlerEventsStillUpdateTheSetsAndTheCursor) {
    vt::ScriptedWindow window;
    window.inject(raw::KeyInput{GLFW_KEY_A, "a", true});
    window.inject(raw::MouseInput{GLFW_MOUSE_BUTTON_RIGHT, true});
    window.inject(raw::CursorMoved{{1, 2}});
    window.inject(raw::CloseRequested{});
    // CloseRequested also waits for swap_buffers before should_close turns true.
    EXPECT_FALSE(window.should_close());
    window.swap_buffers();
    EXPECT_TRUE(window.is_key_pressed(Key::A));
    EXPECT_TRUE(window.pressed_buttons().contains(events::MouseButton::Right));
    // Raw (1, 2) flips to (1, 599 − 2 = 597).
    EXPECT_EQ(window.mouse_pos(), (events::Position{1, 597}));
    EXPECT_TRUE(window.should_close());
    // The single swap presents once.
    EXPECT_EQ(window.presented, 1);
}

TEST(WindowDispatch, TheHandlerSeesTheSetsAlreadyUpdatedButCannotReplaceItself) {
    vt::ScriptedWindow window;
    bool pressed_inside = false;
    // The press is applied to the held set before the handler runs, so the handler sees B as
    // pressed.
    window.set_event_handler([&](events::Event) { pressed_inside = window.is_key_pressed(Key::B); });
    window.inject(raw::KeyInput{GLFW_KEY_B, "b", true});
    window.swap_buffers();
    EXPECT_TRUE(pressed_inside);

    // The handler is in use while it runs, so replacing it from inside itself panics with "already
    // borrowed", which panic_message returns.
    window.set_event_handler([&](events::Event) { window.set_event_handler({}); });
    window.inject(raw::KeyInput{GLFW_KEY_B, "b", false});
    EXPECT_EQ(test_support::panic_message([&] { window.swap_buffers(); }), "already borrowed");
}

// Holding a key through frames: each of the window system's repeats, in the
// press's batch or in later ones, reaches the handler as a press marked as
// a repeat, and the key stays held until its release.
TEST(WindowDispatch, AHeldKeyRepeatsAsMarkedPressesUntilItsRelease) {
    Dispatched d;
    std::vector<std::string> seen;
    const auto frame = [&](std::vector<RawEvent> batch) {
        for (const auto& event : d.swap(std::move(batch))) seen.push_back(vt::describe(event));
    };
    const auto repeat = [] { return raw::KeyInput{GLFW_KEY_LEFT, "", true, true}; };
    // The first batch holds the press and one repeat, the next adds two repeats, and the last a
    // repeat and the release: four repeats in all.
    frame({raw::KeyInput{GLFW_KEY_LEFT, "", true}, repeat()});
    EXPECT_TRUE(d.window.is_key_pressed(Key::Left));
    frame({repeat(), repeat()});
    EXPECT_TRUE(d.window.is_key_pressed(Key::Left));
    frame({repeat(), raw::KeyInput{GLFW_KEY_LEFT, "", false}});
    EXPECT_FALSE(d.window.is_key_pressed(Key::Left));
    const auto again = vt::describe(events::KeyDown{Key::Left, true});
    EXPECT_EQ(seen, (std::vector<std::string>{vt::describe(events::KeyDown{Key::Left}), again, again, again, again,
                                              vt::describe(events::KeyUp{Key::Left})}));
}

TEST(WindowDispatch, AnUnknownKeyIsDeliveredHeldAndWarnedOnPressAndRelease) {
    // The body runs through IN_CHILD_WITH_LOG, with records at Warn level and above captured and
    // read back by LogCapture::records.
    IN_CHILD_WITH_LOG(kimbly::logger::LevelFilter::Warn, [] {
        Dispatched d;
        // Its repeats are delivered, but warned of no more than once.
        auto& pressed =
            d.swap({raw::KeyInput{GLFW_KEY_TAB, "Tab", true}, raw::KeyInput{GLFW_KEY_TAB, "Tab", true, true}});
        // Tab has no engine key, so both its press and its repeat arrive as Key::Unknown, and
        // Unknown joins the held set.
        ASSERT_EQ(pressed.size(), 2u);
        EXPECT_EQ(std::get<events::KeyDown>(pressed[0]).key, Key::Unknown);
        EXPECT_EQ(std::get<events::KeyDown>(pressed[1]).key, Key::Unknown);
        EXPECT_TRUE(d.window.is_key_pressed(Key::Unknown));
        d.swap({raw::KeyInput{GLFW_KEY_TAB, "Tab", false}});
        EXPECT_FALSE(d.window.is_key_pressed(Key::Unknown));
        // Two warnings, one on the press and one on the release, and none for the repeat.
        EXPECT_EQ(test_support::LogCapture::records("vindle::window"),
                  (std::vector<std::string>{"WARN Unrecognized key: Tab", "WARN Unrecognized key: Tab"}));
    });
}

}  // namespace

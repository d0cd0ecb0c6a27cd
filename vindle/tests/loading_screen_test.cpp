/*
 * Checks LoadingScreen: while its asset future is pending it only draws its picture state, and
 * once the future yields it hands the result to the continuation and switches to the state that
 * comes back. Recording and Manual write into one shared Journal, so each test compares the order
 * of polls, draws, events and updates across frames driven like the main loop. A last test loads a
 * malformed model on a real thread pool and checks the message it stops with.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <kimbly/panic.hpp>
#include <test_support/panic_message.hpp>
#include <vindle/testing/asset_fixture.hpp>

#include "vindle/loading_screen.hpp"
#include "vindle/obj_asset.hpp"

namespace {

using vindle::StateBox;
using vindle::StateManager;
using vindle::asset::AssetError;
using vindle::asset::AssetResult;

// What happened in the frames, in order.
using Journal = std::vector<std::string>;

class Recording final : public vindle::State {
public:
    Recording(std::string name, Journal& journal) : name_(std::move(name)), journal_(journal) {}
    void update(double) override { journal_.push_back(name_ + " update"); }
    void draw(ovra::Framebuffer&) override { journal_.push_back(name_ + " draw"); }
    void handle_event(kimbly::events::Event) override { journal_.push_back(name_ + " event"); }
    std::optional<vindle::Transition> transition() override { return std::nullopt; }

private:
    std::string name_;
    Journal& journal_;
};

// Pending until the test gives it a result.
class Manual final : public vindle::asset::AssetFuture<int> {
public:
    explicit Manual(Journal& journal) : journal_(journal) {}
    // Hands the queued result out once and clears it, so every later poll answers pending again
    // until the test queues another.
    std::optional<AssetResult<int>> poll() override {
        journal_.push_back("poll");
        return std::exchange(result, std::nullopt);
    }
    std::optional<AssetResult<int>> result;

private:
    Journal& journal_;
};

// The continuation captures this, so a Screen must stay where it was built.
struct Screen {
    Screen() {
        auto future = std::make_unique<Manual>(journal);
        manual = future.get();
        // Logs the value or the error's message, then returns the state that replaces the loading
        // screen.
        auto continuation = [this](AssetResult<int> result) -> StateBox {
            journal.push_back(result.ok() ? "continue with " + std::to_string(result.value())
                                          : std::string("continue with error ") + result.error().what());
            return std::make_unique<Recording>("next", journal);
        };
        stack.push(std::make_unique<vindle::LoadingScreen<int>>(std::move(future), continuation,
                                                                std::make_unique<Recording>("picture", journal)));
    }

    // One frame as the main loop runs it.
    void frame() {
        // Event, update and draw in the main loop's order; the F3 event lets the journal show
        // whether events reach a state.
        stack.handle_event(kimbly::events::KeyDown{kimbly::events::Key::F3});
        stack.update(0.016);
        stack.draw(framebuffer);
    }

    // engine is declared before framebuffer, which is built from engine.ovra(); manual points into
    // the future that the stack's loading screen owns.
    asset_test::FakeEngine engine;
    ovra::Framebuffer framebuffer{engine.ovra()};
    Journal journal;
    Manual* manual;
    StateManager stack;
};

TEST(LoadingScreen, DrawsItsPictureAndDropsEventsWhilePending) {
    Screen screen;
    screen.frame();
    screen.frame();
    // Each frame gives one poll and one draw of the picture; the picture gets neither the F3 event
    // nor the update.
    EXPECT_EQ(screen.journal, (Journal{"poll", "picture draw", "poll", "picture draw"}));
}

TEST(LoadingScreen, SwitchesOnceAndTheNextScreenIsDrawnInTheSameFrame) {
    struct Case {
        const char* name;
        AssetResult<int> result;
        std::string continued;
    };
    const Case cases[] = {
        {"value", 7, "continue with 7"},
        {"error", AssetError("a.png", {"gone"}), "continue with error a.png: gone"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Screen screen;
        screen.frame();
        screen.manual->result = c.result;
        // The second frame polls the result, calls the continuation and draws "next" at once; the
        // third frame has no poll, and "next" now gets the event, update and draw.
        screen.frame();
        screen.frame();
        EXPECT_EQ(screen.journal, (Journal{"poll", "picture draw", "poll", c.continued, "next draw", "next event",
                                           "next update", "next draw"}));
    }
}

TEST(LoadingScreen, AMalformedModelStopsTheProgramNamingFileAndLine) {
    asset_test::Folder folder;
    asset_test::FakeEngine engine;
    std::string path = folder.write("ship.obj", "v 0 0 0\nvt 0 0\nf 1/1 1/1 1/1\n");
    auto future = vindle::asset::LoadAsset<vindle::obj::Meshes>::load(engine, path);
    // Start-up's continuation.
    auto continuation = [](AssetResult<vindle::obj::Meshes> result) -> StateBox {
        // kimbly::expect stops the program with this text put before the error, as the expected
        // message shows.
        kimbly::expect([&] { return result.take(); }, "Failed to load assets");
        return nullptr;
    };
    vindle::LoadingScreen<vindle::obj::Meshes> screen(std::move(future), continuation,
                                                     std::make_unique<vindle::EmptyLoadingScreen>());
    // Shutting the pool down waits for the load, whose result the next frame
    // takes.
    engine.thread_pool().shutdown();
    std::string stop = test_support::panic_message([&] { screen.transition(); });
    EXPECT_EQ(stop, "Failed to load assets: " + path + ": line 3: a face corner lacks a normal index");
}

}  // namespace

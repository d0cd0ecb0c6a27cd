// The game screen drawn on the test's display, as a person sees it once a
// game log it reads or a file it was asked to write has failed.
#include <gtest/gtest.h>

#include <GLFW/glfw3.h>
#include <fmt/format.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include <test_support/waits.hpp>
#include <vindle/testing/context_gl_test.hpp>

#include "../game_log_fixture.hpp"
#include "../screen_doubles.hpp"
#include "screen_pixels.hpp"
#include "test_support/files.hpp"

namespace {

using namespace velmora;
using kimbly::events::Key;
using History = GameScreen::History;
using Pixels = std::vector<std::uint8_t>;

class GameScreenGl : public vindle::testing::ContextGlTest {
protected:
    static constexpr kimbly::Vec2Usize SIZE{1024, 768};
    // The space view's background, which the renderer leaves around the map.
    static constexpr kimbly::ColorF32 BACKGROUND{5 / 255.0f, 21 / 255.0f, 38 / 255.0f, 1};

    std::unique_ptr<GameScreen> screen_of(const std::filesystem::path& log) {
        return std::make_unique<GameScreen>(engine, History::load(log), std::nullopt, doubles.renderer(),
                                            doubles.preferences());
    }

    // What the screen shows in a window of SIZE.
    Pixels look(GameScreen& screen) {
        auto& target = target_of(SIZE, BACKGROUND);
        screen.update(0);
        screen.draw(target);
        return ovra::testing::read_pixels(target);
    }

    void save_with_left_ctrl(GameScreen& screen, Key key, const std::filesystem::path& answer) {
        doubles.dialogs->answers = {answer};
        engine->window().inject(vindle::window::raw::KeyInput{GLFW_KEY_LEFT_CONTROL, "", true});
        engine->window().swap_buffers();
        screen.handle_event(kimbly::events::KeyDown{key});
        engine->window().inject(vindle::window::raw::KeyInput{GLFW_KEY_LEFT_CONTROL, "", false});
        engine->window().swap_buffers();
    }

    velmora::testing::ScreenDoubles doubles;
};

// Each failure is a red line on a dark band right above the panel; the panel
// and everything above the bands stay as they were.
TEST_F(GameScreenGl, EachFailureShowsAboveThePanelAndMovesNothing) {
    const auto whole = doubles.folder.path / "whole.log";
    const auto cut = doubles.folder.path / "cut.log";
    velmora::testing::write_game_log(whole, 3);
    velmora::testing::write_cut_game_log(cut, 3);
    const auto missing = doubles.folder.path / "a folder that is not there";
    const Pixels before = look(*screen_of(whole));
    ASSERT_EQ(velmora::testing::red_pixels(before), 0u) << "a whole game log shows no failure";

    velmora::testing::LogPipe loading(doubles.folder.path / "loading.log");
    loading.feed(whole);
    const auto replay = [&](const std::filesystem::path& log) { return [this, log] { return screen_of(log); }; };
    const auto repeat = [&](const std::filesystem::path& log) {
        return [this, log] {
            kimbly::platform::FileReader file = test_support::reader_of(log);
            auto check = tarnwick::reader_for_check(file);
            auto processor = repeat_full(log, std::make_unique<tarnwick::FileSource>(std::move(file)),
                                         velmora::testing::quick_start_match(1));
            auto screen = std::make_unique<GameScreen>(engine, std::move(processor), doubles.renderer(),
                                                       doubles.preferences());
            if (check) screen->check_repeated_log(std::move(*check));
            return screen;
        };
    };
    struct Case {
        const char* name;
        std::function<std::unique_ptr<GameScreen>()> screen;
        std::function<void(GameScreen&)> act;
        std::size_t lines;
        // Whether the log shown or repeated fails to be read by itself.
        bool log_fails = false;
        // Whether the replay is to be still loading when the case acts.
        bool still_loading = false;
    };
    const auto none = [](GameScreen&) {};
    const auto save_log_onto = [&](const std::filesystem::path& answer) {
        return [&, answer](GameScreen& s) { save_with_left_ctrl(s, Key::S, answer); };
    };
    const Case cases[] = {
        {"replay_cut", replay(cut), none, 1, true},
        {"repeat_cut", repeat(cut), none, 1, true},
        {"state_not_saved", replay(whole),
         [&](GameScreen& s) { save_with_left_ctrl(s, Key::E, missing / "game.json"); }, 1},
        {"log_not_saved", replay(whole), save_log_onto(missing / "game.log"), 1},
        {"log_still_loading", replay(loading.path()), save_log_onto(doubles.folder.path / "game.log"), 1, false, true},
        {"log_onto_the_replay_shown", replay(whole), save_log_onto(whole), 1},
        {"replay_cut_and_log_not_saved", replay(cut), save_log_onto(missing / "game.log"), 2, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto screen = c.screen();
        if (!c.still_loading) {
            ASSERT_TRUE(test_support::poll_until([&] { return !screen->history().loading(); }));
        }
        if (c.log_fails) {
            ASSERT_TRUE(test_support::poll_until([&] {
                screen->update(0);
                return !screen->notices().empty();
            }));
        }
        c.act(*screen);
        const Pixels after = look(*screen);
        ASSERT_EQ(screen->notices().size(), c.lines);
        EXPECT_TRUE(ovra::testing::write_png(fmt::format("{}/game_screen_{}.png", VELMORA_BINARY_DIR, c.name), SIZE,
                                             after));

        EXPECT_GT(velmora::testing::red_pixels(after), 150 * c.lines) << "no failure drawn";
        // Rows count from the bottom edge: the panel's 48 pixels, then one
        // band of 24 pixels per line.
        const auto rows = velmora::testing::changed_rows(before, after, SIZE);
        ASSERT_TRUE(rows.has_value());
        EXPECT_EQ(rows->first, 48u);
        EXPECT_EQ(rows->second, 48 + 24 * c.lines - 1);
    }
}

}  // namespace

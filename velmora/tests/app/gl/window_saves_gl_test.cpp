// The real program's window, saving with LCtrl+S and LCtrl+E onto the files
// its configured match reads and writes: it refuses what start-up refuses,
// says so, and leaves the files as they were.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <test_support/waits.hpp>

#include "../../program_process.hpp"
#include "../game_log_fixture.hpp"
#include "x11_window.hpp"
#include "x_server.hpp"

namespace {

using namespace velmora_test;
using namespace std::chrono_literals;

// Ample for a loaded machine's sanitizer build to start, draw and answer.
constexpr auto BOUND = std::chrono::seconds(60);

class WindowSaves : public ProgramTest {
protected:
    // Runs the program with `args` and a stand-in file dialog that answers
    // `chosen`; once the match is shown, presses `chord` and waits until
    // standard error holds `logged`, then closes the window.
    Outcome save_in_window(std::vector<std::string> args, const fs::path& chosen, const std::vector<KeySym>& chord,
                           const std::string& logged) {
        write_file(path("zenity"), fmt::format("#!/bin/sh\necho '{}'\n", chosen.string()));
        fs::permissions(path("zenity"), fs::perms::owner_all);
        velmora::testing::XServer server;
        EXPECT_TRUE(server.display().has_value()) << "no X server";
        if (!server.display()) return {};
        Process process(dir_, std::move(args),
                        {"DISPLAY=" + *server.display(), "PATH=" + dir_.string() + ":" + std::getenv("PATH")});
        velmora::testing::X11Session x11(*server.display());
        EXPECT_TRUE(x11.open());
        const auto window = x11.find("Velmora", process.pid(), BOUND);
        EXPECT_TRUE(window.has_value()) << "no window";
        if (window) {
            EXPECT_TRUE(test_support::poll_until([&] { return shows_something(x11, *window); }, BOUND))
                << "nothing drawn";
            x11.press(*window, chord);
            EXPECT_TRUE(test_support::poll_until([&] { return contains(read_file(path("stderr.txt")), logged); }, BOUND))
                << "not refused";
            x11.close(*window);
        }
        return process.wait_at_most(BOUND);
    }

private:
    // The game screen has drawn: the window is no longer one colour.
    static bool shows_something(velmora::testing::X11Session& x11, ::Window window) {
        kimbly::Vec2Usize size;
        const auto pixels = x11.capture(window, size);
        for (std::size_t i = 4; i < pixels.size(); ++i) {
            if (pixels[i] != pixels[i % 4]) return true;
        }
        return false;
    }
};

TEST_F(WindowSaves, ASaveOntoAFileTheMatchReadsOrWritesIsRefusedAndTheFileStays) {
    const auto state = path("state.json");
    const std::string state_text = velmora::testing::saved_first_state(2);
    write_file(state, state_text);
    // Long enough that no result is due while the window is open.
    const std::string created = config("created.json", match_config(R"("QuickStart", "QuickStart")", 11, 2000));
    const std::string loading = config(
        "loading.json", fmt::format(R"({{"seed": 11, "game": {{"LoadFrom": "{}"}}, "players": ["QuickStart", "QuickStart"]}})",
                                    state.string()));
    const auto results = path("results.json");
    const auto refused = [](std::string_view failure, const fs::path& file) {
        return fmt::format("{}: {:?}: the match is reading or writing this file", failure, file.string());
    };
    struct Case {
        const char* name;
        std::vector<std::string> args;
        fs::path chosen;
        std::vector<KeySym> chord;
        std::string logged;
    };
    const Case cases[] = {
        {"game log onto the results, not made yet",
         {"--config", created, "--save-results", results.string()},
         results,
         {XK_Control_L, XK_s},
         refused("Failed to save game log", results)},
        {"game state onto the state the configuration loads",
         {"--config", loading},
         state,
         {XK_Control_L, XK_e},
         refused("Failed to save game state", state)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome outcome = save_in_window(c.args, c.chosen, c.chord, c.logged);
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        EXPECT_TRUE(contains(outcome.err, c.logged)) << outcome.err;
        EXPECT_FALSE(fs::exists(results));
        EXPECT_EQ(read_file(state), state_text);
    }
}

}  // namespace

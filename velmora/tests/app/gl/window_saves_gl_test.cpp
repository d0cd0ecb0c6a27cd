// The real program's window, saving with LCtrl+S and LCtrl+E onto the files
// its configured match reads and writes: it refuses what start-up refuses,
// says so, and leaves the files as they were.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <kimbly/platform/core/file_identity.hpp>
#include <test_support/files.hpp>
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
    // standard error holds `logged` and the window shows a failure, then
    // closes the window. The file `kept` must be the same file afterwards,
    // not a replacement.
    Outcome save_in_window(std::vector<std::string> args, const fs::path& chosen, const std::vector<KeySym>& chord,
                           const std::string& logged, const fs::path& kept) {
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
            const auto before = test_support::identity_at(kept);
            EXPECT_TRUE(before.has_value());
            x11.press(*window, chord);
            EXPECT_TRUE(test_support::poll_until([&] { return contains(read_file(path("stderr.txt")), logged); }, BOUND))
                << "not refused";
            EXPECT_TRUE(test_support::poll_until([&] { return shows_failure(x11, *window); }, BOUND))
                << "no failure shown";
            x11.close(*window);
            EXPECT_EQ(test_support::identity_at(kept), before) << "replaced";
        }
        return process.wait_at_most(BOUND);
    }

private:
    // The game screen has drawn: the window is no longer one colour.
    static bool shows_something(velmora::testing::X11Session& x11, ::Window window) {
        kimbly::Vec2Usize size;
        const auto pixels = x11.capture(window, size);
        // Every pixel is the first one when the pixels, moved by one, are the same.
        return pixels.size() > 4 && std::memcmp(pixels.data(), pixels.data() + 4, pixels.size() - 4) != 0;
    }

    // A failure line is shown above the controls, in red.
    static bool shows_failure(velmora::testing::X11Session& x11, ::Window window) {
        kimbly::Vec2Usize size;
        const auto pixels = x11.capture(window, size);
        std::size_t red = 0;
        for (std::size_t i = 0; i + 3 < pixels.size(); i += 4) {
            red += pixels[i] >= 195 && pixels[i + 1] <= 60 && pixels[i + 2] <= 60;
        }
        return red > 150;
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
    const auto live = path("live.log");
    fs::create_symlink(live, path("link.log"));
    // Named with the file of the match's list it is, as the list records it.
    const auto refused = [](std::string_view failure, const fs::path& file, std::string_view label,
                            const fs::path& listed) {
        return fmt::format("{}: open {:?}: it is the same file as {} {:?}", failure, file.string(), label,
                           listed.string());
    };
    struct Case {
        const char* name;
        std::vector<std::string> args;
        fs::path chosen;
        std::vector<KeySym> chord;
        std::string logged;
        fs::path kept;
    };
    const Case cases[] = {
        {"game log onto the results, not made yet",
         {"--config", created, "--save-results", results.string()},
         results,
         {XK_Control_L, XK_s},
         refused("Failed to save game log", results, "--save-results", results),
         created},
        {"game state onto the state the configuration loads",
         {"--config", loading},
         state,
         {XK_Control_L, XK_e},
         refused("Failed to save game state", state, "LoadFrom of --config", state),
         state},
        {"game log onto the live game log, through a link",
         {"--config", created, "--save-replay", live.string()},
         path("link.log"),
         {XK_Control_L, XK_s},
         refused("Failed to save game log", path("link.log"), "--save-replay", live),
         live},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome outcome = save_in_window(c.args, c.chosen, c.chord, c.logged, c.kept);
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        EXPECT_TRUE(contains(outcome.err, c.logged)) << outcome.err;
        EXPECT_FALSE(fs::exists(results));
        EXPECT_EQ(read_file(state), state_text);
        EXPECT_TRUE(fs::is_symlink(path("link.log")));
    }

}

}  // namespace

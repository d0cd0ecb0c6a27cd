// The real program's window, saving with LCtrl+S and LCtrl+E onto the files
// its configured match reads and writes, or into a folder that takes no
// file: it refuses what start-up refuses, leaves the files as they were,
// and says why where the user looks, readably, however long the names.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <kimbly/platform/core/file_identity.hpp>
#include <tarnwick/app/config_screen/texts.hpp>
#include <test_support/files.hpp>
#include <test_support/waits.hpp>
#include <vindle/font.hpp>
#include <vindle/font_face.hpp>

#include "../../program_process.hpp"
#include "../game_log_fixture.hpp"
#include "screen_pixels.hpp"
#include "x11_window.hpp"
#include "x_server.hpp"

namespace {

using namespace velmora_test;
using namespace std::chrono_literals;

// Ample for a loaded machine's sanitizer build to start, draw and answer.
constexpr auto BOUND = std::chrono::seconds(60);
// A caption's letters stand about 12 pixels high in the failures' red; a
// line drawn much lower than that is a red smear, not a text.
constexpr std::size_t READABLE_ROWS = 10;

class WindowSaves : public ProgramTest {
protected:
    // Runs the program with `args` and a stand-in file dialog that answers
    // `chosen`; once the match is shown, presses `chord` and waits until
    // standard error holds `logged` and the window shows it, then closes the
    // window. The file `kept` must be the same file afterwards, not a
    // replacement.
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
            EXPECT_EQ(shown_notice_rows(x11, *window), 0u) << "a notice before any failure";
            const auto before = test_support::identity_at(kept);
            EXPECT_TRUE(before.has_value());
            x11.press(*window, chord);
            EXPECT_TRUE(test_support::poll_until([&] { return contains(read_file(path("stderr.txt")), logged); }, BOUND))
                << "not refused";
            EXPECT_TRUE(test_support::poll_until([&] { return shows_whole(x11, *window, logged); }, BOUND))
                << "not shown readably";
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

    // How high the failures' red stands on the notices' bands in the lower
    // half of the window, summed over their lines.
    static std::size_t shown_notice_rows(velmora::testing::X11Session& x11, ::Window window) {
        kimbly::Vec2Usize size;
        const auto pixels = x11.capture(window, size);
        return velmora::testing::notice_rows(pixels, size, size.y / 2);
    }

    // `message` is shown above the controls, whole and readable: the lines
    // it takes at the size of a caption, at least, each as high as a
    // caption's letters stand. The same red shrunk onto one line to fit,
    // however long, is not.
    static bool shows_whole(velmora::testing::X11Session& x11, ::Window window, const std::string& message) {
        kimbly::Vec2Usize size;
        const auto pixels = x11.capture(window, size);
        if (size.x == 0) return false;
        static const auto face = vindle::font::FontFace::parse(
            [] {
                const auto bytes = vindle::font::default_font_bytes();
                return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
            }());
        const double width = face.measure(message, tarnwick::app::config_screen::CAPTION_SIZE).width();
        const auto lines = static_cast<std::size_t>(std::ceil(width / double(size.x)));
        return velmora::testing::notice_rows(pixels, size, size.y / 2) >= READABLE_ROWS * lines;
    }
};

// The names are as long as a contestant's own, so that a line naming one
// twice is wider than the window.
TEST_F(WindowSaves, AFailedSaveLeavesTheFilesAndShowsWhyWhole) {
    const auto folder = path("Documents/programming-contest-2024/velmora-local-runner/replays");
    fs::create_directories(folder);
    const auto state = folder / "state.json";
    const std::string state_text = velmora::testing::saved_first_state(2);
    write_file(state, state_text);
    // Long enough that no result is due while the window is open.
    const std::string created = config("created.json", match_config(R"("QuickStart", "QuickStart")", 11, 2000));
    const std::string loading = config(
        "loading.json", fmt::format(R"({{"seed": 11, "game": {{"LoadFrom": "{}"}}, "players": ["QuickStart", "QuickStart"]}})",
                                    state.string()));
    const auto results = folder / "results.json";
    const auto live = folder / "live.log";
    fs::create_symlink(live, folder / "link.log");
    const auto missing = folder / "a-folder-that-is-not-there";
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
         folder / "link.log",
         {XK_Control_L, XK_s},
         refused("Failed to save game log", folder / "link.log", "--save-replay", live),
         live},
        {"game log into a folder that takes no file",
         {"--config", created},
         missing / "game.log",
         {XK_Control_L, XK_s},
         fmt::format("Failed to save game log: create temporary file {:?}: No such file or directory (os error 2)",
                     (missing / "game.log").string()),
         created},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome outcome = save_in_window(c.args, c.chosen, c.chord, c.logged, c.kept);
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        EXPECT_TRUE(contains(outcome.err, c.logged)) << outcome.err;
        EXPECT_FALSE(fs::exists(results));
        EXPECT_FALSE(fs::exists(missing));
        EXPECT_EQ(read_file(state), state_text);
        EXPECT_TRUE(fs::is_symlink(folder / "link.log"));
    }
}

}  // namespace

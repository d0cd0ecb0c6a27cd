// The real program in a window of the test's X server, used as a person
// would: started, looked at, closed with the window's close request.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include <ovra/testing/gl_test.hpp>
#include <pakko/pakko.hpp>
#include <kimbly/platform/core/file_identity.hpp>
#include <kimbly/thread.hpp>
#include <tarnwick/lib/byte_source.hpp>
#include <tarnwick/net/tcp_listener.hpp>
#include <tarnwick/net/tcp_stream.hpp>

#include <test_support/waits.hpp>

#include "../../program_process.hpp"
#include "../game_log_fixture.hpp"
#include "x11_window.hpp"
#include "x_server.hpp"
#include "test_support/files.hpp"

namespace {

using namespace velmora_test;
using namespace std::chrono_literals;
using ::testing::AssertionFailure;
using ::testing::AssertionResult;
using ::testing::AssertionSuccess;
using test_support::PATIENCE;
using Pixels = std::vector<std::uint8_t>;

struct Look {
    kimbly::Vec2Usize size;
    Pixels pixels;
};

// What a test waits for its window, or the files the program writes, to
// show; its failure says what was there instead.
using Judge = std::function<AssertionResult(const Look&)>;

// The second verdict, once the first holds.
AssertionResult both(AssertionResult first, AssertionResult second) { return first ? second : first; }

std::size_t count_near(const Look& look, std::array<std::uint8_t, 3> colour, int tolerance) {
    std::size_t count = 0;
    for (std::size_t i = 0; i + 3 < look.pixels.size(); i += 4) {
        bool near = true;
        for (std::size_t c = 0; c < 3; ++c) near = near && std::abs(int(look.pixels[i + c]) - int(colour[c])) <= tolerance;
        count += near;
    }
    return count;
}

// Whether the window shows anything: the loading screen draws nothing.
AssertionResult drawn(const Look& look) {
    if (look.pixels.empty()) return AssertionFailure() << "the window is not shown";
    // Every pixel is the first one when the pixels, moved by one, are the same.
    const std::uint8_t* bytes = look.pixels.data();
    if (std::memcmp(bytes, bytes + 4, look.pixels.size() - 4) != 0) return AssertionSuccess();
    return AssertionFailure() << "nothing drawn: every pixel is the same";
}

// A failure's red line.
AssertionResult shows_failure(const Look& look) {
    const std::size_t red = count_near(look, {255, 0, 0}, 60);
    if (red > 150) return AssertionSuccess();
    return AssertionFailure() << "no failure shown (" << red << " red pixels, more than 150 expected)";
}

// The states of the game log at `path`, the initial one first, appended to
// `states` as they decode; throws on a record that does not.
void read_states(const fs::path& path, std::vector<velmora::Game>& states) {
    tarnwick::BufferedSource reader(std::make_unique<tarnwick::FileSource>(test_support::reader_of(path)));
    states.push_back(pakko::read<velmora::Game>(reader));
    while (!reader.at_end()) {
        pakko::read<std::vector<velmora::model::Event>>(reader);
        auto delta = pakko::read<kimbly::Diff<velmora::Game>::Delta>(reader);
        velmora::Game next = states.back();
        kimbly::update(next, delta);
        states.push_back(std::move(next));
    }
}

// Every state of a game log, the initial one first; fails the test on any
// record that does not decode.
std::vector<velmora::Game> decode_log(const fs::path& path) {
    std::vector<velmora::Game> states;
    read_states(path, states);
    return states;
}

// Whether the game log the program is writing at `path` holds at least
// `count` whole states yet; its last record may still be half written.
AssertionResult holds_states(const fs::path& path, std::size_t count) {
    std::vector<velmora::Game> states;
    try {
        read_states(path, states);
    } catch (const std::exception&) {
    }
    if (states.size() >= count) return AssertionSuccess();
    return AssertionFailure() << path << " holds " << states.size() << " whole states, " << count << " expected";
}

class WindowProcess : public ProgramTest {
protected:
    struct Run {
        std::vector<std::string> args;
        // Saved in the build folder as the window last showed it.
        std::string picture;
        // What the window is looked at until, before it is closed.
        Judge until;
        // Done once the window has drawn its first picture.
        std::function<void(velmora::testing::X11Session&, ::Window)> act = {};
        // How the program must end once the window is closed.
        int status = 0;
        std::optional<rlim_t> file_size_limit = std::nullopt;
        std::vector<std::string> env = {};
    };

    // Runs the program, looks at its window until it shows what `run.until`
    // waits for, then closes the window.
    void run_and_close(Run run) {
        velmora::testing::XServer server;
        EXPECT_TRUE(server.display().has_value()) << "no X server";
        if (!server.display()) return;
        run.env.push_back("DISPLAY=" + *server.display());
        Process process(dir_, std::move(run.args), std::move(run.env), run.file_size_limit);
        velmora::testing::X11Session x11(*server.display());
        EXPECT_TRUE(x11.open());
        auto window = x11.find("Velmora", process.pid(), PATIENCE);
        EXPECT_TRUE(window.has_value()) << "no window";
        if (window) {
            const auto capture = [&] {
                Look seen;
                seen.pixels = x11.capture(*window, seen.size);
                return seen;
            };
            const auto first = test_support::wait_to_see(capture, drawn);
            EXPECT_TRUE(first.shown);
            if (first.shown) {
                if (run.act) run.act(x11, *window);
                auto last = test_support::wait_to_see(capture, run.until);
                EXPECT_TRUE(last.shown) << run.picture;
                EXPECT_TRUE(ovra::testing::write_png(fmt::format("{}/{}", VELMORA_BINARY_DIR, run.picture),
                                                     last.last.size, last.last.pixels));
            }
            x11.close(*window);
        }
        // However loaded the machine, far short of a match played to its end
        // or a client that never answers.
        outcome_ = process.wait_at_most(PATIENCE);
        EXPECT_EQ(outcome_.status, run.status) << outcome_.err;
    }

    // Whether the program has written `text` to its standard error yet.
    AssertionResult logged(const std::string& text) const {
        // Where Process keeps the program's standard error.
        const std::string err = read_file(path("stderr.txt"));
        if (contains(err, text)) return AssertionSuccess();
        return AssertionFailure() << "not logged yet: " << text << "\nstandard error so far:\n" << err;
    }

    // How the last run_and_close ended.
    Outcome outcome_;
};

TEST_F(WindowProcess, WithoutArgumentsTheWindowOpensOnTheConfigurationScreen) {
    // Black background, grey labels and white buttons.
    run_and_close({.args = {}, .picture = "window_config_screen.png", .until = [](const Look& look) -> AssertionResult {
        const std::size_t black = count_near(look, {0, 0, 0}, 2), grey = count_near(look, {128, 128, 128}, 8),
                          white = count_near(look, {255, 255, 255}, 8);
        if (black > look.pixels.size() / 8 && grey > 200 && white > 200) return AssertionSuccess();
        return AssertionFailure() << "not the configuration screen: " << black << " black pixels (more than "
                                  << look.pixels.size() / 8 << " expected), " << grey << " grey and " << white
                                  << " white (more than 200 each expected)";
    }});
}

TEST_F(WindowProcess, AReplayIsShownOnTheGameScreen) {
    velmora::testing::write_game_log(path("replay.log"), 10);
    // The configuration screen's black is nowhere: the match fills the window.
    run_and_close({.args = {"--replay", path("replay.log").string()},
                   .picture = "window_replay.png",
                   .until = [](const Look& look) -> AssertionResult {
                       const std::size_t black = count_near(look, {0, 0, 0}, 2);
                       if (black < look.pixels.size() / 8) return AssertionSuccess();
                       return AssertionFailure() << "no match shown: " << black << " black pixels (fewer than "
                                                 << look.pixels.size() / 8 << " expected)";
                   }});
}

// The ticks before the cut are played, the window says why the rest is
// missing, and closing it ends the program as a failure, as a game log that
// could not be written whole does: for a replay, and for a match repeating
// the log, which says so from the start rather than stopping without a word.
TEST_F(WindowProcess, ACutLogSaysSoOnScreenAndEndsTheProgramAsAFailure) {
    velmora::testing::write_cut_game_log(path("cut.log"), 10);
    const std::string config_path = config("config.json", match_config(R"("QuickStart", "QuickStart")", 1));
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string picture;
        std::string logged;
    };
    const Case cases[] = {
        {"replay", {"--replay", path("cut.log").string()}, "window_replay_cut.png",
         fmt::format("Error while reading replay: read {:?}: failed to fill whole buffer", path("cut.log").string())},
        {"repeat", {"--config", config_path, "--repeat", path("cut.log").string()}, "window_repeat_cut.png",
         fmt::format("Failed to read game log: {:?}: failed to fill whole buffer", path("cut.log").string())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        run_and_close(
            {.args = c.args, .picture = c.picture, .until = shows_failure, .status = kimbly::PANIC_EXIT_STATUS});
        EXPECT_TRUE(contains(outcome_.err, c.logged)) << outcome_.err;
    }
}

// A replay that ends inside its first state has nothing to show: the
// program stops at once, naming the file.
TEST_F(WindowProcess, AReplayCutInItsFirstStateStopsTheProgramNamingTheFile) {
    velmora::testing::write_game_log(path("replay.log"), 0);
    std::filesystem::resize_file(path("replay.log"), std::filesystem::file_size(path("replay.log")) / 2);
    velmora::testing::XServer server;
    ASSERT_TRUE(server.display().has_value()) << "no X server";
    const Outcome outcome = Process(dir_, {"--replay", path("replay.log").string()}, {"DISPLAY=" + *server.display()})
                                .wait_at_most(PATIENCE);
    EXPECT_EQ(outcome.status, kimbly::PANIC_EXIT_STATUS) << outcome.err;
    const auto expected = fmt::format("Failed to load replay: {:?} is not a game log: failed to fill whole buffer",
                                      path("replay.log").string());
    EXPECT_TRUE(contains(outcome.err, expected)) << outcome.err;
}

// A client that sent its token and then neither answers nor reads: closing
// the window still ends the program at once, its game log whole.
TEST_F(WindowProcess, ClosingTheWindowEndsTheProgramWhileAClientStaysSilent) {
    const auto port = tarnwick::net::TcpListener::bind("127.0.0.1", 0).local_port();
    const std::string config_path =
        config("config.json", match_config(fmt::format(R"("QuickStart", {{"Tcp": {{"port": {}}}}})", port), 11, 40));
    test_support::Count token_sent;
    kimbly::Thread client("silent client", [port, &token_sent](const std::stop_token& stop) {
        std::optional<tarnwick::net::TcpStream> stream;
        while (!stream && !stop.stop_requested()) {
            try {
                stream.emplace(tarnwick::net::TcpStream::connect("127.0.0.1", port));
            } catch (const pakko::IoError&) {
                std::this_thread::sleep_for(100ms);  // the program has not bound the port yet
            }
        }
        if (!stream) return;
        pakko::write(*stream, std::string());
        token_sent.add();
        std::mutex mutex;
        std::condition_variable_any until_stopped;
        std::unique_lock lock(mutex);
        until_stopped.wait(lock, stop, [] { return false; });
    });
    // Without a time-out configured, the program would wait for the client
    // as long as the client likes.
    run_and_close({.args = {"--config", config_path, "--save-replay", path("live.log").string()},
                   .picture = "window_silent_client.png",
                   .until = [&](const Look&) -> AssertionResult {
                       if (token_sent.value() == 0) return AssertionFailure() << "the client has not sent its token";
                       return holds_states(path("live.log"), 1);
                   }});
    EXPECT_GE(decode_log(path("live.log")).size(), 1u);
}

// The disk fills once the match has begun: the match stops, the window stays
// for a look at what was played, and closing it ends the program as a fatal
// stop does, since the log the user asked for is not whole.
TEST_F(WindowProcess, AGameLogThatFailsMidMatchEndsTheProgramAsAFailure) {
    // A whole map: its initial state is larger than all the program logs
    // (which the limit binds too), and fits; the first tick does not.
    const std::string config_path =
        config("config.json", R"({"seed": 11, "game": {"Create": "Round1"}, "players": ["QuickStart", "QuickStart"]})");
    pakko::VecWriter initial;
    pakko::write(initial, velmora::new_full(velmora::testing::quick_start_match(11)).strategy().game());
    const auto limit = static_cast<rlim_t>(initial.bytes().size() + 1);
    ASSERT_GT(limit, 50'000u);

    const std::string failed =
        "Failed to write replay: write \"" + path("live.log").string() + "\": File too large (os error 27)";
    run_and_close({.args = {"--config", config_path, "--save-replay", path("live.log").string()},
                   .picture = "window_log_failed.png",
                   .until = [&](const Look&) { return logged(failed); },
                   .status = kimbly::PANIC_EXIT_STATUS,
                   .file_size_limit = limit});
    EXPECT_TRUE(contains(outcome_.err, failed)) << outcome_.err;
    EXPECT_TRUE(contains(outcome_.err, "Failed to stop game processor thread")) << outcome_.err;
}

// The results cannot be saved when the match ends: the window says so in
// red, the match thread lives on, and closing the window ends the program as
// a failure, as it ends without a window.
TEST_F(WindowProcess, AResultsSaveThatFailsAtTheEndSaysSoOnScreenAndEndsTheProgramAsAFailure) {
    const std::string config_path = config("config.json", match_config(R"("QuickStart", "QuickStart")", 11, 4));
    const std::string failed = R"(Failed to write results: write "/dev/full": No space left on device (os error 28))";
    run_and_close({.args = {"--config", config_path, "--save-results", "/dev/full"},
                   .picture = "window_results_failed.png",
                   .until = [&](const Look& look) { return both(logged(failed), shows_failure(look)); },
                   .status = kimbly::PANIC_EXIT_STATUS});
    EXPECT_FALSE(contains(outcome_.err, "Failed to stop game processor thread")) << outcome_.err;
}

// The user saves the game log with LCtrl+S onto the file the live match
// writes its log to, here through a link: the save is refused on screen,
// and the live log stays in place and whole.
TEST_F(WindowProcess, ASaveOntoTheLiveLogIsRefusedAndTheLogStaysInPlace) {
    const std::string config_path = config("config.json", match_config(R"("QuickStart", "QuickStart")", 11, 40));
    const auto live = path("live.log");
    fs::create_symlink(live, path("link.log"));
    // The file dialog, answering the link.
    write_file(path("zenity"), fmt::format("#!/bin/sh\necho '{}'\n", path("link.log").string()));
    fs::permissions(path("zenity"), fs::perms::owner_all);
    std::optional<kimbly::platform::FileIdentity> before;
    run_and_close({.args = {"--config", config_path, "--save-replay", live.string()},
                   .picture = "window_live_log_kept.png",
                   .until = [&](const Look& look) { return both(shows_failure(look), holds_states(live, 2)); },
                   .act =
                       [&](velmora::testing::X11Session& x11, ::Window window) {
                           // Else the red waited for could be the match's own.
                           Look match;
                           match.pixels = x11.capture(window, match.size);
                           EXPECT_FALSE(shows_failure(match)) << "red before the save";
                           before = test_support::identity_at(live);
                           x11.press(window, std::vector<KeySym>{XK_Control_L, XK_s});
                       },
                   .env = {"PATH=" + dir_.string() + ":" + std::getenv("PATH")}});
    const auto refused = fmt::format("Failed to save game log: open {:?}: it is the same file as --save-replay {:?}",
                                     path("link.log").string(), live.string());
    EXPECT_TRUE(contains(outcome_.err, refused)) << outcome_.err;
    ASSERT_TRUE(before.has_value());
    EXPECT_EQ(test_support::identity_at(live), before) << "the live log was replaced";
    EXPECT_TRUE(fs::is_symlink(path("link.log")));
    EXPECT_GE(decode_log(live).size(), 2u);
}

TEST_F(WindowProcess, ALiveMatchSavesTheSameTicksAsTheBatchModeOfItsSeed) {
    const std::string config_path = config("config.json", match_config(R"("QuickStart", "QuickStart")", 11, 40));
    // The window is closed mid-match, some seconds of play in at the
    // default speed of two ticks a second.
    constexpr std::size_t PLAYED = 8;
    run_and_close({.args = {"--config", config_path, "--save-replay", path("live.log").string()},
                   .picture = "window_live.png",
                   .until = [&](const Look&) { return holds_states(path("live.log"), PLAYED); }});
    const Outcome batch =
        Process(dir_, {"--batch-mode", "--config", config_path, "--save-replay", path("batch.log").string()}).wait();
    ASSERT_EQ(batch.status, 0) << batch.err;

    const auto live = decode_log(path("live.log"));
    const auto full = decode_log(path("batch.log"));
    ASSERT_GE(live.size(), PLAYED) << "the live match hardly started";
    ASSERT_LE(live.size(), full.size());
    for (std::size_t tick = 0; tick < live.size(); ++tick) EXPECT_EQ(live[tick], full[tick]) << "tick " << tick;
}

}  // namespace

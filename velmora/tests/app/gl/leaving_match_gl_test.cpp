// A player program connected to the real program's window while the user
// leaves the match: it is told that the game is over and ends normally.
#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <optional>
#include <string>

#include <fmt/format.h>
#include <kimbly/thread.hpp>
#include <tarnwick/net/tcp_listener.hpp>
#include <test_support/waits.hpp>

#include "../../program_process.hpp"
#include "../../scripted_client.hpp"
#include "x11_window.hpp"
#include "x_server.hpp"

namespace {

using namespace velmora_test;

enum class Leave { Escape, CloseWindow };

class WindowClient : public ProgramTest {};

// Escape pops the only screen, which ends the program as closing the window
// does; either way the client that was playing hears Finish, mid-match or
// once the last tick is played.
TEST_F(WindowClient, LeavingTheMatchTellsTheConnectedClientThatTheGameIsOver) {
    struct Case {
        std::string name;
        Leave leave;
        int ticks;
        bool to_the_end;  // leave once the match is over, else while it runs
    };
    const Case cases[] = {
        {"Escape mid-match", Leave::Escape, 1000, false},
        {"window closed mid-match", Leave::CloseWindow, 1000, false},
        {"Escape after the last tick", Leave::Escape, 3, true},
    };
    velmora::testing::XServer server;
    ASSERT_TRUE(server.display().has_value()) << "no X server";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto port = tarnwick::net::TcpListener::bind("127.0.0.1", 0).local_port();
        const std::string config_path = config(
            "config.json", match_config(fmt::format(R"("QuickStart", {{"Tcp": {{"port": {}}}}})", port), 11, c.ticks));
        const auto results = path("results.json");
        fs::remove(results);

        test_support::Count actions;
        ScriptedClient script;
        script.answer = [&actions](tarnwick::net::TcpStream& stream) {
            answer_empty_action(stream);
            actions.add();
        };
        bool finished = false;
        kimbly::Thread client("client", [&] { play_client(port, script, &finished); });

        Process process(dir_, {"--config", config_path, "--save-results", results.string()},
                        {"DISPLAY=" + *server.display()});
        velmora::testing::X11Session x11(*server.display());
        ASSERT_TRUE(x11.open());
        const auto window = x11.find("Velmora", process.pid(), test_support::PATIENCE);
        ASSERT_TRUE(window.has_value()) << "no window";
        if (c.to_the_end) {
            // Only a finished match has its results written.
            ASSERT_TRUE(test_support::poll_until([&] { return fs::exists(results); })) << "the match never ended";
        } else {
            ASSERT_TRUE(actions.wait_for(3)) << "the client was never asked";
        }
        if (c.leave == Leave::Escape) {
            x11.press(*window, XK_Escape);
        } else {
            x11.close(*window);
        }
        // Far short of the match played to its end, with room for a loaded
        // machine's sanitizer build.
        const Outcome outcome = process.wait_at_most(test_support::PATIENCE);
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        client.join();
        EXPECT_TRUE(finished) << "no Finish for the client";
        EXPECT_FALSE(contains(outcome.err, "Broken pipe")) << outcome.err;
        if (!c.to_the_end) {
            EXPECT_FALSE(fs::exists(results));
        }
    }
}

}  // namespace

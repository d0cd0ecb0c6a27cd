// The test game against scripted player programs that go wrong, and two
// games in a row on one port. A client the harness has to end is ended with
// everything it started, and the log says why.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <variant>

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <test_support/log_capture.hpp>
#include <test_support/processes.hpp>
#include <test_support/scratch_folder.hpp>

#include <tarnwick/net/tcp_listener.hpp>

#include "client_gen/test_game_support.hpp"

namespace {

using namespace test_game;

// The harness says when it ended the client and why (`ending`, empty when
// it never had to), and never blames the client for the kill.
void expect_ending_logged(const std::string& ending) {
    const auto own = test_support::LogCapture::records("tarnwick::client_gen");
    const std::string line = "WARN Ending the client with its process group: " + ending;
    EXPECT_EQ(std::count(own.begin(), own.end(), line), ending.empty() ? 0 : 1) << fmt::format("{}", fmt::join(own, "\n"));
    for (const auto& record : own) EXPECT_EQ(record.find("signal: 9"), std::string::npos) << record;
}

TEST(TestGame, TwoGamesFollowEachOtherOnOnePort) {
    const auto port = free_port();
    for (int game = 0; game < 2; ++game) EXPECT_EQ(play(client("good", port), options_on(port)).first, "");
}

// The scripted good client, which first leaves `mark` behind.
cg::Command marking_client(const std::filesystem::path& mark, std::uint16_t port) {
    const cg::Command good = client("good", port);
    cg::Command marking{"sh", {"-c", "touch \"$0\" && exec \"$@\"", mark.string(), good.program}};
    marking.args.insert(marking.args.end(), good.args.begin(), good.args.end());
    return marking;
}

TEST(TestGame, FailuresOfTheClientEndTheGame) {
    const auto port = free_port();
    const test_support::ScratchFolder scratch("velmora_test_game_");
    const auto started_mark = scratch / "started";
    auto short_wait = options_on(port);
    short_wait.finish_wait = std::chrono::seconds(1);
    struct Case {
        std::string name;
        cg::Command command;
        std::string error;
        std::optional<pakko::ErrorKind> kind;
        std::string ending;  // why the harness ended the client, when it had to
        bool port_held = false;  // another listener holds the game's port
    };
    const std::string not_started = "Running client failed: Failed to start `no-such-client-program`: No such file "
                                    "or directory (os error 2). Is `no-such-client-program` installed and on PATH?";
    const Case cases[] = {
        {"wrong token", client("good", port, "WRONG"), "Token mismatch", pakko::ErrorKind::Other, ""},
        {"wrong token, then silence", client("silent", port, "WRONG"), "Token mismatch", pakko::ErrorKind::Other,
         "the test game could not take its connection: Token mismatch"},
        {"exits with 1", client("fail", port), "Running client failed: Process exited with exit code: 1",
         std::nullopt, ""},
        {"never ends", client("linger", port), "Running client failed: it did not end within 1 s after the game",
         std::nullopt, "it did not end within 1 s after the game"},
        // The client's own failure ends the wait for its connection, which
        // would otherwise end on its time-out with a reset connection.
        {"cannot start", cg::Command{"no-such-client-program", {}}, not_started, std::nullopt, ""},
        {"ends before connecting", cg::Command{"sh", {"-c", "exit 3"}},
         "Running client failed: Process exited with exit code: 3", std::nullopt, ""},
        {"ends well before connecting", cg::Command{"true", {}},
         "Running client failed: it ended without connecting to the game", std::nullopt, ""},
        // Started anyway, the client would hand the token to the holder.
        {"its port held by another program", marking_client(started_mark, port),
         fmt::format("Could not listen on 127.0.0.1:{0}: Address already in use (os error 98); another program "
                     "holds port {0}: wait for it to end, or stop it",
                     port),
         pakko::ErrorKind::Os, "", true},
    };
    const auto play_each = [&] {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            test_support::LogCapture::clear();
            std::optional<tarnwick::net::TcpListener> holder;
            if (c.port_held) holder = tarnwick::net::TcpListener::bind("127.0.0.1", port);
            const auto outcome = play(c.command, short_wait);
            EXPECT_EQ(outcome.first, c.error);
            EXPECT_EQ(outcome.second, c.kind);
            if (holder) {
                EXPECT_FALSE(std::filesystem::exists(started_mark)) << "the client was started";
                // A client that was started has been ended by now: whatever
                // it connected waits in the holder's backlog.
                EXPECT_TRUE(std::holds_alternative<tarnwick::net::AcceptStop>(
                    holder->accept_one(tarnwick::net::TcpListener::POLL_INTERVAL)))
                    << "a connection reached the holder";
            }
            expect_ending_logged(c.ending);
            // The client's own failure is told once: in the error the game
            // ends with, or else in the log.
            const auto own = test_support::LogCapture::records("tarnwick::client_gen");
            const auto logged = std::count_if(own.begin(), own.end(), [](const std::string& record) {
                return record.find("Running client failed") != std::string::npos;
            });
            EXPECT_LE(logged, c.error.starts_with("Running client failed") ? 0 : 1);
        }
    };
    IN_CHILD_WITH_LOG(kimbly::logger::LevelFilter::Info, play_each);
}

// A client that never connects is ended when the wait for it runs out, with
// the job it started.
TEST(TestGame, AClientThatNeverConnectsEndsWithItsJob) {
    auto short_accept = options_on(free_port());
    short_accept.tcp.accept_timeout = 1.0;
    const test_support::ScratchFolder scratch("velmora_client_job_");
    const auto pid_file = scratch / "job.pid";
    const auto play_once = [&] {
        const cg::Command client{"sh", {"-c", test_support::start_job(pid_file) + "; wait"}};
        EXPECT_EQ(play(client, short_accept).first, "connection reset");
        expect_ending_logged("the test game could not take its connection: connection reset");
        const pid_t job = test_support::pid_written_to(pid_file);
        ASSERT_GT(job, 0);
        EXPECT_TRUE(test_support::ends_soon(job));
    };
    IN_CHILD_WITH_LOG(kimbly::logger::LevelFilter::Info, play_once);
}

}  // namespace

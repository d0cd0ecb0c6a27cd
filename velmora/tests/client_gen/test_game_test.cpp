// The test game against a well-behaved scripted player program.
#include <gtest/gtest.h>

#include <fmt/format.h>
#include <test_support/log_capture.hpp>

#include "client_gen/test_game_support.hpp"

namespace {

using namespace test_game;

// Inside IN_CHILD_WITH_LOG at the Info level, the log records read back below are only those of
// this game; free_port keeps parallel suites off each other's ports.
TEST(TestGame, AWellBehavedClientPlaysToTheEndAndIsTimed) {
    IN_CHILD_WITH_LOG(kimbly::logger::LevelFilter::Info, [] {
        const auto port = free_port();
        EXPECT_EQ(play(client("good", port), options_on(port)).first, "");
        const auto tcp = test_support::LogCapture::records("tarnwick::player::tcp");
        // The first two TCP records name the chosen port, so a port of 40123 gives "INFO Waiting
        // for connection on port 40123".
        ASSERT_GE(tcp.size(), 2u);
        EXPECT_EQ(tcp[0], fmt::format("INFO Waiting for connection on port {}", port));
        EXPECT_EQ(tcp[1], fmt::format("INFO Got connection on port {}", port));
        const auto own = test_support::LogCapture::records("tarnwick::client_gen");
        // The running time varies, so only the start and end of the one record are checked.
        ASSERT_EQ(own.size(), 1u);
        EXPECT_TRUE(own[0].starts_with("INFO Client running time: ") && own[0].ends_with(" ms")) << own[0];
    });
}

}  // namespace

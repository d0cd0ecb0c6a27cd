// The thread that reaps ended children is its owner's: let go, it is asked
// to stop, reaps once more and is joined, so that what ended before is
// reaped and no thread is left behind.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <string>

#include "kimbly/logger.hpp"
#include "kimbly/platform/processes/ended_children.hpp"
#include "test_support/log_capture.hpp"
#include "test_support/processes.hpp"
#include "test_support/waits.hpp"

namespace {

// The threads of this process that the reaper's name names.
std::size_t reapers() {
    std::size_t found = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        if (std::getline(comm, name) && name == "reaper") ++found;
    }
    return found;
}

TEST(EndedChildren, TheOwnerStopsTheReaperPromptlyAfterALastRound) {
    const auto reap_then_let_go = [] {
        // A stop that never comes fails the check instead of holding the
        // suite.
        ::alarm(60);
        pid_t child = -1;
        {
            const kimbly::Thread reaping = kimbly::platform::reap_ended_children();
            ASSERT_TRUE(reaping.joinable());
            EXPECT_TRUE(test_support::poll_until([] { return reapers() == 1; }));
            child = ::fork();
            if (child == 0) ::_exit(0);
            ASSERT_TRUE(test_support::ends_soon(child));
        }
        // Reaped by the time its owner let the reaper go, if not before.
        EXPECT_EQ(::waitpid(child, nullptr, WNOHANG), -1);
        EXPECT_EQ(errno, ECHILD);
        EXPECT_TRUE(test_support::poll_until([] { return reapers() == 0; }));
    };
    IN_CHILD_WITH_LOG(kimbly::logger::LevelFilter::Off, reap_then_let_go);
}

}  // namespace

// The last way out for a message: everything arrives, or nothing happens.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include "kimbly/platform/processes/child.hpp"
#include "kimbly/platform/this_process/standard_error.hpp"
#include "test_support/signal_storm.hpp"

namespace {

using kimbly::platform::write_standard_error;

// Runs `body` in a forked child whose standard error is `stderr_fd` (closed
// when -1); its result is the child's exit code.
pid_t start_child(int stderr_fd, const std::function<int()>& body) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (stderr_fd < 0) {
            ::close(STDERR_FILENO);
        } else {
            ::dup2(stderr_fd, STDERR_FILENO);
        }
        std::_Exit(body());
    }
    return pid;
}

int exit_code_of(pid_t pid) {
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return -1;
    return kimbly::platform::ExitStatus::of_wait_status(status).code().value_or(-1);
}

// A sentinel that no write leaves behind by chance.
constexpr int UNTOUCHED = EDOM;

TEST(StandardError, AWriteThatSignalsKeepInterruptingStillDeliversEveryByte) {
    std::string text;
    for (int i = 0; text.size() < (4u << 20); ++i) text += std::to_string(i) + '\n';
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    const pid_t writer = start_child(ends[1], [&] {
        ::close(ends[0]);
        // A write blocked on the full pipe comes back cut short, or with
        // EINTR when nothing went through.
        const test_support::SignalStorm storm;
        errno = UNTOUCHED;
        write_standard_error(text);
        return errno == UNTOUCHED ? 0 : 2;
    });
    ASSERT_GT(writer, 0);
    ::close(ends[1]);
    // A slow reader keeps the writer waiting on a full pipe.
    std::string received;
    char buffer[16384];
    for (ssize_t n; (n = ::read(ends[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ADD_FAILURE() << "the pipe could not be read";
            break;
        }
        received.append(buffer, static_cast<std::size_t>(n));
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    ::close(ends[0]);
    EXPECT_EQ(exit_code_of(writer), 0) << "errno was changed";
    EXPECT_EQ(received.size(), text.size());
    EXPECT_TRUE(received == text) << "the text arrived changed";
}

TEST(StandardError, WithoutADescriptorTwoTheTextIsLostQuietly) {
    const pid_t writer = start_child(-1, [] {
        errno = UNTOUCHED;
        write_standard_error("nowhere to go\n");
        return errno == UNTOUCHED ? 0 : 2;
    });
    ASSERT_GT(writer, 0);
    EXPECT_EQ(exit_code_of(writer), 0);
}

}  // namespace

// A child on the program's terminal: in a process group of its own, it is
// never the terminal's foreground.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "kimbly/platform/processes/child.hpp"
#include "kimbly/platform/core/owned_fd.hpp"
#include "test_support/waits.hpp"

namespace {

using kimbly::platform::Child;
using kimbly::platform::Command;
using kimbly::platform::OwnedFd;

// The program as a shell in the terminal `name` runs it: the foreground of a
// session whose terminal that is, set to stop background writers (stty
// tostop). It starts a child that prints, and exits 0 once the child
// ended well; 2 when the terminal cannot be set up, 3 when the child does
// not start.
[[noreturn]] void run_on_a_stopping_terminal(const char* name) {
    termios modes{};
    const int terminal = ::setsid() < 0 ? -1 : ::open(name, O_RDWR);
    if (terminal < 0 || ::ioctl(terminal, TIOCSCTTY, 0) != 0 || ::tcgetattr(terminal, &modes) != 0) std::_Exit(2);
    modes.c_lflag |= TOSTOP;
    if (::tcsetattr(terminal, TCSANOW, &modes) != 0 || ::dup2(terminal, STDOUT_FILENO) < 0) std::_Exit(2);
    try {
        Child child(Command{"sh", {"-c", "echo through the terminal"}});
        std::_Exit(child.wait().success() ? 0 : 1);
    } catch (...) {
        std::_Exit(3);
    }
}

// Stopped by SIGTTOU, the child would wait for the program to bring it to
// the foreground, and the program would wait for it to end.
TEST(ChildOnATerminal, WritingToATerminalThatStopsBackgroundWritersNeverStopsIt) {
    const OwnedFd terminal(::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC));
    ASSERT_TRUE(terminal.valid());
    ASSERT_EQ(::grantpt(terminal.get()), 0);
    ASSERT_EQ(::unlockpt(terminal.get()), 0);
    char name[128];
    ASSERT_EQ(::ptsname_r(terminal.get(), name, sizeof name), 0);
    ASSERT_EQ(::fcntl(terminal.get(), F_SETFL, O_NONBLOCK), 0);
    const pid_t program = ::fork();
    if (program == 0) run_on_a_stopping_terminal(name);
    ASSERT_GT(program, 0);
    std::string shown;
    bool exited = false;
    int status = 0;
    const bool ended = test_support::poll_until([&] {
        char chunk[256];
        ssize_t got = 0;
        while ((got = ::read(terminal.get(), chunk, sizeof chunk)) > 0) shown.append(chunk, static_cast<std::size_t>(got));
        if (!exited) exited = ::waitpid(program, &status, WNOHANG) == program;
        return exited && shown.find("through the terminal") != std::string::npos;
    });
    if (!exited) {
        // Its watch ends the stopped child with it.
        ::kill(program, SIGKILL);
        ::waitpid(program, &status, 0);
    }
    EXPECT_TRUE(ended) << "shown: " << shown;
    EXPECT_EQ(kimbly::platform::ExitStatus::of_wait_status(status).text(), "exit code: 0");
}

}  // namespace

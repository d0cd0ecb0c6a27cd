#pragma once
// Signals that keep arriving, for checking that code goes on after a system
// call a signal cut short or interrupted.
#include <signal.h>

#include <chrono>

namespace test_support {

// While it lives, SIGALRM arrives every `interval`, caught by a handler that
// does nothing and asks for no restart, so that a slow system call (a write
// to a full pipe, a large read) returns early: with what it did so far, or
// with EINTR when it did nothing. Meant for a forked child: in the test
// program itself, every other thread would be interrupted too.
class SignalStorm {
public:
    explicit SignalStorm(std::chrono::microseconds interval = std::chrono::microseconds(200));
    ~SignalStorm();
    SignalStorm(const SignalStorm&) = delete;
    SignalStorm& operator=(const SignalStorm&) = delete;

private:
    struct sigaction previous_{};
};

}  // namespace test_support

/*
 * Raises SIGALRM every interval, through a real-time timer and a handler that does nothing, for as
 * long as the object lives, then restores the earlier handler.
 */
#include "test_support/signal_storm.hpp"

#include <sys/time.h>

namespace test_support {

SignalStorm::SignalStorm(std::chrono::microseconds interval) {
    struct sigaction action{};
    // sa_flags stays zero, so there is no SA_RESTART and slow calls the signal interrupts fail
    // with EINTR.
    action.sa_handler = [](int) {};
    ::sigemptyset(&action.sa_mask);
    ::sigaction(SIGALRM, &action, &previous_);
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(interval);
    // 1500000 µs splits into 1 s and 500000 µs.
    const timeval every{static_cast<time_t>(seconds.count()), static_cast<suseconds_t>((interval - seconds).count())};
    const itimerval often{every, every};
    ::setitimer(ITIMER_REAL, &often, nullptr);
}

SignalStorm::~SignalStorm() {
    // The timer stops before the old handler comes back, so no late alarm reaches it.
    const itimerval never{};
    ::setitimer(ITIMER_REAL, &never, nullptr);
    ::sigaction(SIGALRM, &previous_, nullptr);
}

}  // namespace test_support

#include "platform/processes/child_signals.hpp"

#include <signal.h>

#include "platform/this_process/signals.hpp"

namespace kimbly::platform {

void give_child_signal_dispositions() noexcept {
    for (int signal = 1; signal < NSIG; ++signal) {
        struct sigaction current {};
        if (::sigaction(signal, nullptr, &current) != 0) continue;
        const bool handled = current.sa_handler != SIG_DFL && current.sa_handler != SIG_IGN;
        const bool ignored_by_us = current.sa_handler == SIG_IGN && ignored_by_set_up(signal);
        if (handled || ignored_by_us) set_action(signal, SIG_DFL);
    }
    // The child runs in a process group of its own, never the terminal's
    // foreground. Where the terminal stops background writers (stty
    // tostop), a child writing its output there would be stopped for good,
    // and the program would wait for it for ever. Ignored, SIGTTOU lets the
    // write through; the child's own children inherit that.
    set_action(SIGTTOU, SIG_IGN);
}

}  // namespace kimbly::platform

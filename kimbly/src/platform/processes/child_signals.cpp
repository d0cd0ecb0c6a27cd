#include "platform/processes/child_signals.hpp"

#include <signal.h>

#include "platform/this_process/signals.hpp"

namespace kimbly::platform {

void give_child_signal_dispositions() noexcept {
    // A tool or client starts with every default action, whatever the
    // launcher left the program: under an ignored SIGCHLD, say, the system
    // reaps the child's own children unseen, and its waits for them fail or
    // never end. A handler of the program's must never run in the child.
    // SIGKILL and SIGSTOP read as default already, and the C library's own
    // signals cannot be set.
    for (int signal = 1; signal < NSIG; ++signal) {
        struct sigaction current {};
        if (::sigaction(signal, nullptr, &current) == 0 && current.sa_handler != SIG_DFL) {
            set_action(signal, SIG_DFL);
        }
    }
    // The child runs in a process group of its own, never the terminal's
    // foreground. Where the terminal stops background writers (stty
    // tostop), a child writing its output there would be stopped for good,
    // and the program would wait for it for ever. Ignored, SIGTTOU lets the
    // write through; the child's own children inherit that.
    set_action(SIGTTOU, SIG_IGN);
}

}  // namespace kimbly::platform

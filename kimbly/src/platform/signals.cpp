/*
 * Ignores SIGPIPE and SIGXFSZ, so such writes fail with EPIPE or EFBIG instead of ending the
 * process.
 */
#include "kimbly/platform/signals.hpp"

#include <csignal>
#include <initializer_list>

namespace kimbly::platform {

void set_up_signals() {
    struct sigaction action {};
    action.sa_handler = SIG_IGN;
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGPIPE, SIGXFSZ}) ::sigaction(signal, &action, nullptr);
}

}  // namespace kimbly::platform

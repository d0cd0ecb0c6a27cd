#include "kimbly/platform/processes/ended_children.hpp"

#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <thread>

#include "platform/processes/watch_list.hpp"
#include "kimbly/platform/this_process/thread_name.hpp"

namespace kimbly::platform {

namespace {

// Each SIGCHLD, or several that came together, starts a round that reaps
// all that ended by then; one round first, for what ended before SIGCHLD
// was blocked, whose signal the system dropped.
void reap_on_each_signal(int ended) {
    name_this_thread("reaper");
    while (true) {
        reap_ended_but_watches();
        signalfd_siginfo drained[8];
        ssize_t got = 0;
        while ((got = ::read(ended, drained, sizeof drained)) < 0 && errno == EINTR) {
        }
        if (got <= 0) return;
    }
}

}  // namespace

void reap_ended_children() noexcept {
    sigset_t child_ended;
    sigemptyset(&child_ended);
    sigaddset(&child_ended, SIGCHLD);
    // A SIGCHLD goes to the thread whose child ended, or to one that took
    // in an orphan; let through there, its default action drops it.
    // Blocked in every thread, it waits for the descriptor.
    ::pthread_sigmask(SIG_BLOCK, &child_ended, nullptr);
    const int ended = ::signalfd(-1, &child_ended, SFD_CLOEXEC);
    if (ended < 0) return;
    try {
        std::thread(reap_on_each_signal, ended).detach();
    } catch (const std::system_error&) {
        // Blocked and unread, SIGCHLD stays pending, and changes nothing.
        ::close(ended);
    }
}

}  // namespace kimbly::platform

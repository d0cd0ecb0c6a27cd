#include "platform/processes/group_watch.hpp"

#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "kimbly/platform/core/error.hpp"

namespace kimbly::platform {

namespace {

// The watching process: a fork of a program that may run threads, so only
// calls that are safe after fork. It holds nothing but its end of the
// socket, so that no other watch, and no reader of the program's output,
// waits on it; signals stay blocked, so that an interrupt from the terminal
// or a termination by name (it shares the program's name) leaves it to its
// one task. It waits: a byte means the program dismissed it; anything else
// (the end of the socket, or a socket that fails) that the program is gone
// or can no longer dismiss it, and then the group ends, itself with it.
[[noreturn]] void watch_for_the_end(int socket) {
    if (socket > 0) ::close_range(0, static_cast<unsigned>(socket) - 1, 0);
    ::close_range(static_cast<unsigned>(socket) + 1, ~0U, 0);
    char dismissed = 0;
    ssize_t got = 0;
    while ((got = ::recv(socket, &dismissed, 1, 0)) < 0 && errno == EINTR) {
    }
    if (got != 1) ::kill(0, SIGKILL);
    ::_exit(0);
}

}  // namespace

GroupWatch::GroupWatch() {
    int ends[2] = {-1, -1};
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
        throw os_error(errno, "Cannot start the watch of a child");
    }
    OwnedFd program_end(ends[0]);
    OwnedFd watch_end(ends[1]);
    sigset_t all;
    sigset_t previous;
    sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, &previous);
    const pid_t watcher = ::fork();
    if (watcher == 0) {
        ::setpgid(0, 0);
        watch_for_the_end(watch_end.get());
    }
    const int fork_error = errno;
    // Both sides make the group, so that it exists before the child is
    // started into it, whichever runs first.
    if (watcher > 0) ::setpgid(watcher, watcher);
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    if (watcher < 0) throw os_error(fork_error, "Cannot start the watch of a child");
    watcher_ = watcher;
    socket_ = std::move(program_end);
}

bool GroupWatch::kill_group(int signal) const {
    if (watcher_ <= 0) return false;
    ::kill(-watcher_, signal);
    return true;
}

void GroupWatch::dismiss() {
    if (watcher_ < 0) return;
    // A watcher that is gone already (ended with its group) needs no word.
    const char done = 1;
    while (::send(socket_.get(), &done, 1, MSG_NOSIGNAL) < 0 && errno == EINTR) {
    }
    socket_.reset();
    while (::waitpid(watcher_, nullptr, 0) < 0 && errno == EINTR) {
    }
    watcher_ = -1;
}

}  // namespace kimbly::platform

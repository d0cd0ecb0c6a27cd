#include "group_watch.hpp"

#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "tarnwick/net/os_error.hpp"

namespace tarnwick::client_gen {

namespace {

// Reads up to `size` bytes, fewer only at the end of the socket.
std::size_t receive(int socket, void* into, std::size_t size) {
    auto* bytes = static_cast<char*>(into);
    std::size_t got = 0;
    while (got < size) {
        const ssize_t n = ::recv(socket, bytes + got, size - got, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    return got;
}

// The watching process: a fork of a program that may run threads, so only
// calls that are safe after fork. It holds nothing but its end of the
// socket, so that no other watch, and no reader of the program's output,
// waits on it; signals stay blocked, so that an interrupt from the terminal
// or a termination by name (it shares the program's name) leaves it to its
// one task. It learns the group's id, then waits: a byte means the program
// ended the group itself, the end of the socket that the program is gone.
[[noreturn]] void watch_for_the_end(int socket) {
    if (socket > 0) ::close_range(0, static_cast<unsigned>(socket) - 1, 0);
    ::close_range(static_cast<unsigned>(socket) + 1, ~0U, 0);
    pid_t group = 0;
    char dismissed = 0;
    if (receive(socket, &group, sizeof group) == sizeof group && group > 0 && receive(socket, &dismissed, 1) == 0) {
        ::kill(-group, SIGKILL);
    }
    ::_exit(0);
}

}  // namespace

GroupWatch::GroupWatch() {
    int ends[2] = {-1, -1};
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
        throw net::os_error(errno, "Cannot start the watch of a child");
    }
    sigset_t all;
    sigset_t previous;
    sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, &previous);
    const pid_t watcher = ::fork();
    if (watcher == 0) watch_for_the_end(ends[1]);
    const int fork_error = errno;
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    ::close(ends[1]);
    if (watcher < 0) {
        ::close(ends[0]);
        throw net::os_error(fork_error, "Cannot start the watch of a child");
    }
    watcher_ = watcher;
    socket_ = ends[0];
}

void GroupWatch::watch(pid_t group) {
    // A watcher that is gone already (killed by hand) is no failure here.
    while (::send(socket_, &group, sizeof group, MSG_NOSIGNAL) < 0 && errno == EINTR) {
    }
    watching_ = true;
}

void GroupWatch::dismiss() {
    if (watcher_ < 0) return;
    const char done = 1;
    while (watching_ && ::send(socket_, &done, 1, MSG_NOSIGNAL) < 0 && errno == EINTR) {
    }
    ::close(socket_);
    while (::waitpid(watcher_, nullptr, 0) < 0 && errno == EINTR) {
    }
    watcher_ = -1;
    socket_ = -1;
}

}  // namespace tarnwick::client_gen

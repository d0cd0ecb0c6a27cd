#include "platform/processes/group_watch.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/signalfd.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>

#include "kimbly/platform/core/error.hpp"

namespace kimbly::platform {

namespace {

// The watch's first word: the child it started, or why it could not.
struct Started {
    pid_t child = -1;
    int error_number = 0;
};

// Closes every descriptor but `one` and `other`, standard streams too: the
// watch holds no end of the child's pipes, so that their readers see the end
// when the child and what it started are done with them.
void close_all_but(int one, int other) {
    unsigned from = 0;
    for (const int fd : {std::min(one, other), std::max(one, other)}) {
        const auto kept = static_cast<unsigned>(fd);
        if (kept > from) ::close_range(from, kept - 1, 0);
        from = kept + 1;
    }
    ::close_range(from, ~0U, 0);
}

void send_all(int socket, const void* message, std::size_t size) {
    while (::send(socket, message, size, MSG_NOSIGNAL) < 0 && errno == EINTR) {
    }
}

// Sends SIGKILL to each of the watch's own children: as the subreaper of
// all below it, whatever lost its parent is one of them. Reads
// /proc/<pid>/task/<pid>/children in one go of a page; a longer list is
// finished on the next round. False when the list cannot be read.
bool kill_own_children(pid_t self) {
    char path[64] = "/proc/self/task/";
    char* end = path + std::strlen(path);
    end = std::to_chars(end, path + sizeof path - 16, self).ptr;
    std::memcpy(end, "/children", sizeof "/children");
    const int list = ::open(path, O_RDONLY | O_CLOEXEC);
    if (list < 0) return false;
    char text[4096];
    ssize_t got = 0;
    while ((got = ::read(list, text, sizeof text)) < 0 && errno == EINTR) {
    }
    ::close(list);
    if (got < 0) return false;
    const char* at = text;
    const char* const stop = text + got;
    while (at < stop) {
        pid_t pid = 0;
        const auto [past, error] = std::from_chars(at, stop, pid);
        // A number cut off at the end of the page waits for the next round.
        if (error == std::errc{} && past < stop && pid > 0) ::kill(pid, SIGKILL);
        at = error == std::errc{} ? past + 1 : at + 1;
    }
    return true;
}

// Ends and reaps everything below the watch: each round kills its children
// and reaps one, whose own children then come to the watch. Without the list
// of its children it can only reap what has ended.
void end_all_below(pid_t self) {
    while (true) {
        const bool listed = kill_own_children(self);
        const pid_t reaped = ::waitpid(-1, nullptr, listed ? 0 : WNOHANG);
        if (reaped < 0 && errno == EINTR) continue;
        if (reaped <= 0) return;
    }
}

// Reaps the children that ended other than `child`, which is left unreaped:
// its id names its group as long as it is.
bool reap_until(pid_t child) {
    while (true) {
        siginfo_t info{};
        if (::waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid == 0) return false;
        if (info.si_pid == child) return true;
        ::waitpid(info.si_pid, nullptr, 0);
    }
}

// The watching process: a fork of a program that may run threads, so only
// calls that are safe after fork. Signals stay blocked, so that an interrupt
// from the terminal or a termination by name (it shares the program's name)
// leaves it to its task; SIGCHLD is read from a descriptor. It leads a group
// of its own, apart from the child's, which it ends.
[[noreturn]] void watch(int socket, GroupWatch::Start start, const void* context) {
    ::setpgid(0, 0);
    ::prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0);
    const pid_t self = ::getpid();
    sigset_t child_ended;
    sigemptyset(&child_ended);
    sigaddset(&child_ended, SIGCHLD);
    const int ended = ::signalfd(-1, &child_ended, SFD_CLOEXEC | SFD_NONBLOCK);
    Started started;
    if (ended < 0) {
        started.error_number = errno;
    } else {
        started.child = ::fork();
        if (started.child == 0) {
            start(context);
            ::_exit(127);
        }
        if (started.child < 0) started.error_number = errno;
    }
    // Both make the child's group, so that it exists before the program can
    // ask for it to be signalled, whichever runs first.
    if (started.child > 0) ::setpgid(started.child, started.child);
    if (ended >= 0) {
        close_all_but(socket, ended);
    } else {
        close_all_but(socket, socket);
    }
    send_all(socket, &started, sizeof started);
    if (started.child < 0) ::_exit(0);
    const pid_t child = started.child;
    bool program_gone = false;
    while (true) {
        pollfd waits[2] = {{socket, POLLIN, 0}, {ended, POLLIN, 0}};
        if (::poll(waits, 2, -1) < 0) {
            if (errno == EINTR) continue;
            program_gone = true;
            break;
        }
        if (waits[1].revents != 0) {
            signalfd_siginfo drained[8];
            while (::read(ended, drained, sizeof drained) > 0) {
            }
            if (reap_until(child)) break;
        }
        if (waits[0].revents != 0) {
            unsigned char signal = 0;
            const ssize_t got = ::recv(socket, &signal, 1, MSG_DONTWAIT);
            if (got == 1) {
                ::kill(-child, signal);
            } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
                program_gone = true;
                break;
            }
        }
    }
    // The child is a zombie, or is about to be one: its id still names its
    // group while it is ended.
    ::kill(-child, SIGKILL);
    if (program_gone) ::kill(child, SIGKILL);
    GroupWatch::End end;
    struct rusage usage {};
    while (::wait4(child, &end.raw_status, 0, &usage) < 0 && errno == EINTR) {
    }
    end.peak_memory_kib = usage.ru_maxrss;
    end_all_below(self);
    send_all(socket, &end, sizeof end);
    ::_exit(0);
}

}  // namespace

GroupWatch::GroupWatch(Start start, const void* context) {
    int ends[2] = {-1, -1};
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0) throw Error(Operation::Start, {}, errno);
    OwnedFd program_end(ends[0]);
    OwnedFd watch_end(ends[1]);
    sigset_t all;
    sigset_t previous;
    sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, &previous);
    const pid_t watcher = ::fork();
    if (watcher == 0) watch(watch_end.get(), start, context);
    const int fork_error = errno;
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    if (watcher < 0) throw Error(Operation::Start, {}, fork_error);
    watcher_ = watcher;
    socket_ = std::move(program_end);
    watch_end.reset();
    Started started;
    ssize_t got = 0;
    while ((got = ::recv(socket_.get(), &started, sizeof started, 0)) < 0 && errno == EINTR) {
    }
    if (got != static_cast<ssize_t>(sizeof started) || started.child < 0) {
        const int error_number = got < 0                                        ? errno
                                 : got == static_cast<ssize_t>(sizeof started) ? started.error_number
                                                                                : ECHILD;
        dismiss();
        throw Error(Operation::Start, {}, error_number);
    }
    child_ = started.child;
}

bool GroupWatch::signal_group(int signal) const {
    if (!socket_.valid()) return false;
    const auto word = static_cast<unsigned char>(signal);
    ssize_t sent = 0;
    while ((sent = ::send(socket_.get(), &word, 1, MSG_NOSIGNAL)) < 0 && errno == EINTR) {
    }
    return sent == 1;
}

GroupWatch::End GroupWatch::wait_for_end() const {
    End end;
    ssize_t got = 0;
    while ((got = ::recv(socket_.get(), &end, sizeof end, 0)) < 0 && errno == EINTR) {
    }
    if (got < 0) throw Error(Operation::Wait, {}, errno);
    if (got != static_cast<ssize_t>(sizeof end)) throw Error(Operation::Wait, {}, ECHILD);
    return end;
}

void GroupWatch::dismiss() {
    if (watcher_ < 0) return;
    // The end of the socket tells a watch whose child still runs to end it.
    socket_.reset();
    while (::waitpid(watcher_, nullptr, 0) < 0 && errno == EINTR) {
    }
    watcher_ = -1;
}

}  // namespace kimbly::platform

#include "platform/processes/group_watch.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/signalfd.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include <fmt/format.h>

#include "platform/processes/child_signals.hpp"
#include "platform/processes/children_list.hpp"
#include "platform/processes/watch_list.hpp"
#include "platform/this_process/signals.hpp"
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

void kill_child(pid_t child, void*) { ::kill(child, SIGKILL); }

// Ends and reaps everything below the watch: each round kills its children
// and reaps one, whose own children then come to the watch. Without the list
// of its children it can only reap what has ended.
void end_all_below(pid_t self) {
    while (true) {
        const bool listed = each_child_of(self, &kill_child, nullptr);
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

void drain(int ended) {
    signalfd_siginfo drained[8];
    while (::read(ended, drained, sizeof drained) > 0) {
    }
}

// How long the command afterwards may take: a clean-up that hangs must not
// keep the end of the child's run, and the program waiting for it, for good.
constexpr long AFTERWARDS_MS = 60'000;

long now_ms() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000 + now.tv_nsec / 1'000'000;
}

// Runs the command afterwards in a group of its own, with nothing to read
// and nowhere to write, started as the child is but from the watch's
// folder; waits for it, killing it once its time is up; and ends what it
// left. `ended` reports the watch's SIGCHLD.
void run_afterwards(const GroupWatch::Afterwards& afterwards, int ended, pid_t self) {
    if (afterwards.path == nullptr) return;
    const pid_t command = ::_Fork();
    if (command == 0) {
        // Whatever number it gets (the watch holds no standard stream), the
        // three streams end up on it, and nothing else stays open.
        const int null = ::open("/dev/null", O_RDWR);
        if (null < 0 || ::dup2(null, STDIN_FILENO) < 0 || ::dup2(null, STDOUT_FILENO) < 0 ||
            ::dup2(null, STDERR_FILENO) < 0) {
            ::_exit(127);
        }
        ::close_range(STDERR_FILENO + 1, ~0U, 0);
        ::setpgid(0, 0);
        give_child_signal_dispositions();
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        ::execve(afterwards.path, afterwards.argv, afterwards.envp);
        ::_exit(127);
    }
    if (command < 0) return;
    ::setpgid(command, command);
    const long deadline = now_ms() + AFTERWARDS_MS;
    while (true) {
        const pid_t done = ::waitpid(command, nullptr, WNOHANG);
        if (done == command || (done < 0 && errno != EINTR)) break;
        const long left = deadline - now_ms();
        if (left <= 0) {
            ::kill(-command, SIGKILL);
            ::kill(command, SIGKILL);
            while (::waitpid(command, nullptr, 0) < 0 && errno == EINTR) {
            }
            break;
        }
        pollfd wait{ended, POLLIN, 0};
        ::poll(&wait, 1, static_cast<int>(left));
        drain(ended);
    }
    end_all_below(self);
}

// The watching process: a fork of a program that may run threads, so only
// calls that are safe after fork, and forks that run none of the program's
// fork handlers, whose locks another thread of the program may have held.
// Signals stay blocked, so that an interrupt from the terminal or a
// termination by name (it shares the program's name) leaves it to its task;
// SIGCHLD is read from a descriptor. It leads a group of its own, apart from
// the child's, which it ends.
[[noreturn]] void watch(int socket, GroupWatch::Start start, const void* context,
                        const GroupWatch::Afterwards& afterwards) {
    ::setpgid(0, 0);
    ::prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0);
    const pid_t self = ::getpid();
    // Inherited ignored, SIGCHLD would never come: the system would reap the
    // child the moment it ended, unseen. Whatever the program did about it,
    // the watch hears its child end.
    set_action(SIGCHLD, SIG_DFL);
    sigset_t child_ended;
    sigemptyset(&child_ended);
    sigaddset(&child_ended, SIGCHLD);
    const int ended = ::signalfd(-1, &child_ended, SFD_CLOEXEC | SFD_NONBLOCK);
    Started started;
    if (ended < 0) {
        started.error_number = errno;
    } else {
        started.child = ::_Fork();
        if (started.child == 0) {
            // The child dies with the watch, whatever kills it; one that
            // already lost it goes at once.
            ::prctl(PR_SET_PDEATHSIG, SIGKILL, 0, 0, 0);
            if (::getppid() != self) ::_exit(127);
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
            drain(ended);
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
    run_afterwards(afterwards, ended, self);
    send_all(socket, &end, sizeof end);
    ::_exit(0);
}

// What the waiting caller is told of a watch that ended without its word,
// once the program has ended what it left.
std::string lost_watch_text(std::optional<int> status) {
    std::string how = "its watch was lost";
    if (status && WIFSIGNALED(*status)) {
        const int signal = WTERMSIG(*status);
        const char* const name = ::sigabbrev_np(signal);
        how = name ? fmt::format("its watch was killed by signal {} (SIG{})", signal, name)
                   : fmt::format("its watch was killed by signal {}", signal);
    } else if (status && WIFEXITED(*status)) {
        how = fmt::format("its watch ended with exit code {} before the child's run did", WEXITSTATUS(*status));
    }
    return how + "; it and all it started were ended";
}

}  // namespace

GroupWatch::GroupWatch(Start start, const void* context, Afterwards afterwards) {
    int ends[2] = {-1, -1};
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0) throw Error(Operation::Start, {}, errno);
    OwnedFd program_end(ends[0]);
    OwnedFd watch_end(ends[1]);
    sigset_t all;
    sigset_t previous;
    sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, &previous);
    pid_t watcher = -1;
    int fork_error = 0;
    {
        WatchFork listed;
        watcher = listed.fork();
        if (watcher == 0) watch(watch_end.get(), start, context, afterwards);
        fork_error = errno;
    }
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
    note_watched_child(watcher_, child_);
}

bool GroupWatch::signal_group(int signal) const {
    if (!socket_.valid()) return false;
    const auto word = static_cast<unsigned char>(signal);
    ssize_t sent = 0;
    while ((sent = ::send(socket_.get(), &word, 1, MSG_NOSIGNAL)) < 0 && errno == EINTR) {
    }
    return sent == 1;
}

GroupWatch::End GroupWatch::wait_for_end() {
    End end;
    ssize_t got = 0;
    while ((got = ::recv(socket_.get(), &end, sizeof end, 0)) < 0 && errno == EINTR) {
    }
    if (got == static_cast<ssize_t>(sizeof end)) return end;
    if (got < 0) throw Error(Operation::Wait, {}, errno);
    throw Error(Operation::Wait, {}, pakko::ErrorKind::Other, lost_watch_text(release(true)));
}

void GroupWatch::dismiss() {
    if (watcher_ < 0) return;
    // The end of the socket tells a watch whose child still runs to end it.
    socket_.reset();
    release(false);
}

std::optional<int> GroupWatch::release(bool gone_without_word) {
    if (watcher_ < 0) return std::nullopt;
    // Ended, its children are the program's by now; unreaped, its id is
    // nobody else's while the program sees to what it left.
    siginfo_t info{};
    while (::waitid(P_PID, static_cast<id_t>(watcher_), &info, WEXITED | WNOWAIT) < 0 && errno == EINTR) {
    }
    const ReleasedWatch released = release_watch(watcher_, gone_without_word);
    watcher_ = -1;
    lost_ = released.lost;
    return released.status;
}

}  // namespace kimbly::platform

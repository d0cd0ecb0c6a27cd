#include "kimbly/platform/processes/ended_children.hpp"

#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <exception>
#include <memory>
#include <stop_token>

#include "kimbly/platform/core/owned_fd.hpp"
#include "platform/processes/watch_list.hpp"

namespace kimbly::platform {

namespace {

// What the reaper waits on: SIGCHLD, and its owner's request to stop.
struct Awaited {
    OwnedFd ended;
    OwnedFd stop;
};

// Each SIGCHLD, or several that came together, starts a round that reaps
// all that ended by then; one round first, for what ended before SIGCHLD
// was blocked, whose signal the system dropped, and one last round once
// the stop was asked for, for what ended since the round before, whether
// or not its signal was read.
void reap_until_stopped(const Awaited& awaited) {
    pollfd waits[] = {{awaited.ended.get(), POLLIN, 0}, {awaited.stop.get(), POLLIN, 0}};
    while (true) {
        reap_ended_but_watches();
        int ready = 0;
        while ((ready = ::poll(waits, 2, -1)) < 0 && errno == EINTR) {
        }
        if (ready < 0 || waits[1].revents != 0) break;
        signalfd_siginfo drained[8];
        if (::read(awaited.ended.get(), drained, sizeof drained) < 0 && errno != EINTR && errno != EAGAIN) break;
    }
    reap_ended_but_watches();
}

}  // namespace

Thread reap_ended_children() noexcept {
    sigset_t child_ended;
    sigemptyset(&child_ended);
    sigaddset(&child_ended, SIGCHLD);
    // A SIGCHLD goes to the thread whose child ended, or to one that took
    // in an orphan; let through there, its default action drops it.
    // Blocked in every thread, it waits for the descriptor.
    ::pthread_sigmask(SIG_BLOCK, &child_ended, nullptr);
    // Where the reaper cannot start, SIGCHLD stays pending, blocked and
    // unread, and changes nothing.
    try {
        auto awaited = std::make_shared<Awaited>();
        awaited->ended = OwnedFd(::signalfd(-1, &child_ended, SFD_CLOEXEC | SFD_NONBLOCK));
        awaited->stop = OwnedFd(::eventfd(0, EFD_CLOEXEC));
        if (!awaited->ended.valid() || !awaited->stop.valid()) return {};
        return Thread("reaper", [awaited](const std::stop_token& stop) {
            const std::stop_callback wake(stop, [&] {
                const std::uint64_t one = 1;
                if (::write(awaited->stop.get(), &one, sizeof one) < 0) {
                    // Refused only by a full counter, which is ready already.
                }
            });
            reap_until_stopped(*awaited);
        });
    } catch (const std::exception&) {
        return {};
    }
}

}  // namespace kimbly::platform

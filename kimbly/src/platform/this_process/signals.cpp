#include "platform/this_process/signals.hpp"

#include <pthread.h>
#include <signal.h>
#include <limits.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <functional>
#include <initializer_list>
#include <optional>
#include <utility>

#include "platform/core/stat_identity.hpp"

namespace kimbly::platform {
namespace {

constexpr std::initializer_list<int> STOPS = {SIGINT, SIGTERM, SIGHUP};

// A file to remove at a stop. A slot is claimed (Filling), written, and only
// then Held, so that the handler reads it only whole; it is never written
// while Held.
struct Slot {
    enum State : int { Free, Filling, Held };
    std::atomic<int> state{Free};
    pid_t owner = 0;  // a forked child that has not yet reset its handlers removes nothing
    int folder = -1;
    FileIdentity file;
    char name[NAME_MAX + 1] = {};
};
static_assert(std::atomic<int>::is_always_lock_free);

// A game log, and the lock files of the folders a run of client generation
// writes: one for each folder of the packages it holds locked at once.
std::array<Slot, 256> slots;

// Whether a stop is under way. A handler's mask holds the other stops back
// only in the thread that runs it: another thread may take one meanwhile.
std::atomic<bool> stopping{false};
static_assert(std::atomic<bool>::is_always_lock_free);

// Files being made to be held for removal (RemovedAtStop::made): a stop
// waits until each is held, so that none is made after it looked.
std::atomic<int> making{0};
static_assert(std::atomic<int>::is_always_lock_free);

// Only calls that are safe in a handler. The first stop alone removes the
// files: two at once could each find a file the other had not yet removed,
// and remove what took its name since. A later stop returns, since the
// first ends the program. The signal stays blocked while the handler runs:
// raised again under its default action, it is delivered as the handler
// returns and ends the program as it would have.
void stop(int signal) {
    const int saved_errno = errno;
    if (stopping.exchange(true, std::memory_order_seq_cst)) {
        errno = saved_errno;
        return;
    }
    // Made in threads that hold the stops back meanwhile, so never this one.
    while (making.load(std::memory_order_seq_cst) != 0) {
    }
    const pid_t self = ::getpid();
    for (Slot& slot : slots) {
        if (slot.state.load(std::memory_order_seq_cst) != Slot::Held || slot.owner != self) continue;
        remove_if_still(slot.folder, slot.name, slot.file);
    }
    set_action(signal, SIG_DFL);
    ::raise(signal);
    errno = saved_errno;
}

}  // namespace

void set_up_signals() {
    for (const int signal : {SIGPIPE, SIGXFSZ}) set_action(signal, SIG_IGN);
    // Ignored, as a launcher may leave it (and exec keeps an ignored
    // signal), SIGCHLD makes the system reap every child the moment it
    // ends and tell nobody: a wait for one would never end.
    set_action(SIGCHLD, SIG_DFL);
    // The other stops are held back in the thread that removes the files,
    // so that none cuts the removal short there.
    struct sigaction on_stop {};
    on_stop.sa_handler = stop;
    sigemptyset(&on_stop.sa_mask);
    for (const int signal : STOPS) sigaddset(&on_stop.sa_mask, signal);
    for (const int signal : STOPS) {
        struct sigaction given {};
        if (::sigaction(signal, nullptr, &given) == 0 && given.sa_handler == SIG_DFL) {
            ::sigaction(signal, &on_stop, nullptr);
        }
    }
}

void set_action(int signal, void (*handler)(int)) noexcept {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
}

RemovedAtStop::RemovedAtStop(int folder, std::string_view name, FileIdentity file) noexcept {
    if (name.empty() || name.size() > NAME_MAX) return;
    for (std::size_t index = 0; index < slots.size(); ++index) {
        Slot& slot = slots[index];
        int free = Slot::Free;
        if (!slot.state.compare_exchange_strong(free, Slot::Filling, std::memory_order_acquire)) continue;
        slot.owner = ::getpid();
        slot.folder = folder;
        slot.file = file;
        name.copy(slot.name, name.size());
        slot.name[name.size()] = '\0';
        slot.state.store(Slot::Held, std::memory_order_seq_cst);
        slot_ = static_cast<int>(index);
        return;
    }
}

RemovedAtStop RemovedAtStop::made(int folder, std::string_view name,
                                  const std::function<std::optional<FileIdentity>()>& make) {
    sigset_t stops;
    sigemptyset(&stops);
    for (const int signal : STOPS) sigaddset(&stops, signal);
    sigset_t before;
    ::pthread_sigmask(SIG_BLOCK, &stops, &before);
    making.fetch_add(1, std::memory_order_seq_cst);
    RemovedAtStop held;
    const bool stopped = stopping.load(std::memory_order_seq_cst);
    if (!stopped) {
        if (const auto file = make()) held = RemovedAtStop(folder, name, *file);
    }
    making.fetch_sub(1, std::memory_order_seq_cst);
    // A stop under way ends the program: nothing is made after it began.
    if (stopped) {
        for (;;) ::pause();
    }
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return held;
}

RemovedAtStop::~RemovedAtStop() {
    if (slot_ >= 0) slots[static_cast<std::size_t>(slot_)].state.store(Slot::Free, std::memory_order_release);
}

RemovedAtStop::RemovedAtStop(RemovedAtStop&& other) noexcept : slot_(std::exchange(other.slot_, -1)) {}

RemovedAtStop& RemovedAtStop::operator=(RemovedAtStop&& other) noexcept {
    if (this != &other) {
        RemovedAtStop gone(std::move(*this));
        slot_ = std::exchange(other.slot_, -1);
    }
    return *this;
}

}  // namespace kimbly::platform

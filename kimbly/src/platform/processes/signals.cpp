#include "kimbly/platform/processes/signals.hpp"

#include <atomic>
#include <csignal>
#include <cstdint>
#include <initializer_list>

#include "platform/processes/child_signals.hpp"

namespace kimbly::platform {
namespace {

constexpr std::uint64_t bit(int signal) { return std::uint64_t{1} << (signal - 1); }

// The signals that set_up_signals() ignores and the program was not started
// ignoring. Read in a new child, where only a lock-free load is safe.
std::atomic<std::uint64_t> ignored_by_the_program{0};
static_assert(std::atomic<std::uint64_t>::is_always_lock_free);

void set_action(int signal, void (*handler)(int)) noexcept {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
}

}  // namespace

void set_up_signals() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    for (const int signal : {SIGPIPE, SIGXFSZ}) {
        struct sigaction given {};
        if (::sigaction(signal, &ignore, &given) == 0 && given.sa_handler != SIG_IGN) {
            ignored_by_the_program |= bit(signal);
        }
    }
}

void give_child_signal_dispositions() noexcept {
    const std::uint64_t ours = ignored_by_the_program.load();
    for (int signal = 1; signal < NSIG; ++signal) {
        struct sigaction current {};
        if (::sigaction(signal, nullptr, &current) != 0) continue;
        const bool handled = current.sa_handler != SIG_DFL && current.sa_handler != SIG_IGN;
        const bool ignored_by_us = current.sa_handler == SIG_IGN && signal <= 64 && (ours & bit(signal)) != 0;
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

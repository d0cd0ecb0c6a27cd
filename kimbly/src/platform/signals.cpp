#include "kimbly/platform/signals.hpp"

#include <array>
#include <atomic>
#include <csignal>

namespace kimbly::platform {

namespace {

// Each slot holds a group's id or 0. Atomics that need no lock are what a
// signal handler may touch.
constexpr std::size_t GROUP_SLOTS = 64;
std::array<std::atomic<pid_t>, GROUP_SLOTS> live_groups{};
static_assert(std::atomic<pid_t>::is_always_lock_free);

constexpr std::array ENDING_SIGNALS{SIGHUP, SIGINT, SIGQUIT, SIGTERM};
std::array<struct sigaction, ENDING_SIGNALS.size()> previous_actions{};

extern "C" void end_groups_then_the_program(int signal) {
    for (auto& slot : live_groups) {
        if (const pid_t group = slot.load()) ::kill(-group, SIGKILL);
    }
    for (std::size_t i = 0; i < ENDING_SIGNALS.size(); ++i) {
        if (ENDING_SIGNALS[i] == signal) ::sigaction(signal, &previous_actions[i], nullptr);
    }
    // Delivered once this handler returns, with the action the program had.
    ::raise(signal);
}

void ignore_sigpipe() {
    struct sigaction action {};
    action.sa_handler = SIG_IGN;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGPIPE, &action, nullptr);
}

void end_groups_on_ending_signals() {
    for (std::size_t i = 0; i < ENDING_SIGNALS.size(); ++i) {
        struct sigaction current {};
        ::sigaction(ENDING_SIGNALS[i], nullptr, &current);
        if (current.sa_handler != SIG_DFL) continue;
        previous_actions[i] = current;
        struct sigaction action {};
        action.sa_handler = end_groups_then_the_program;
        sigemptyset(&action.sa_mask);
        ::sigaction(ENDING_SIGNALS[i], &action, nullptr);
    }
}

}  // namespace

void set_up_signals() {
    ignore_sigpipe();
    end_groups_on_ending_signals();
}

void enlist_group(pid_t group) {
    for (auto& slot : live_groups) {
        pid_t empty = 0;
        if (slot.compare_exchange_strong(empty, group)) return;
    }
}

void delist_group(pid_t group) {
    for (auto& slot : live_groups) {
        pid_t mine = group;
        if (slot.compare_exchange_strong(mine, 0)) return;
    }
}

}  // namespace kimbly::platform

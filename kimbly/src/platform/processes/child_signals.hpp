#pragma once
// The signal dispositions a child starts with: the program's own set-up
// (this_process/signals.hpp) tells what it changed.
namespace kimbly::platform {

// In a new child, before its program runs: gives back the default action of
// each signal set_up_signals() began to ignore, and of each the program
// handles (its handler must not run in the child); what the program was
// given stays. SIGTTOU is ignored (see child_signals.cpp). Only calls that
// are safe after fork.
void give_child_signal_dispositions() noexcept;

}  // namespace kimbly::platform

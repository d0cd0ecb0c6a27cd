#pragma once
// The signal dispositions a child starts with, beside the set-up that
// changed the program's own (signals.cpp), which alone knows what it changed.
namespace kimbly::platform {

// In a new child, before its program runs: gives back the default action of
// each signal set_up_signals() began to ignore, and of each the program
// handles (its handler must not run in the child); what the program was
// given stays. SIGTTOU is ignored (see signals.cpp). Only calls that are safe
// after fork.
void give_child_signal_dispositions() noexcept;

}  // namespace kimbly::platform

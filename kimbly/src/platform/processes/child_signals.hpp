#pragma once
// The signal dispositions a child starts with: the default ones, whatever
// the program was given or set itself.
namespace kimbly::platform {

// In a new child, before its program runs: gives every signal its default
// action, but SIGTTOU, which is ignored (see child_signals.cpp). Only calls
// that are safe after fork.
void give_child_signal_dispositions() noexcept;

}  // namespace kimbly::platform

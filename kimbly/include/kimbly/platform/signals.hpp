#pragma once
// How the program meets signals, set up once at start-up: a departed peer
// is an error value, and a signal that ends the program ends the process
// groups of its children first.
#include <sys/types.h>

namespace kimbly::platform {

// Ignores SIGPIPE, so that a write to a departed peer fails with EPIPE
// instead of killing the program (sockets also send with MSG_NOSIGNAL), and
// makes a hang-up, an interrupt, a quit or a termination end the enlisted
// groups before ending the program as the signal would have. A signal that
// is already ignored (a hang-up under nohup) or handled stays so. Called
// once, before any thread or child starts.
void set_up_signals();

// The process groups an ending signal ends: a child's group while it runs.
// Safe to call from any thread; groups beyond a few dozen at once are not
// kept, and are left to the child's own watch.
void enlist_group(pid_t group);
void delist_group(pid_t group);

}  // namespace kimbly::platform

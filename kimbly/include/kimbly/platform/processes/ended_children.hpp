#pragma once
// From its first child on, the program is the child subreaper of all below
// it (child.hpp): every orphan comes to it, whether a child of its own left
// it or a job that the shell which became the program left it, in whatever
// process group. Once ended, each stays a zombie until the program reaps
// it, and zombies count against the user's limit of processes. A program
// that starts children only through this layer has them all reaped as they
// end.
#include "kimbly/thread.hpp"

namespace kimbly::platform {

// From now on, reaps every child of the program as it ends, in whatever
// group, but the watches of children, which are reaped as they are let go.
// Blocks SIGCHLD in the calling thread, for every thread started later to
// inherit, and reads it in the thread returned, which reaps until its owner
// asks it to stop, then once more, for what ended before the request; the
// owner lets it go once the children it started were let go. Called once,
// after set_up_process() (which gives SIGCHLD its default action, without
// which it never comes) and before any other thread starts. Only for a
// program whose children all start through this layer: a child it forked
// and waits for itself would be reaped from under it. Throws nothing: where
// the thread cannot start, an empty one is returned, and ended children are
// left as they were before.
[[nodiscard]] Thread reap_ended_children() noexcept;

}  // namespace kimbly::platform

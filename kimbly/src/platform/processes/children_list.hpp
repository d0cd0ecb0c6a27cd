#pragma once
// The children of one thread of this process, as the system lists them,
// read with calls that are safe after fork: the watch reads its own, and the
// program those of each of its threads, to whom orphans may have come.
#include <sys/types.h>

namespace kimbly::platform {

// Calls `each(child, context)` for each child of the thread `thread` of this
// process. False when the list cannot be read, after the children read until
// then. The list is the system's at one moment: a caller that ends children
// reads it again until it is empty.
bool each_child_of(pid_t thread, void (*each)(pid_t child, void* context), void* context) noexcept;

}  // namespace kimbly::platform

#pragma once
// What the system tells of the program's children: which they are, and
// of each its parent, its process group and when it started.
#include <sys/types.h>

#include <optional>
#include <vector>

namespace kimbly::platform {

// When a process started, in clock ticks since boot, as the system counts
// and rounds it for every process alike. With its id it names a process for
// good while the process is an unreaped child: the id is nobody else's
// until then, and a later holder of it started later.
using StartTicks = unsigned long long;

struct Standing {
    pid_t parent = -1;
    pid_t group = -1;
    StartTicks started = 0;
};

// The standing of `pid` (zombie or not); none when it is gone or cannot be
// read. Allocates nothing and throws nothing.
std::optional<Standing> standing_of(pid_t pid) noexcept;

// The children of the program, of every thread (an orphan comes to one
// thread, the child that a thread forked belongs to that thread), in order
// and each once.
std::vector<pid_t> own_children();

}  // namespace kimbly::platform

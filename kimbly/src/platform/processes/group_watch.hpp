#pragma once
// A child's process group outlives the program that started it when the
// program ends without ending the group: by a signal, by SIGKILL, or by a
// crash. A watch is a small process, forked from the program, that leads a
// new process group and ends it as soon as the program is gone. The child is
// started into that group, so the group is watched before the child runs at
// all.
#include <sys/types.h>

#include "kimbly/platform/core/owned_fd.hpp"

namespace kimbly::platform {

class GroupWatch {
public:
    // Starts the watching process and its group. Throws pakko::IoError when
    // it cannot start.
    GroupWatch();
    GroupWatch(const GroupWatch&) = delete;
    GroupWatch& operator=(const GroupWatch&) = delete;
    ~GroupWatch() { dismiss(); }

    // The watched group, which the child joins: the watching process's id.
    // It names this group alone until dismiss() reaps that process; -1 after.
    pid_t group() const { return watcher_; }

    // Sends `signal` to the whole group; says whether it did. SIGKILL ends
    // the watch with it; the watch blocks every other. Once the watch is
    // dismissed its id may be anybody's, and nothing is sent.
    bool kill_group(int signal) const;

    // Ends the watch, and reaps the watching process (which ending the group
    // ends too). Whatever else is in the group is left as it is.
    void dismiss();

private:
    pid_t watcher_ = -1;
    OwnedFd socket_;  // the program's end; only the program holds it
};

}  // namespace kimbly::platform

#pragma once
// A child's process group outlives the program that started it when the
// program ends without ending the group: by SIGKILL, or by a crash. A watch
// is a small process, forked from the program and outside the group, that
// ends the group as soon as the program is gone.
#include <sys/types.h>

namespace tarnwick::client_gen {

class GroupWatch {
public:
    // Starts the watching process, before the child is started: a fork of a
    // large program takes long enough for the program to be killed while it
    // runs. Throws pakko::IoError when it cannot start.
    GroupWatch();
    GroupWatch(const GroupWatch&) = delete;
    GroupWatch& operator=(const GroupWatch&) = delete;
    ~GroupWatch() { dismiss(); }

    // Names the group to watch, once the child has started.
    void watch(pid_t group);

    // Ends the watch without touching the group, and reaps the watching
    // process. Called once the group is ended but before its leader is
    // reaped: until then the group's id cannot name another group.
    void dismiss();

private:
    pid_t watcher_ = -1;
    int socket_ = -1;  // the program's end; only the program holds it
    bool watching_ = false;
};

}  // namespace tarnwick::client_gen

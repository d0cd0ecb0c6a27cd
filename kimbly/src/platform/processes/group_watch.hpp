#pragma once
// What a child starts outlives it, and the program, unless someone ends it:
// a job left in its group, a helper that moved to a session of its own, all
// of it when the program ends by a signal, by SIGKILL, or by a crash. A
// watch is a small process, forked from the program, that starts the child
// itself and ends, when the child's run ends, everything the child started:
// its group, and, as the child subreaper of all below it, whatever was left
// without a parent and came to it, whatever session or group it moved to.
// When the program is gone without dismissing it, it ends the child too.
// The program signals the child's group only through the watch, which is
// the child's parent: the group's id is never anybody else's while it asks.
// The watch hears its child end whatever the program did about SIGCHLD.
// The watch may be killed itself: the child dies with it, and the program,
// to whom the rest then comes, ends that (watch_list.hpp).
#include <sys/types.h>

#include <optional>

#include "kimbly/platform/core/owned_fd.hpp"

namespace kimbly::platform {

class GroupWatch {
public:
    // The child's program, run in the child the watch forks: it starts a
    // process group of its own and ends in an exec or an _exit. Only calls
    // that are safe after fork.
    using Start = void (*)(const void* context) noexcept;

    // A command the watch runs once the child's run has ended, however it
    // ended, with its standard streams on /dev/null; made before the fork.
    // None when `path` is null.
    struct Afterwards {
        const char* path = nullptr;
        char* const* argv = nullptr;
        char* const* envp = nullptr;
    };

    // How the child ended, as wait4 gives it.
    struct End {
        int raw_status = 0;
        long peak_memory_kib = 0;
    };

    // Starts the watch, and the child by `start(context)`. Throws Error (of
    // the operation Start) when either cannot be started.
    GroupWatch(Start start, const void* context, Afterwards afterwards);
    GroupWatch(const GroupWatch&) = delete;
    GroupWatch& operator=(const GroupWatch&) = delete;
    ~GroupWatch() { dismiss(); }

    pid_t child() const { return child_; }

    // Asks the watch to send `signal` to the child's group; says whether it
    // could ask: not once the child's run has ended, nor after dismiss().
    bool signal_group(int signal) const;

    // Waits until the child has ended, everything it started is gone and
    // the command afterwards has run. Throws Error (of the operation Wait)
    // when the watch ended without telling, saying how it ended, once the
    // program has ended what it left.
    End wait_for_end();

    // Lets the watch go, ending the child and all it started if they still
    // run, and reaps the watching process; and ends what it left, should
    // it have been lost.
    void dismiss();

    // Whether the watch was lost: it ended before it told of the end of the
    // child's run, and so may not have run the command afterwards. Known
    // once wait_for_end() threw so, or after dismiss().
    bool lost() const { return lost_; }

private:
    // Reaps the watch, which has ended or is ending, and ends what it left
    // when it was lost; returns its status (none when it could not be
    // reaped).
    std::optional<int> release(bool gone_without_word);

    pid_t watcher_ = -1;
    bool lost_ = false;
    pid_t child_ = -1;
    OwnedFd socket_;  // the program's end; only the program holds it
};

}  // namespace kimbly::platform

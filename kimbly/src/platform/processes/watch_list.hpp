#pragma once
// The program's side of its watches. A watch can be killed itself, and then
// it ends nothing: so the program is the child subreaper of all below it,
// and what a lost watch held (its child, a helper that left the child's
// group or session, whatever was orphaned below) comes to the program,
// which ends it. Of its own children the program ends only what can be
// nothing but such leftovers: a child in a process group other than the
// program's, that is not one of its live watches, and that started no
// earlier than the lost watch. What it already had when it became the child
// subreaper, at its first watch (a job that the shell which became the
// program left it, or a process it forked itself), is never a watch's: it
// is never signalled, and is reaped only once it has ended, by a program
// that reaps its ended children (ended_children.hpp). What came to it later
// from such a process, its parent gone, is not ended when it started before
// the lost watch (one that started while the watch ran cannot be told from
// the watch's, and ends with what the watch left); once it has ended, it is
// reaped, as the system would have reaped it. What the program forks itself
// once it has started watches stays in its group, or may be taken for a
// leftover.
#include <sys/types.h>

#include <mutex>
#include <optional>

namespace kimbly::platform {

// Forks a watch. The list stays held meanwhile, so that no sweep takes a new
// watch for a leftover before it is listed.
class WatchFork {
public:
    WatchFork();
    WatchFork(const WatchFork&) = delete;
    WatchFork& operator=(const WatchFork&) = delete;
    ~WatchFork() = default;

    // As fork(), in the program: the program is a child subreaper (from its
    // first watch on, having noted the children it had then; a fork of the
    // program is none until it forks a watch of its own), and the new
    // process is listed as a live watch, with when it started. The new
    // process gets 0 and never returns from its work: the list is not its
    // to let go.
    pid_t fork();

private:
    std::unique_lock<std::mutex> lock_;
};

// The child that `watch` started: should the watch be lost, the child's
// group ends with the child.
void note_watched_child(pid_t watch, pid_t child);

// How a watch ended.
struct ReleasedWatch {
    // Its status as waitpid gives it; none when it could not be reaped.
    std::optional<int> status;
    // It ended without its word on the end of its child's run, by a signal
    // or a failure, or could not be reaped: it ended nothing, and may not
    // have run the command afterwards.
    bool lost = false;
};

// Reaps `watch`, which has ended, and takes it off the list. A watch that
// was lost ended nothing: then what it left is ended and reaped, and with
// it what other lost watches, started after it, left. Either way, what
// came to the program as the child subreaper from outside its group and has
// ended is reaped; the rest is left to reap_ended_but_watches(), in a
// program that asked for it: a program that waits for children of its own
// must find them unreaped.
ReleasedWatch release_watch(pid_t watch, bool gone_without_word);

// Reaps every child of the program that has ended and is not a listed
// watch, whatever its group and whenever it started. Ended, none can be
// ended wrongly; the list stays held meanwhile, so that no sweep reads an
// id that was reaped behind its back, and a watch is reaped only where it
// is released.
void reap_ended_but_watches();

}  // namespace kimbly::platform

#include "platform/processes/watch_list.hpp"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <vector>

#include "platform/processes/child_standing.hpp"

namespace kimbly::platform {

namespace {

struct Listed {
    pid_t watch = -1;
    // Counted from boot where it could not be read.
    StartTicks started = 0;
    pid_t child = -1;  // -1 until the watch told it
};

// A child the program had when it became the child subreaper.
struct HadBefore {
    pid_t pid = -1;
    StartTicks started = 0;
};

class WatchList {
public:
    std::mutex mutex;

    // Guarded by mutex, as are all below. A fork of the program inherits a
    // copy of the list, whose watches are not its own: it starts with an
    // empty one, and is no child subreaper until it forks a watch of its
    // own.
    std::vector<Listed>& listed() { return own().listed; }

    // The children the program had when it became the child subreaper:
    // inherited (a job the shell that became the program left it) or forked
    // itself, none of them a watch's.
    const std::vector<HadBefore>& had_before() { return own().had_before; }

    // Makes the program the child subreaper, once, noting the children it
    // has then.
    void become_subreaper() {
        Own& own_list = own();
        if (own_list.subreaper) return;
        ::prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0);
        // Read after: what came to the program in between is no watch's
        // either, as none has started yet.
        for (const pid_t child : own_children()) {
            if (const std::optional<Standing> standing = standing_of(child)) {
                own_list.had_before.push_back({child, standing->started});
            }
        }
        own_list.subreaper = true;
    }

private:
    struct Own {
        std::vector<Listed> listed;
        std::vector<HadBefore> had_before;
        bool subreaper = false;
    };

    Own& own() {
        if (process_ != ::getpid()) {
            own_ = {};
            process_ = ::getpid();
        }
        return own_;
    }

    pid_t process_ = -1;
    Own own_;
};

// Never destroyed: whatever lets a watch go while the program exits (the
// destructor of a static, a fatal stop's way out) still finds it.
WatchList& watch_list() {
    static WatchList& list = *new WatchList;
    return list;
}

bool is_listed_watch(const std::vector<Listed>& listed, pid_t pid) {
    return std::any_of(listed.begin(), listed.end(), [&](const Listed& entry) { return entry.watch == pid; });
}

// The program's children that can be nothing but what a watch started at
// `since` or later left; from 0, all that came to the program as the child
// subreaper.
std::vector<pid_t> leftovers(WatchList& list, StartTicks since) {
    std::vector<pid_t> found = own_children();
    const std::vector<Listed>& listed = list.listed();
    const std::vector<HadBefore>& had_before = list.had_before();
    const pid_t self = ::getpid();
    const pid_t own_group = ::getpgrp();
    std::erase_if(found, [&](pid_t child) {
        if (is_listed_watch(listed, child)) return true;
        // Read after the list: a child the program forked and reaped since
        // may name another process by now, which is not the program's.
        const std::optional<Standing> standing = standing_of(child);
        if (!standing || standing->parent != self || standing->group == own_group || standing->started < since) {
            return true;
        }
        return std::any_of(had_before.begin(), had_before.end(), [&](const HadBefore& before) {
            return before.pid == child && before.started == standing->started;
        });
    });
    return found;
}

// Ends and reaps the leftovers of watches started at `since` or later,
// round after round, as what each one held comes to the program, until none
// is left. The group of a watched child ends with it: its id is the
// child's, which no other process can have while the child is the
// program's unreaped child. Only leftovers are reaped, and only here, so
// each stays the program's until then.
void end_leftovers(WatchList& list, pid_t released_child, StartTicks since) {
    const std::vector<Listed>& listed = list.listed();
    const auto watched = [&](pid_t pid) {
        return pid == released_child ||
               std::any_of(listed.begin(), listed.end(), [&](const Listed& entry) { return entry.child == pid; });
    };
    // A program of more rights than the user's, which is not the user's to
    // end: it is left, and not waited for.
    std::vector<pid_t> beyond_reach;
    while (true) {
        std::vector<pid_t> killed;
        for (const pid_t pid : leftovers(list, since)) {
            if (std::find(beyond_reach.begin(), beyond_reach.end(), pid) != beyond_reach.end()) continue;
            if (watched(pid)) ::kill(-pid, SIGKILL);
            if (::kill(pid, SIGKILL) == 0) {
                killed.push_back(pid);
            } else if (errno == EPERM) {
                beyond_reach.push_back(pid);
            }
        }
        if (killed.empty()) return;
        for (const pid_t pid : killed) {
            while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
            }
        }
    }
}

}  // namespace

WatchFork::WatchFork() : lock_(watch_list().mutex) {}

pid_t WatchFork::fork() {
    WatchList& list = watch_list();
    list.become_subreaper();
    std::vector<Listed>& listed = list.listed();
    // Room first: once the watch is forked, listing it cannot fail.
    listed.reserve(listed.size() + 1);
    const pid_t watch = ::fork();
    if (watch > 0) {
        // Read from the system, as the start of every other process is:
        // the same clock, rounded alike.
        const std::optional<Standing> standing = standing_of(watch);
        listed.push_back({watch, standing ? standing->started : 0, -1});
    }
    return watch;
}

void note_watched_child(pid_t watch, pid_t child) {
    WatchList& list = watch_list();
    std::lock_guard lock(list.mutex);
    for (Listed& entry : list.listed()) {
        if (entry.watch == watch) entry.child = child;
    }
}

ReleasedWatch release_watch(pid_t watch, bool gone_without_word) {
    WatchList& list = watch_list();
    std::lock_guard lock(list.mutex);
    int status = 0;
    pid_t reaped = -1;
    while ((reaped = ::waitpid(watch, &status, 0)) < 0 && errno == EINTR) {
    }
    std::vector<Listed>& listed = list.listed();
    pid_t child = -1;
    StartTicks since = 0;
    const auto entry = std::find_if(listed.begin(), listed.end(), [&](const Listed& e) { return e.watch == watch; });
    if (entry != listed.end()) {
        child = entry->child;
        since = entry->started;
        listed.erase(entry);
    }
    // Reaped by someone else, it may have ended either way.
    const bool clean = reaped == watch && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    const bool lost = gone_without_word || !clean;
    if (lost) end_leftovers(list, child, since);
    // What has ended is reaped, whenever it started, as the system would
    // have reaped it had the program not taken it in; but not what the
    // program had before, nor what is in its group, which may be children
    // it waits for itself.
    for (const pid_t taken_in : leftovers(list, 0)) ::waitpid(taken_in, nullptr, WNOHANG);
    if (reaped != watch) return {std::nullopt, true};
    return {status, lost};
}

void reap_ended_but_watches() {
    WatchList& list = watch_list();
    std::lock_guard lock(list.mutex);
    const std::vector<Listed>& listed = list.listed();
    for (const pid_t child : own_children()) {
        if (!is_listed_watch(listed, child)) ::waitpid(child, nullptr, WNOHANG);
    }
}

}  // namespace kimbly::platform

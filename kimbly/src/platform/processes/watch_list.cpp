#include "platform/processes/watch_list.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/processes/children_list.hpp"
#include "kimbly/platform/core/error.hpp"
#include "kimbly/platform/core/owned_fd.hpp"
#include "kimbly/platform/files/files.hpp"

namespace kimbly::platform {

namespace {

struct Listed {
    pid_t watch = -1;
    pid_t child = -1;  // -1 until the watch told it
};

class WatchList {
public:
    std::mutex mutex;

    // Guarded by mutex. A fork of the program inherits a copy of the list,
    // whose watches are not its own: it starts with an empty one.
    std::vector<Listed>& listed() {
        if (process_ != ::getpid()) {
            listed_.clear();
            process_ = ::getpid();
        }
        return listed_;
    }

private:
    pid_t process_ = -1;
    std::vector<Listed> listed_;
};

WatchList& watch_list() {
    static WatchList list;
    return list;
}

bool is_listed_watch(const std::vector<Listed>& listed, pid_t pid) {
    return std::any_of(listed.begin(), listed.end(), [&](const Listed& entry) { return entry.watch == pid; });
}

struct Standing {
    pid_t parent = -1;
    pid_t group = -1;
};

// The parent and the process group of `pid` (zombie or not); none when it
// is gone.
std::optional<Standing> standing_of(pid_t pid) {
    std::string text;
    try {
        const std::string path = "/proc/" + std::to_string(pid) + "/stat";
        text = read_all(OwnedFd(::open(path.c_str(), O_RDONLY | O_CLOEXEC)));
    } catch (const Error&) {
        return std::nullopt;
    }
    // After the name, which may hold anything up to its closing parenthesis:
    // " <state> <parent> <group> ".
    const std::size_t name_end = text.rfind(')');
    if (name_end == std::string::npos || name_end + 3 >= text.size()) return std::nullopt;
    const char* const end = text.data() + text.size();
    Standing standing;
    const auto parent = std::from_chars(text.data() + name_end + 4, end, standing.parent);
    if (parent.ec != std::errc{} || parent.ptr == end) return std::nullopt;
    if (std::from_chars(parent.ptr + 1, end, standing.group).ec != std::errc{}) return std::nullopt;
    return standing;
}

void add_child(pid_t child, void* found) { static_cast<std::vector<pid_t>*>(found)->push_back(child); }

// The children of the program, of every thread: an orphan comes to one
// thread, the child that a thread forked belongs to that thread.
std::vector<pid_t> own_children() {
    std::vector<pid_t> children;
    DIR* const threads = ::opendir("/proc/self/task");
    if (threads == nullptr) return children;
    while (const dirent* entry = ::readdir(threads)) {
        pid_t thread = 0;
        const char* const name = entry->d_name;
        const auto [past, error] = std::from_chars(name, name + std::strlen(name), thread);
        if (error == std::errc{} && *past == '\0') each_child_of(thread, &add_child, &children);
    }
    ::closedir(threads);
    return children;
}

// The program's children that can be nothing but what a watch left.
std::vector<pid_t> leftovers(const std::vector<Listed>& listed) {
    std::vector<pid_t> found = own_children();
    const pid_t self = ::getpid();
    const pid_t own_group = ::getpgrp();
    std::erase_if(found, [&](pid_t child) {
        if (is_listed_watch(listed, child)) return true;
        // Read after the list: a child the program forked and reaped since
        // may name another process by now, which is not the program's.
        const std::optional<Standing> standing = standing_of(child);
        return !standing || standing->parent != self || standing->group == own_group;
    });
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}

// Ends and reaps the leftovers, round after round, as what each one held
// comes to the program, until none is left. The group of a watched child
// ends with it: its id is the child's, which no other process can have while
// the child is the program's unreaped child. Only leftovers are reaped, and
// only here, so each stays the program's until then.
void end_leftovers(const std::vector<Listed>& listed, pid_t released_child) {
    const auto watched = [&](pid_t pid) {
        return pid == released_child ||
               std::any_of(listed.begin(), listed.end(), [&](const Listed& entry) { return entry.child == pid; });
    };
    // A program of more rights than the user's, which is not the user's to
    // end: it is left, and not waited for.
    std::vector<pid_t> beyond_reach;
    while (true) {
        std::vector<pid_t> killed;
        for (const pid_t pid : leftovers(listed)) {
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
    ::prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0);
    std::vector<Listed>& listed = watch_list().listed();
    // Room first: once the watch is forked, listing it cannot fail.
    listed.reserve(listed.size() + 1);
    const pid_t watch = ::fork();
    if (watch > 0) listed.push_back({watch, -1});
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
    const auto entry = std::find_if(listed.begin(), listed.end(), [&](const Listed& e) { return e.watch == watch; });
    if (entry != listed.end()) {
        child = entry->child;
        listed.erase(entry);
    }
    // Reaped by someone else, it may have ended either way.
    const bool clean = reaped == watch && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    const bool lost = gone_without_word || !clean;
    if (lost) {
        end_leftovers(listed, child);
    } else {
        for (const pid_t ended : leftovers(listed)) ::waitpid(ended, nullptr, WNOHANG);
    }
    if (reaped != watch) return {std::nullopt, true};
    return {status, lost};
}

}  // namespace kimbly::platform

/*
 * Starts a command as a child process with posix_spawnp, in the caller's process group or one of
 * its own, and lets threads signal it and wait for it. A mutex guards the waited flag, the exit
 * status and the peak memory. wait blocks without reaping first, then reaps under the lock, so
 * signal never sends to an id the system has handed to another process. The destructor kills and
 * reaps a child no one waited for.
 */
#include "test_support/unwatched_child.hpp"

#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cerrno>
#include <string>
#include <system_error>
#include <vector>

extern char** environ;

namespace test_support {

namespace {

// The C strings of `words`, ended by a null, pointing into `words`.
std::vector<char*> exec_words(const std::vector<std::string>& words) {
    std::vector<char*> pointers;
    // The pointers are valid only while `words` lives unchanged.
    for (const std::string& word : words) pointers.push_back(const_cast<char*>(word.c_str()));
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

UnwatchedChild::UnwatchedChild(const kimbly::platform::Command& command, Group group) {
    std::vector<char*> argv = exec_words(command.args);
    // The program name goes first, as argv[0].
    argv.insert(argv.begin(), const_cast<char*>(command.program.c_str()));
    const std::vector<char*> envp = command.environment ? exec_words(*command.environment) : std::vector<char*>{};
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawnattr_init(&attributes);
    if (command.working_dir.valid()) {
        ::posix_spawn_file_actions_addfchdir_np(&actions, command.working_dir.descriptor().get());
    }
    // The child starts with no signals blocked, whatever the spawning thread blocks.
    sigset_t none;
    sigemptyset(&none);
    ::posix_spawnattr_setsigmask(&attributes, &none);
    short flags = POSIX_SPAWN_SETSIGMASK;
    if (group == Group::OwnGroup) {
        flags |= POSIX_SPAWN_SETPGROUP;
        ::posix_spawnattr_setpgroup(&attributes, 0);
    }
    ::posix_spawnattr_setflags(&attributes, flags);
    const int failed = ::posix_spawnp(&pid_, command.program.c_str(), &actions, &attributes, argv.data(),
                                      command.environment ? envp.data() : environ);
    ::posix_spawnattr_destroy(&attributes);
    ::posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns its error number instead of setting errno.
    if (failed != 0) throw std::system_error(failed, std::generic_category(), "Starting " + command.program);
}

UnwatchedChild::~UnwatchedChild() {
    // signal is false once waited or when kill fails, and then there is nothing to reap.
    if (signal(SIGKILL)) wait();
}

bool UnwatchedChild::signal(int signal) {
    std::lock_guard lock(mutex_);
    return !waited_ && ::kill(pid_, signal) == 0;
}

kimbly::platform::ExitStatus UnwatchedChild::wait() {
    {
        std::lock_guard lock(mutex_);
        if (waited_) return status();
    }
    // Waited for without reaping first, so that its id stays its own while
    // another thread may signal it.
    siginfo_t info{};
    while (::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOWAIT) < 0 && errno == EINTR) {
    }
    // The lock is held from reaping until waited_ is set, so signal cannot send to the id after it
    // is freed.
    std::lock_guard lock(mutex_);
    rusage usage{};
    while (::wait4(pid_, &status_, 0, &usage) < 0 && errno == EINTR) {
    }
    waited_ = true;
    peak_memory_kib_ = usage.ru_maxrss;
    return status();
}

kimbly::platform::ExitStatus UnwatchedChild::status() const {
    // Each call builds the status from the raw wait status and the peak memory, both kept from
    // wait.
    kimbly::platform::ExitStatus status = kimbly::platform::ExitStatus::of_wait_status(status_);
    status.peak_memory_kib = peak_memory_kib_;
    return status;
}

}  // namespace test_support

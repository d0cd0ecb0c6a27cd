#pragma once
// Processes a test started indirectly, such as the job a child left behind:
// its id as the child wrote it, and whether it has ended.
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>

#include "test_support/waits.hpp"

namespace test_support {

// Shell commands that start `job` (a shell command) in the background and
// write its id to `pid_file`. What the shell does next follows after a
// semicolon.
std::string in_background(std::string_view job, const std::filesystem::path& pid_file);
// Shell commands that start `sleep` for `lasting` in the background and
// write its id to `pid_file`: a child with a job of its own. What the shell
// does next follows after a semicolon.
std::string start_job(const std::filesystem::path& pid_file,
                      std::chrono::seconds lasting = std::chrono::seconds(30));
// The same job in a session of its own, as a helper started with setsid (or
// Python's `start_new_session`) leaves its parent's group.
std::string start_detached_job(const std::filesystem::path& pid_file);

// The process id written to `pid_file`, once it is whole; -1 when none
// appeared within the patience.
pid_t pid_written_to(const std::filesystem::path& pid_file);

// Whether `pid` has ended (gone, or a zombie nobody reaped yet) within the
// patience.
bool ends_soon(pid_t pid, std::chrono::milliseconds patience = PATIENCE);

// Whether `pid` is gone: ended and reaped, not even a zombie.
bool is_gone(pid_t pid);

// Whether `pid` runs: neither gone nor a zombie.
bool is_running(pid_t pid);

// Whether `pid` stands still: each of its threads stopped by a signal.
bool is_stopped(pid_t pid);

// The parent of `pid` (the watch of a child, say); -1 when it is gone.
pid_t parent_of(pid_t pid);

// Whether this process has no child left, running or unreaped.
bool no_child_left();

}  // namespace test_support

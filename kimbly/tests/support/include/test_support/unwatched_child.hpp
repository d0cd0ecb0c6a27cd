#pragma once
// A process a test starts as a shell starts a command: a plain child of the
// test, under no watch. The program's own children (Child) run under a
// watch that ends all they leave when their run ends; what this one leaves
// after its end runs on as it would for a user, and what it inherits (a
// shell's job left to the program it becomes) is the test's to look at.
#include <sys/types.h>

#include <mutex>

#include <kimbly/platform/processes/child.hpp>

namespace test_support {

class UnwatchedChild {
public:
    // Its process group: the test's, as a shell without job control starts
    // a command, or one of its own, as a shell with job control starts a
    // job.
    enum class Group { Shared, OwnGroup };

    // Starts `command` (its program looked up on the test's PATH; its
    // folder and environment as it says; no command afterwards) with the
    // test's standard streams and no signal blocked. Throws
    // std::system_error when it cannot start.
    explicit UnwatchedChild(const kimbly::platform::Command& command, Group group = Group::Shared);
    UnwatchedChild(const UnwatchedChild&) = delete;
    UnwatchedChild& operator=(const UnwatchedChild&) = delete;
    // Kills and reaps it, unless it was waited for.
    ~UnwatchedChild();

    pid_t pid() const { return pid_; }

    // Sends it `signal`, from any thread while another waits; false once
    // it was waited for.
    bool signal(int signal);

    // Waits for its end (and tells it again once it was waited for).
    kimbly::platform::ExitStatus wait();

private:
    // As waited for; under mutex_.
    kimbly::platform::ExitStatus status() const;

    pid_t pid_ = -1;
    std::mutex mutex_;
    bool waited_ = false;  // guarded by mutex_, as are the two below
    int status_ = 0;
    long peak_memory_kib_ = 0;
};

}  // namespace test_support

#pragma once
// A process a test holds still at a moment it chose (SIGSTOP) and lets go
// on later (SIGCONT), or signals meanwhile. It is reached through a
// descriptor of the process itself (a pidfd), never by its id alone: a
// process that ended before the test came to hold it (a quick machine) is
// told apart from one held, and no signal meant for it reaches a process
// that took its id once its parent (the watch of a Child, which the test
// cannot keep from doing so) reaped it.
#include <sys/types.h>

#include <kimbly/platform/core/owned_fd.hpp>

namespace test_support {

class ProcessHold {
public:
    // Takes the process while its id is surely its own: right after it was
    // started, before it could have ended and been reaped. One gone by then
    // counts as ended.
    explicit ProcessHold(pid_t pid);

    // Holds it still, and answers once it stands still, every thread of it:
    // true where it is held; false where it had ended, reaped or not (or
    // did not stand still within the patience).
    bool hold();
    // Lets it go on, held or not; nothing where it has ended.
    void let_go();
    // Sends it `signal`; false where it had ended and was reaped. A process
    // that ended but was not reaped yet takes the signal and ignores it.
    bool signal(int signal);
    // Whether it has ended, reaped or not.
    bool ended() const;

private:
    // Whether it stands still now, as the system tells.
    bool stopped() const;

    pid_t pid_;
    kimbly::platform::OwnedFd process_;
};

}  // namespace test_support

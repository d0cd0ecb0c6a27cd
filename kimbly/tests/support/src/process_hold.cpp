#include "test_support/process_hold.hpp"

#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "test_support/processes.hpp"
#include "test_support/waits.hpp"

namespace test_support {

// Called by number: the C library's own declarations of these calls are
// missing from some versions, and unusable from C++ in others.
ProcessHold::ProcessHold(pid_t pid) : pid_(pid), process_(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0))) {}

bool ProcessHold::hold() {
    if (!signal(SIGSTOP)) return false;
    // A stop takes effect as each thread next leaves the kernel, which on a
    // busy machine may be a while after it was sent.
    return poll_until([&] { return stopped() || ended(); }) && !ended();
}

void ProcessHold::let_go() { signal(SIGCONT); }

bool ProcessHold::signal(int signal) {
    return process_.valid() && ::syscall(SYS_pidfd_send_signal, process_.get(), signal, nullptr, 0) == 0;
}

bool ProcessHold::ended() const {
    if (!process_.valid()) return true;
    pollfd exited{process_.get(), POLLIN, 0};
    return ::poll(&exited, 1, 0) > 0;
}

bool ProcessHold::stopped() const {
    // Asked by its id, which is still its own while it has not ended.
    return is_stopped(pid_) && !ended();
}

}  // namespace test_support

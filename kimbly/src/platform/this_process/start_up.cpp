#include "kimbly/platform/this_process/start_up.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <initializer_list>

#include "platform/this_process/signals.hpp"
#include "platform/this_process/standard_descriptors.hpp"

namespace kimbly::platform {
namespace {

// One bit per standard descriptor.
std::atomic<unsigned> closed_standard_descriptors{0};

// In order, so that each open takes the lowest free number: the one closed.
void open_closed_standard_descriptors() {
    unsigned closed = 0;
    for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
        closed |= 1u << fd;
        const int opened = ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
        if (opened >= 0 && opened != fd) {
            ::dup2(opened, fd);
            ::close(opened);
        }
    }
    closed_standard_descriptors = closed;
}

}  // namespace

bool closed_at_start(int fd) noexcept {
    return fd >= STDIN_FILENO && fd <= STDERR_FILENO && (closed_standard_descriptors & (1u << fd)) != 0;
}

void set_up_process() {
    open_closed_standard_descriptors();
    set_up_signals();
}

}  // namespace kimbly::platform

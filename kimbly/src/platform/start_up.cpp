#include "kimbly/platform/start_up.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <initializer_list>

#include "kimbly/platform/signals.hpp"

namespace kimbly::platform {
namespace {

// In order, so that each open takes the lowest free number: the one closed.
void open_closed_standard_descriptors() {
    for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
        const int opened = ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
        if (opened >= 0 && opened != fd) {
            ::dup2(opened, fd);
            ::close(opened);
        }
    }
}

}  // namespace

void set_up_process() {
    open_closed_standard_descriptors();
    set_up_signals();
}

}  // namespace kimbly::platform

/*
 * Builds this thread's children path under /proc/self/task, reads it in 512-byte chunks and turns
 * each run of digits into a child id for the callback, allocating nothing.
 */
#include "platform/processes/children_list.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>

namespace kimbly::platform {

bool each_child_of(pid_t thread, void (*each)(pid_t child, void* context), void* context) noexcept {
    static constexpr char FOLDER[] = "/proc/self/task/";
    static constexpr char FILE[] = "/children";
    char path[sizeof FOLDER + 16 + sizeof FILE];
    std::memcpy(path, FOLDER, sizeof FOLDER - 1);
    char* end = std::to_chars(path + sizeof FOLDER - 1, path + sizeof FOLDER + 15, thread).ptr;
    std::memcpy(end, FILE, sizeof FILE);
    const int list = ::open(path, O_RDONLY | O_CLOEXEC);
    if (list < 0) return false;
    // A number may be cut between two reads.
    pid_t number = 0;
    bool whole = true;
    char chunk[512];
    while (true) {
        const ssize_t got = ::read(list, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            whole = got == 0;
            break;
        }
        // Any non-digit ends a number; consecutive separators leave zero, which is never reported
        // as a child.
        for (ssize_t at = 0; at < got; ++at) {
            if (chunk[at] >= '0' && chunk[at] <= '9') {
                number = number * 10 + (chunk[at] - '0');
            } else {
                if (number > 0) each(number, context);
                number = 0;
            }
        }
    }
    // A last id with no separator after it is reported only when the read reached the end of the
    // list.
    if (whole && number > 0) each(number, context);
    ::close(list);
    return whole;
}

}  // namespace kimbly::platform

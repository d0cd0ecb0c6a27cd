#include "platform/paths/beneath.hpp"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <string_view>

namespace kimbly::platform {

int open_beneath(int folder, const char* name, int flags, mode_t mode) {
    // Once a kernel said it has no openat2, it is not asked again.
    static std::atomic<bool> without_openat2{false};
    if (!without_openat2.load(std::memory_order_relaxed)) {
        open_how how{};
        how.flags = static_cast<std::uint64_t>(flags);
        // The kernel refuses a mode where nothing is made.
        how.mode = (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE ? mode : 0;
        how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
        long fd = -1;
        // EAGAIN: a rename elsewhere raced the lookup, which then starts again.
        for (int attempt = 0; attempt < 8; ++attempt) {
            fd = ::syscall(SYS_openat2, folder, name, &how, sizeof how);
            if (fd >= 0 || errno != EAGAIN) break;
        }
        if (fd >= 0 || errno != ENOSYS) return static_cast<int>(fd);
        without_openat2.store(true, std::memory_order_relaxed);
    }
    // O_NOFOLLOW guards the last part alone: a name of more parts, or one
    // that climbs, is refused as openat2 would refuse a way out.
    const std::string_view parts(name);
    if (parts == ".." || parts.find('/') != std::string_view::npos) {
        errno = EXDEV;
        return -1;
    }
    return ::openat(folder, name, flags | O_NOFOLLOW, mode);
}

}  // namespace kimbly::platform

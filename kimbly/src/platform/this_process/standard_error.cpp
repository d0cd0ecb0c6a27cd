/*
 * Writes text to standard error without throwing, and retries interrupted and partial writes.
 */
#include "kimbly/platform/this_process/standard_error.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstddef>

namespace kimbly::platform {

void write_standard_error(std::string_view text) noexcept {
    // Callers report failures that may still be reading errno.
    const int saved_errno = errno;
    while (!text.empty()) {
        const ssize_t written = ::write(STDERR_FILENO, text.data(), text.size());
        if (written < 0 && errno == EINTR) continue;
        // A failed or zero-byte write drops the rest, so the loop cannot spin; errno is restored
        // either way.
        if (written <= 0) break;
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    errno = saved_errno;
}

}  // namespace kimbly::platform

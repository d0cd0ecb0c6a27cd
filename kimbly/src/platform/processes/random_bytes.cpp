/*
 * Fills a byte span from getrandom, retrying when interrupted and throwing a Read error on any
 * other failure.
 */
#include "kimbly/platform/processes/random_bytes.hpp"

#include <sys/random.h>

#include <cerrno>

#include "kimbly/platform/core/error.hpp"

namespace kimbly::platform {

void fill_random_bytes(std::span<std::byte> bytes) {
    while (!bytes.empty()) {
        const ssize_t filled = ::getrandom(bytes.data(), bytes.size(), 0);
        if (filled < 0) {
            if (errno == EINTR) continue;
            throw Error(Operation::Read, {}, errno);
        }
        // After a short fill, the span moves past the filled bytes and the rest is asked for
        // again.
        bytes = bytes.subspan(static_cast<std::size_t>(filled));
    }
}

}  // namespace kimbly::platform

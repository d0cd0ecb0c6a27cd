/*
 * Fills buffers from the kernel's getrandom and turns random bytes into lowercase hex text;
 * random_hex takes its bytes from fill_random_bytes.
 */
#include "kimbly/platform/this_process/random_bytes.hpp"

#include <sys/random.h>

#include <cerrno>
#include <string_view>
#include <vector>

#include "kimbly/platform/core/error.hpp"

namespace kimbly::platform {

void fill_random_bytes(std::span<std::byte> bytes) {
    while (!bytes.empty()) {
        // getrandom may fill fewer bytes than asked for, so the loop moves past what it filled and
        // asks again for the rest.
        const ssize_t filled = ::getrandom(bytes.data(), bytes.size(), 0);
        if (filled < 0) {
            if (errno == EINTR) continue;
            throw Error(Operation::Read, {}, errno);
        }
        bytes = bytes.subspan(static_cast<std::size_t>(filled));
    }
}

std::string random_hex(std::size_t byte_count) {
    constexpr std::string_view DIGITS = "0123456789abcdef";
    std::vector<std::byte> random(byte_count);
    fill_random_bytes(random);
    std::string text;
    text.reserve(2 * byte_count);
    for (const std::byte each : random) {
        // The high nibble comes first: a byte of 0xa7 gives "a7", two characters per byte.
        const auto value = std::to_integer<unsigned>(each);
        text += DIGITS[value >> 4];
        text += DIGITS[value & 15];
    }
    return text;
}

}  // namespace kimbly::platform

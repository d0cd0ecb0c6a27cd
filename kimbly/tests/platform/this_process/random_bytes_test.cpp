#include "kimbly/platform/this_process/random_bytes.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "test_support/child_check.hpp"
#include "test_support/signal_storm.hpp"

namespace {

bool all_zero(std::span<const std::byte> bytes) {
    return std::all_of(bytes.begin(), bytes.end(), [](std::byte b) { return b == std::byte{0}; });
}

// A signal ends a large request early with what it filled so far; the rest
// is still asked for, so no part is left as it was.
TEST(RandomBytes, FillsEveryByteWhenSignalsCutTheRequestsShort) {
    EXPECT_IN_CHILD([] {
        std::string failures;
        const test_support::SignalStorm storm;
        for (int round = 0; round < 4; ++round) {
            std::vector<std::byte> bytes(8u << 20);
            kimbly::platform::fill_random_bytes(bytes);
            if (all_zero(std::span(bytes).last(32))) failures += "the end was left unfilled\n";
        }
        return failures;
    });
}

}  // namespace

// The tests' bounded waits: they end at the first look that shows what is
// waited for, and otherwise say what the last look saw.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include <test_support/waits.hpp>

namespace {

using namespace std::chrono_literals;

::testing::AssertionResult at_least_three(int looks) {
    if (looks >= 3) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "look " << looks;
}

TEST(Waits, AWaitEndsAtTheFirstLookThatShowsWhatItWaitsFor) {
    int looks = 0;
    const auto sight = test_support::wait_to_see([&] { return ++looks; }, at_least_three, 60s);
    EXPECT_TRUE(sight.shown);
    EXPECT_EQ(sight.last, 3);
    EXPECT_EQ(looks, 3);
}

// The last look comes after the patience, so that a slow look still gets
// its chance; the message says what it saw and after how long.
TEST(Waits, AWaitThatRunsOutSaysWhatItLastSaw) {
    int looks = 0;
    const auto start = std::chrono::steady_clock::now();
    const auto sight = test_support::wait_to_see([&] { return ++looks; }, [](int) {
        return ::testing::AssertionFailure() << "nothing yet";
    }, 50ms, 10ms);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 50ms);
    EXPECT_FALSE(sight.shown);
    EXPECT_EQ(sight.last, looks);
    const std::string message = sight.shown.message();
    EXPECT_TRUE(message.starts_with("still after ")) << message;
    EXPECT_TRUE(message.ends_with(" s: nothing yet")) << message;
}

}  // namespace

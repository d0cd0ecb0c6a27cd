// The tests' bounded waits: they end at the first look that shows what is
// waited for, and otherwise say what the last look saw.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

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

// A wait that keeps failing backs off, from a millisecond up to its longest
// pause, and pauses at least as long as a look took, so that waiting costs
// little beside what is waited for. The bounds count the looks of a wait
// that is never late; a busy machine only makes fewer.
TEST(Waits, AWaitThatKeepsFailingLooksEverLessOften) {
    struct Case {
        const char* name;
        std::chrono::milliseconds look_takes;
        std::chrono::milliseconds longest_pause;
        int at_most;
    };
    const Case cases[] = {
        // Looks at 0, 1, 3, 7, 15, 31, 63, 127, 227 and 327 ms, then the last at the deadline.
        {"a quick look", 0ms, 100ms, 11},
        // A look every 60 ms at most, then the last at the deadline.
        {"a slow look", 30ms, 1ms, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int looks = 0;
        const auto sight = test_support::wait_to_see(
            [&] {
                std::this_thread::sleep_for(c.look_takes);
                return ++looks;
            },
            [](int) { return ::testing::AssertionFailure() << "nothing yet"; }, 400ms, c.longest_pause);
        EXPECT_FALSE(sight.shown);
        EXPECT_GE(looks, 2);
        EXPECT_LE(looks, c.at_most);
    }
}

}  // namespace

#pragma once
// Waits for tests: on a count that other threads raise, or, where the code
// under test offers its progress only to be asked (a window's picture, a file
// another process writes, state asked once a frame), a bounded poll of it
// that ends as soon as what the test waits for is there.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>

namespace test_support {

// Room for a sanitizer build on a machine busy with other work. A wait ends
// as soon as its condition holds, so only a failing test waits it out.
inline constexpr std::chrono::seconds PATIENCE{60};

// Raised from any thread; a test waits until it reaches a value.
class Count {
public:
    void add();
    std::size_t value() const;
    // False when `target` was not reached within the patience.
    bool wait_for(std::size_t target, std::chrono::milliseconds patience = PATIENCE) const;

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable raised_;
    std::size_t value_ = 0;
};

// The longest pause between two looks of a wait, unless the look itself
// takes longer.
inline constexpr std::chrono::milliseconds LONGEST_PAUSE{100};

// Asks `check` until it succeeds, and answers with its first success; after
// the patience, with its last failure, saying how long it was waited for.
// The failure's message says what the check saw, so that the test's message
// tells what was there instead.
// The pause after a failed look starts at a millisecond and doubles up to
// `longest_pause`, so that a quick check answers quickly and a long wait
// costs little; and it is never shorter than the look took, so that a heavy
// look (a whole window's capture under the sanitizers) leaves at least half
// of a core to the program being waited for.
::testing::AssertionResult eventually(const std::function<::testing::AssertionResult()>& check,
                                      std::chrono::milliseconds patience = PATIENCE,
                                      std::chrono::milliseconds longest_pause = LONGEST_PAUSE);

// `eventually` for a check that can only say yes or no.
bool poll_until(const std::function<bool()>& done, std::chrono::milliseconds patience = PATIENCE,
                std::chrono::milliseconds longest_pause = LONGEST_PAUSE);

// The last look a wait took, and whether it showed what was waited for.
template <class T>
struct Sight {
    T last;
    ::testing::AssertionResult shown;
};

// Takes a look with `look` and judges it with `judge` (which answers an
// AssertionResult, its message saying what it saw) until the judge accepts
// it, as `eventually` does. The look is kept for the test to check further
// or to write out.
template <class Look, class Judge>
auto wait_to_see(Look&& look, Judge&& judge, std::chrono::milliseconds patience = PATIENCE,
                 std::chrono::milliseconds longest_pause = LONGEST_PAUSE)
    -> Sight<std::decay_t<std::invoke_result_t<Look&>>> {
    std::optional<std::decay_t<std::invoke_result_t<Look&>>> last;
    auto shown = eventually(
        [&] {
            last = look();
            return ::testing::AssertionResult(judge(std::as_const(*last)));
        },
        patience, longest_pause);
    return {std::move(*last), std::move(shown)};
}

}  // namespace test_support

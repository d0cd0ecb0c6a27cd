#include "test_support/waits.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <thread>

namespace test_support {

void Count::add() {
    std::lock_guard lock(mutex_);
    ++value_;
    raised_.notify_all();
}

std::size_t Count::value() const {
    std::lock_guard lock(mutex_);
    return value_;
}

bool Count::wait_for(std::size_t target, std::chrono::milliseconds patience) const {
    std::unique_lock lock(mutex_);
    return raised_.wait_for(lock, patience, [&] { return value_ >= target; });
}

::testing::AssertionResult eventually(const std::function<::testing::AssertionResult()>& check,
                                      std::chrono::milliseconds patience, std::chrono::milliseconds longest_pause) {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    const auto deadline = start + patience;
    Clock::duration pause = std::chrono::milliseconds(1);
    while (true) {
        // The clock is read before the check, so that a check that takes long
        // on a busy machine still gets its last chance after the deadline.
        const auto now = Clock::now();
        auto verdict = check();
        if (verdict) return verdict;
        if (now >= deadline) {
            const std::chrono::duration<double> waited = now - start;
            return ::testing::AssertionFailure() << fmt::format("still after {:.1f} s: ", waited.count())
                                                 << verdict.message();
        }
        const auto looked = Clock::now();
        // The last look comes at the deadline, however long the pause has grown.
        std::this_thread::sleep_until(std::min(looked + std::max(pause, looked - now), deadline));
        pause = std::min<Clock::duration>(pause * 2, longest_pause);
    }
}

bool poll_until(const std::function<bool()>& done, std::chrono::milliseconds patience,
                std::chrono::milliseconds longest_pause) {
    return static_cast<bool>(eventually([&] { return ::testing::AssertionResult(done()); }, patience, longest_pause));
}

}  // namespace test_support

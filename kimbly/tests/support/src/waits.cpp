#include "test_support/waits.hpp"

#include <fmt/format.h>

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
                                      std::chrono::milliseconds patience, std::chrono::milliseconds interval) {
    const auto start = std::chrono::steady_clock::now();
    const auto deadline = start + patience;
    while (true) {
        // The clock is read before the check, so that a check that takes long
        // on a busy machine still gets its last chance after the deadline.
        const auto now = std::chrono::steady_clock::now();
        auto verdict = check();
        if (verdict) return verdict;
        if (now > deadline) {
            const std::chrono::duration<double> waited = now - start;
            return ::testing::AssertionFailure() << fmt::format("still after {:.1f} s: ", waited.count())
                                                 << verdict.message();
        }
        std::this_thread::sleep_for(interval);
    }
}

bool poll_until(const std::function<bool()>& done, std::chrono::milliseconds patience,
                std::chrono::milliseconds interval) {
    return static_cast<bool>(eventually([&] { return ::testing::AssertionResult(done()); }, patience, interval));
}

}  // namespace test_support

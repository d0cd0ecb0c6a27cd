/*
 * Parker is a single-token wake-up: unpark sets the token and park waits for it and then consumes
 * it, so an unpark that comes before park is not lost. Signal latches once raised, and wait_for
 * reports whether it was raised within the limit.
 */
#include "tarnwick/processor/background.hpp"

namespace tarnwick::processor::background {

void Parker::park() {
    std::unique_lock lock(mutex_);
    woken_.wait(lock, [&] { return token_; });
    token_ = false;
}

void Parker::unpark() {
    {
        std::lock_guard lock(mutex_);
        token_ = true;
    }
    woken_.notify_one();
}

void Signal::raise() {
    {
        std::lock_guard lock(mutex_);
        up_ = true;
    }
    raised_.notify_all();
}

bool Signal::wait_for(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    return raised_.wait_for(lock, limit, [&] { return up_; });
}

}  // namespace tarnwick::processor::background

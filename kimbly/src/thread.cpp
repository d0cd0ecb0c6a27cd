/*
 * Runs a body on its own named std::thread with a stop token, records whether it ended in a panic,
 * and on destruction or move assignment requests a stop and joins. The thread gets copies of the
 * name and token and a shared flag, never the Thread itself, so moving the Thread leaves the
 * running body untouched.
 */
#include "kimbly/thread.hpp"

#include "kimbly/panic.hpp"
#include "kimbly/platform/this_process/thread_name.hpp"

namespace kimbly {

Thread::Thread(std::string name, std::function<void(std::stop_token)> body, std::source_location location)
    : Thread(std::move(name), std::stop_source(), std::move(body), location) {}

// The wrapper ignores the token, so the body is not told of stop requests through it.
Thread::Thread(std::string name, std::function<void()> body, std::source_location location)
    : Thread(
          std::move(name), [body = std::move(body)](const std::stop_token&) { body(); }, location) {}

Thread::Thread(std::string name, std::stop_source stop, std::function<void(std::stop_token)> body,
               std::source_location location)
    : name_(std::move(name)), stop_(std::move(stop)), panicked_(std::make_shared<bool>(false)) {
    // The flag is written by the thread before it ends and read only after
    // join, which orders the two.
    thread_ = std::thread([name = name_, body = std::move(body), token = stop_.get_token(), flag = panicked_,
                           location] {
        platform::name_this_thread(name);
        *flag = catch_panic(
            [&] {
                try {
                    body(token);
                } catch (const StopRequested&) {
                    // The end that was asked for.
                }
            },
            location);
    });
}

Thread& Thread::operator=(Thread&& other) noexcept {
    if (this != &other) {
        // Assigning over a joinable std::thread calls std::terminate, so the thread this object
        // owns is stopped and joined first.
        request_stop();
        join();
        name_ = std::move(other.name_);
        stop_ = std::move(other.stop_);
        panicked_ = std::move(other.panicked_);
        thread_ = std::move(other.thread_);
    }
    return *this;
}

Thread::~Thread() {
    request_stop();
    join();
}

bool Thread::join() {
    if (thread_.joinable()) thread_.join();
    // A moved-from Thread has a null flag and reports no panic.
    return panicked_ && *panicked_;
}

}  // namespace kimbly

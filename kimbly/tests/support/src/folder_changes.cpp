/*
 * Watches one folder with inotify so that a test sleeps until something in it changes, then asks
 * the test's condition again. The names present when the watch starts are kept, and
 * wait_for_a_removal waits until any of them is gone.
 */
#include "test_support/folder_changes.hpp"

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <system_error>

namespace test_support {

FolderChanges::FolderChanges(const std::filesystem::path& folder)
    : folder_(folder), watch_(::inotify_init1(IN_CLOEXEC | IN_NONBLOCK)) {
    constexpr std::uint32_t changes = IN_CREATE | IN_MOVED_TO | IN_MODIFY | IN_CLOSE_WRITE | IN_DELETE | IN_MOVED_FROM;
    if (!watch_.valid() || ::inotify_add_watch(watch_.get(), folder.c_str(), changes) < 0) {
        throw std::system_error(errno, std::generic_category(), "Watching " + folder.string());
    }
    // Listed once the watch is on, so that nothing goes unseen in between.
    for (const auto& entry : std::filesystem::directory_iterator(folder)) held_.insert(entry.path().filename());
}

bool FolderChanges::wait_until(const std::function<bool()>& done, std::chrono::milliseconds patience) const {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + patience;
    while (!done()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        // Past the deadline the condition is asked once more, so a change that came at the very
        // end is not missed.
        if (left.count() <= 0) return done();
        pollfd changed{watch_.get(), POLLIN, 0};
        // The poll waits no longer than the time left, capped at the largest timeout poll takes.
        const int timeout = static_cast<int>(std::min<std::chrono::milliseconds::rep>(left.count(), INT_MAX));
        if (::poll(&changed, 1, timeout) < 0 && errno != EINTR) {
            throw std::system_error(errno, std::generic_category(), "Waiting for a change");
        }
        // The events only wake the wait: what changed is asked of `done`.
        alignas(inotify_event) char events[4096];
        // Draining the queue is what lets the next poll sleep; if the events were left unread they
        // would wake it at once and the loop would spin.
        while (::read(watch_.get(), events, sizeof events) > 0) {
        }
    }
    return true;
}

bool FolderChanges::wait_for_a_removal(std::chrono::milliseconds patience) const {
    return wait_until(
        [&] {
            return std::any_of(held_.begin(), held_.end(), [&](const std::filesystem::path& name) {
                std::error_code error;
                // symlink_status counts a dangling link as present, and the error code keeps a
                // missing name from throwing.
                return std::filesystem::symlink_status(folder_ / name, error).type() ==
                       std::filesystem::file_type::not_found;
            });
        },
        patience);
}

}  // namespace test_support

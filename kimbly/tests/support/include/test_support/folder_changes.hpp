#pragma once
// Waits that react the moment a folder changes (an entry made, moved or
// removed in it, a file in it written), for a test that must act at a
// moment another process passes quickly: the moment a folder appears, a
// line is written, the first of many entries is removed. A poll looks
// again only after a pause, by which a quick process may be long past that
// moment.
#include <chrono>
#include <filesystem>
#include <functional>
#include <set>

#include <kimbly/platform/core/owned_fd.hpp>

#include "test_support/waits.hpp"

namespace test_support {

class FolderChanges {
public:
    // Watches `folder`, which must be there, from now on. Throws
    // std::system_error when it cannot be watched.
    explicit FolderChanges(const std::filesystem::path& folder);

    // Asks `done` at once and again after each change in the folder until
    // it holds; false when it did not within `patience`. Whatever changed
    // since the watch began is seen: a change between two asks wakes the
    // next wait at once.
    bool wait_until(const std::function<bool()>& done, std::chrono::milliseconds patience = PATIENCE) const;

    // Waits until an entry the folder held when the watch began is gone;
    // false when none went within `patience`.
    bool wait_for_a_removal(std::chrono::milliseconds patience = PATIENCE) const;

private:
    std::filesystem::path folder_;
    std::set<std::filesystem::path> held_;  // its entries' names when the watch began
    kimbly::platform::OwnedFd watch_;
};

}  // namespace test_support

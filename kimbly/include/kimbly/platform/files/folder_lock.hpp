#pragma once
// The lock of a folder that runs of this program writing into it take in
// turn, so that no two of them, whoever starts them, write there at once:
// an flock of the folder itself, which the system lets go however its
// holder ends, SIGKILL included.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>

#include "kimbly/platform/access/user.hpp"
#include "kimbly/platform/core/owned_fd.hpp"

namespace kimbly::platform {

// Who holds a lock, as far as the system tells: a process of another user
// may hide even that.
struct LockHolder {
    std::optional<std::int64_t> process;
    std::optional<UserId> user;
};

class FolderLock {
public:
    // Holds nothing.
    FolderLock() = default;
    // Takes the lock of the folder `folder` is open on, named `shown` in
    // errors, waiting while another holds it: `waiting` is told once who
    // does, before the wait. Throws Error of Lock where the file system
    // keeps no such locks (a network mount without a lock service).
    static FolderLock take(const OwnedFd& folder, const std::filesystem::path& shown,
                           const std::function<void(const LockHolder&)>& waiting);
    // Lets it go.
    ~FolderLock();
    FolderLock(FolderLock&& other) noexcept = default;
    FolderLock& operator=(FolderLock&& other) noexcept;

    bool held() const { return fd_.valid(); }

private:
    explicit FolderLock(OwnedFd fd) : fd_(std::move(fd)) {}

    // A copy of the folder's descriptor, which the lock goes with.
    OwnedFd fd_;
};

}  // namespace kimbly::platform

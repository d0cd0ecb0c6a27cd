#pragma once
// The lock of a folder that runs of this program writing into it take in
// turn, so that no two of them, whoever starts them, write there at once.
// It is an flock of a lock file the run keeps in the folder while it holds
// the lock:
// - opened for writing, since on a network file system an exclusive flock
//   is a lock of a file open for writing;
// - open to nobody but those who may change the folder, so that someone
//   who may only read the folder can neither hold its lock nor make a run
//   wait;
// - removed by its holder before it lets go, and at a stop by SIGINT,
//   SIGTERM or SIGHUP. The system lets the lock go however its holder
//   ends, SIGKILL included; the file such a run leaves is taken up by the
//   next run, and removed by it.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "kimbly/platform/access/user.hpp"
#include "kimbly/platform/core/file_identity.hpp"
#include "kimbly/platform/core/owned_fd.hpp"

namespace kimbly::platform {

// The lock file's name in a folder a run writes. The walks of a tree pass a
// regular file of this name over: it is a run's, never one of the files
// the tree holds, and judged as nobody's.
inline constexpr std::string_view FOLDER_LOCK_NAME = ".velmora.lock";

// Who holds a lock, as far as the system tells: a process of another user
// may hide even that, and one on another machine sharing the file system
// is not told at all.
struct LockHolder {
    std::optional<std::int64_t> process;
    std::optional<UserId> user;
};

// Told, before a wait for the lock of the folder named `folder`, who holds
// it.
using LockWaiting = std::function<void(const std::filesystem::path& folder, const LockHolder& holder)>;

class FolderLock {
public:
    enum class Taking {
        Make,    // the lock file is made where there is none
        TakeUp,  // only one another run keeps, or left, is taken
    };

    // Holds nothing.
    FolderLock();
    // Takes the lock of the folder `folder` is open on (O_PATH will do),
    // named `shown`, waiting while another run holds it: `waiting` is told
    // first. After a wait it takes the lock file found then, since its
    // holder removed the one it waited for.
    //
    // Holds nothing where the user may add no entry to the folder (its
    // permissions, a flag, a read-only disk), since a run of the user's
    // writes no new entry there; where everyone may write the folder, since
    // anyone could then hold its lock and every run there with it; and
    // with TakeUp where no lock file is there. Throws Error of Lock where
    // the file system keeps no locks, or where the lock file there is
    // closed to the user (another user's, from before the folder was shared
    // with them), and Error of Open where something other than a regular
    // file takes its name.
    static FolderLock take(const OwnedFd& folder, const std::filesystem::path& shown, const LockWaiting& waiting,
                           Taking taking = Taking::Make);

    // Whether another run holds the lock of the folder `folder` is open on
    // (O_PATH will do), as far as the user can tell: never waits, and false
    // where the lock file is missing, closed to the user or let go, or the
    // folder is one that takes no lock.
    static bool held_elsewhere(const OwnedFd& folder);

    // Removes the lock file, then lets the lock go.
    ~FolderLock();
    FolderLock(FolderLock&& other) noexcept;
    FolderLock& operator=(FolderLock&& other) noexcept;

    bool held() const { return held_ != nullptr; }
    // The folder it locks; only when held.
    const FileIdentity& folder() const;
    // Removes the lock file while the lock is still held: the folder is to
    // be removed next, and a run that waited for the lock finds no file
    // left to take. Nothing after the first call.
    void remove_file() noexcept;

private:
    struct Held;
    explicit FolderLock(std::unique_ptr<Held> held);

    std::unique_ptr<Held> held_;
};

}  // namespace kimbly::platform

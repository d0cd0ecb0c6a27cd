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
#include <string>
#include <string_view>

#include "kimbly/platform/access/user.hpp"
#include "kimbly/platform/core/file_identity.hpp"
#include "kimbly/platform/core/owned_fd.hpp"

namespace kimbly::platform {

// The lock file's name in a folder a run writes, the runs' own: the walks
// of a tree pass over a lock file at this name (an empty regular file whose
// owner may change the folder, as runs keep and leave) as nobody's, and take
// anything else there for an entry like any other.
inline constexpr std::string_view FOLDER_LOCK_NAME = ".velmora.lock";

// Who holds a lock, as far as the system tells: a process of another user
// may hide even that, and one on another machine sharing the file system
// is not told at all.
struct LockHolder {
    std::optional<std::int64_t> process;
    std::optional<UserId> user;
};

// "process 4242, run by bob (uid 1002)": the holder as far as the system
// tells, or "another run" where it tells nothing.
std::string holder_words(const LockHolder& holder);

// Told, before a wait for the lock of the folder named `folder`, who holds
// it.
using LockWaiting = std::function<void(const std::filesystem::path& folder, const LockHolder& holder)>;

class FolderLock {
public:
    enum class Taking {
        Make,    // the lock file is made where there is none
        TakeUp,  // only one another run keeps, or left, is taken
    };
    // Why a folder holds no lock of the user's runs at all.
    enum class NoLock {
        OpenToEveryone,  // anyone could hold it
        AddsNothing,     // the user may add no entry there: no lock file of theirs
    };

    // Holds nothing.
    FolderLock();
    // Takes the lock of the folder `folder` is open on (O_PATH will do),
    // named `shown`, waiting while another run holds it: `waiting` is told
    // first. After a wait it takes the lock file found then, since its
    // holder removed the one it waited for.
    //
    // Holds nothing where everyone may write the folder, since anyone could
    // then hold its lock and every run there with it; where the user may add
    // no entry to the folder (its permissions, a flag, a read-only disk),
    // except a lock file another run keeps or left, since a run of the
    // user's writes no new entry there; and with TakeUp where no lock file is
    // there. Throws Error of Lock where the file system keeps no locks, where
    // the lock file there is closed to the user (another user's, from before
    // the folder was shared with them), and where something that is no lock
    // file has its name.
    static FolderLock take(const OwnedFd& folder, const std::filesystem::path& shown, const LockWaiting& waiting,
                           Taking taking = Taking::Make);

    // The run that holds the lock of the folder `folder` (O_PATH will do)
    // and could write the way down to `below`, a folder inside it (O_PATH
    // will do): one whose lock file's owner, and its holder where the
    // system tells who that is, may move or replace what leads there. In a
    // sticky folder a member may change only their own entries, so their
    // lock there guards nothing of another's. None where no such run holds
    // it, as far as the user can tell; never waits.
    static std::optional<LockHolder> held_above(const OwnedFd& folder, const OwnedFd& below);
    // Waits, where held_above() tells of such a run, until it lets the lock
    // go, `waiting` told first; takes nothing. Whether it waited.
    static bool wait_above(const OwnedFd& folder, const OwnedFd& below, const std::filesystem::path& shown,
                           const LockWaiting& waiting);

    // Removes the lock file, then lets the lock go.
    ~FolderLock();
    FolderLock(FolderLock&& other) noexcept;
    FolderLock& operator=(FolderLock&& other) noexcept;

    bool held() const { return held_ != nullptr; }
    // Why take() held nothing, where the folder keeps no lock of the
    // user's runs; none otherwise.
    std::optional<NoLock> no_lock() const { return no_lock_; }
    // The folder it locks; only when held.
    const FileIdentity& folder() const;
    // Removes the lock file while the lock is still held: the folder is to
    // be removed next, and a run that waited for the lock finds no file
    // left to take. Nothing after the first call.
    void remove_file() noexcept;

private:
    struct Held;
    explicit FolderLock(std::unique_ptr<Held> held);
    explicit FolderLock(NoLock why);

    std::unique_ptr<Held> held_;
    std::optional<NoLock> no_lock_;
};

}  // namespace kimbly::platform

// Runs that write into one folder take turns: a second taker of its lock
// waits, told who holds it, and goes on once the holder lets it go,
// however the holder ends.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>

#include "kimbly/platform/core/owned_fd.hpp"
#include "kimbly/platform/files/folder_lock.hpp"
#include "test_support/scratch_folder.hpp"

namespace {

using kimbly::platform::FolderLock;
using kimbly::platform::LockHolder;
using kimbly::platform::OwnedFd;

TEST(FolderLockTest, ASecondTakerWaitsToldWhoHoldsItUntilTheHolderEnds) {
    const test_support::ScratchFolder scratch{"folder_lock_"};
    const OwnedFd folder(::open(scratch.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    ASSERT_TRUE(folder.valid());
    enum class End { Exit, Kill };
    for (const End end : {End::Exit, End::Kill}) {
        SCOPED_TRACE(end == End::Exit ? "the holder exits" : "the holder is killed");
        int taken[2];
        int go[2];
        ASSERT_EQ(::pipe2(taken, O_CLOEXEC), 0);
        ASSERT_EQ(::pipe2(go, O_CLOEXEC), 0);
        const pid_t holder = ::fork();
        ASSERT_GE(holder, 0);
        if (holder == 0) {
            // Opened on its own, as another run opens it.
            const OwnedFd own(::open(scratch.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
            const FolderLock lock = FolderLock::take(own, scratch.path(), {});
            char byte = 'x';
            if (::write(taken[1], &byte, 1) != 1) ::_exit(1);
            // Holds it until told, or until killed.
            while (::read(go[0], &byte, 1) < 0) {
            }
            ::_exit(0);
        }
        ::close(taken[1]);
        ::close(go[0]);
        char byte = 0;
        ASSERT_EQ(::read(taken[0], &byte, 1), 1);
        std::optional<LockHolder> told;
        const FolderLock lock = FolderLock::take(folder, scratch.path(), [&](const LockHolder& holding) {
            told = holding;
            if (end == End::Exit) {
                EXPECT_EQ(::write(go[1], "x", 1), 1);
            } else {
                ::kill(holder, SIGKILL);
            }
        });
        EXPECT_TRUE(lock.held());
        ASSERT_TRUE(told);
        EXPECT_EQ(told->process, holder);
        EXPECT_EQ(told->user, ::geteuid());
        int status = 0;
        EXPECT_EQ(::waitpid(holder, &status, 0), holder);
        ::close(taken[0]);
        ::close(go[1]);
    }
}

// Let go, the lock is the next taker's at once.
TEST(FolderLockTest, ALockLetGoIsTakenWithoutAWait) {
    const test_support::ScratchFolder scratch{"folder_lock_"};
    const OwnedFd folder(::open(scratch.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    ASSERT_TRUE(folder.valid());
    bool waited = false;
    const auto waiting = [&](const LockHolder&) { waited = true; };
    {
        const FolderLock first = FolderLock::take(folder, scratch.path(), waiting);
        EXPECT_TRUE(first.held());
    }
    const FolderLock second = FolderLock::take(folder, scratch.path(), waiting);
    EXPECT_TRUE(second.held());
    EXPECT_FALSE(waited);
}

}  // namespace

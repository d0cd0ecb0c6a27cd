// Runs that write into one folder take turns through its lock file: a
// second taker waits, told who holds it, and goes on once the holder lets
// it go, however the holder ends; only those who may change the folder can
// open the file; and what is left of a killed holder is taken up. Every
// other taker is a process of its own that opens the folder itself, as
// another run does, and is waited for within a bound: a lock that is never
// let go fails the test instead of hanging it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>

#include <fmt/format.h>

#include "kimbly/platform/core/error.hpp"
#include "kimbly/platform/core/owned_fd.hpp"
#include "kimbly/platform/files/folder_lock.hpp"
#include "test_support/accounts.hpp"
#include "test_support/acls.hpp"
#include "test_support/private_disk.hpp"
#include "test_support/scratch_folder.hpp"
#include "test_support/waits.hpp"

namespace {

namespace fs = std::filesystem;
using kimbly::platform::FOLDER_LOCK_NAME;
using kimbly::platform::FolderLock;
using kimbly::platform::LockHolder;
using kimbly::platform::OwnedFd;

OwnedFd folder_opened_for_locking(const fs::path& folder) {
    return OwnedFd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

// Another process taking the folder's lock: it says through a pipe whom it
// waits for ("waits <process> <user>") and when it has the lock ("took",
// or "none" where it got none), then holds it until it is told to go or is
// killed. `before` runs first in it, to become another user.
class OtherTaker {
public:
    explicit OtherTaker(const fs::path& folder, std::function<void()> before = {}) {
        int told[2];
        int go[2];
        EXPECT_EQ(::pipe2(told, O_CLOEXEC), 0);
        EXPECT_EQ(::pipe2(go, O_CLOEXEC), 0);
        pid_ = ::fork();
        if (pid_ == 0) {
            // Only its own ends of its pipes: another taker's, inherited,
            // would keep that one from ever being told to go.
            for (int fd = 3; fd < 1024; ++fd) {
                if (fd != told[1] && fd != go[0]) ::close(fd);
            }
            if (before) before();
            const auto say = [&](const std::string& line) {
                if (::write(told[1], line.data(), line.size()) < 0) std::_Exit(3);
            };
            try {
                const FolderLock lock = FolderLock::take(folder_opened_for_locking(folder), folder, [&](const fs::path&, const LockHolder& holder) {
                    say("waits " + std::to_string(holder.process.value_or(-1)) + " " +
                        std::to_string(holder.user ? static_cast<long>(*holder.user) : -1L) + "\n");
                });
                say(lock.held() ? "took\n" : "none\n");
                char byte = 0;
                while (::read(go[0], &byte, 1) < 0) {
                }
            } catch (const std::exception& error) {
                say(std::string("failed ") + error.what() + "\n");
            }
            std::_Exit(0);
        }
        ::close(told[1]);
        ::close(go[0]);
        told_ = OwnedFd(told[0]);
        go_ = OwnedFd(go[1]);
    }
    ~OtherTaker() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    OtherTaker(const OtherTaker&) = delete;
    OtherTaker& operator=(const OtherTaker&) = delete;

    pid_t pid() const { return pid_; }

    // Its next line, or none when it says nothing within the bound.
    std::optional<std::string> next_line() {
        const auto deadline = std::chrono::steady_clock::now() + test_support::PATIENCE;
        while (buffer_.find('\n') == std::string::npos) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            pollfd ready{told_.get(), POLLIN, 0};
            if (left.count() <= 0 || ::poll(&ready, 1, static_cast<int>(left.count())) <= 0) return std::nullopt;
            char chunk[256];
            const ssize_t got = ::read(told_.get(), chunk, sizeof chunk);
            if (got <= 0) return std::nullopt;
            buffer_.append(chunk, static_cast<std::size_t>(got));
        }
        const std::size_t end = buffer_.find('\n');
        std::string line = buffer_.substr(0, end);
        buffer_.erase(0, end + 1);
        return line;
    }
    // Lets it end, holding the lock until then.
    void let_go() { go_.reset(); }
    // Lets it end, and waits for its end: its lock is let go by then.
    void end() {
        let_go();
        EXPECT_EQ(::waitpid(pid_, nullptr, 0), pid_);
        pid_ = -1;
    }
    // Ends it as SIGKILL would end a run.
    void kill() {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    OwnedFd told_;
    OwnedFd go_;
    std::string buffer_;
};

std::string waits_line(pid_t process, uid_t user) {
    return "waits " + std::to_string(process) + " " + std::to_string(user);
}

TEST(FolderLockTest, ASecondTakerWaitsToldWhoHoldsItUntilTheHolderEnds) {
    const test_support::ScratchFolder scratch{"folder_lock_"};
    enum class End { Exit, Kill };
    for (const End end : {End::Exit, End::Kill}) {
        SCOPED_TRACE(end == End::Exit ? "the holder exits" : "the holder is killed");
        OtherTaker holder(scratch.path());
        ASSERT_EQ(holder.next_line(), "took");
        OtherTaker second(scratch.path());
        EXPECT_EQ(second.next_line(), waits_line(holder.pid(), ::geteuid()));
        end == End::Exit ? holder.let_go() : holder.kill();
        EXPECT_EQ(second.next_line(), "took");
    }
}

// Held here, the lock keeps a process that opens the folder on its own
// waiting; let go, it is that process's at once, and no file is left.
TEST(FolderLockTest, ALockLetGoIsTheNextTakersAtOnce) {
    const test_support::ScratchFolder scratch{"folder_lock_"};
    std::optional<FolderLock> lock = FolderLock::take(folder_opened_for_locking(scratch.path()), scratch.path(), {});
    ASSERT_TRUE(lock->held());
    EXPECT_TRUE(fs::is_regular_file(scratch / std::string(FOLDER_LOCK_NAME)));
    OtherTaker waiting(scratch.path());
    EXPECT_EQ(waiting.next_line(), waits_line(::getpid(), ::geteuid()));
    lock.reset();
    EXPECT_EQ(waiting.next_line(), "took");
    waiting.end();
    OtherTaker later(scratch.path());
    EXPECT_EQ(later.next_line(), "took") << "taken without a wait";
    later.end();
    EXPECT_FALSE(fs::exists(scratch / std::string(FOLDER_LOCK_NAME)));
}

// An exclusive flock holds on a network file system only on a file open
// for writing: the lock file is held so.
TEST(FolderLockTest, TheLockFileIsHeldOpenForWriting) {
    const test_support::ScratchFolder scratch{"folder_lock_"};
    const FolderLock lock = FolderLock::take(folder_opened_for_locking(scratch.path()), scratch.path(), {});
    ASSERT_TRUE(lock.held());
    const fs::path file = scratch / std::string(FOLDER_LOCK_NAME);
    struct stat lock_file {};
    ASSERT_EQ(::stat(file.c_str(), &lock_file), 0);
    int found = 0;
    for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
        // Told by the file it is open on: one made without a name at first
        // keeps that in its link there.
        struct stat open_on {};
        if (::stat(entry.path().c_str(), &open_on) != 0 || open_on.st_dev != lock_file.st_dev ||
            open_on.st_ino != lock_file.st_ino) {
            continue;
        }
        ++found;
        std::ifstream info("/proc/self/fdinfo/" + entry.path().filename().string());
        std::string field;
        int flags = 0;
        while (info >> field) {
            if (field == "flags:") info >> std::oct >> flags;
        }
        EXPECT_EQ(flags & O_ACCMODE, O_RDWR);
    }
    EXPECT_EQ(found, 1);
}

// What a run killed while holding the lock leaves is no obstacle: the next
// taker has the lock at once, and the file goes when it lets go.
TEST(FolderLockTest, ALockFileAKilledRunLeftIsTakenUpAndGoesWithTheNextRun) {
    const test_support::ScratchFolder scratch{"folder_lock_"};
    const fs::path file = scratch / std::string(FOLDER_LOCK_NAME);
    for (const auto taking : {FolderLock::Taking::TakeUp, FolderLock::Taking::Make}) {
        {
            OtherTaker killed(scratch.path());
            ASSERT_EQ(killed.next_line(), "took");
            killed.kill();
        }
        ASSERT_TRUE(fs::exists(file));
        bool waited = false;
        {
            const FolderLock lock =
                FolderLock::take(folder_opened_for_locking(scratch.path()), scratch.path(),
                                 [&](const fs::path&, const LockHolder&) { waited = true; }, taking);
            EXPECT_TRUE(lock.held());
        }
        EXPECT_FALSE(waited);
        EXPECT_FALSE(fs::exists(file));
    }
    // Where no run keeps one, taking up makes none.
    EXPECT_FALSE(FolderLock::take(folder_opened_for_locking(scratch.path()), scratch.path(), {},
                                  FolderLock::Taking::TakeUp)
                     .held());
    EXPECT_FALSE(fs::exists(file));
}

// Only what a run could have left is a lock file: an empty regular file
// whose owner may change the folder. Anything else at its name is refused
// as the folder's lock, naming what it is, and stays as it was: a pipe
// stops nothing, and a file with data or a stranger's file is nobody's lock.
TEST(FolderLockTest, NothingButWhatARunLeavesIsTakenForTheLockFile) {
    const test_support::ScratchFolder scratch{"folder_lock_"};
    const fs::path file = scratch / std::string(FOLDER_LOCK_NAME);
    const auto empty_file = [&] { std::ofstream(file).flush(); };
    struct Case {
        std::string what;
        std::function<void()> plant;
    };
    const Case cases[] = {
        {"a symbolic link", [&] { fs::create_symlink(scratch / "elsewhere", file); }},
        {"a pipe", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0666), 0); }},
        {"a folder", [&] { fs::create_directory(file); }},
        {"a file that holds data", [&] { std::ofstream(file) << "notes"; }},
        {"a file of nobody (uid 65534), who may not change the folder",
         [&] {
             empty_file();
             ASSERT_EQ(::chown(file.c_str(), 65534, 65534), 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.what.find("nobody") != std::string::npos && ::geteuid() != 0) continue;
        c.plant();
        struct stat before {};
        ASSERT_EQ(::lstat(file.c_str(), &before), 0);
        for (const auto taking : {FolderLock::Taking::Make, FolderLock::Taking::TakeUp}) {
            try {
                (void)FolderLock::take(folder_opened_for_locking(scratch.path()), scratch.path(), {}, taking);
                ADD_FAILURE() << "taken over what was planted at its name";
            } catch (const kimbly::platform::Error& error) {
                EXPECT_EQ(error.operation(), kimbly::platform::Operation::Lock);
                EXPECT_EQ(error.path(), scratch.path());
                EXPECT_EQ(error.cause(), "\"" + file.string() + "\" is " + c.what + ", not a lock file a run keeps");
            }
        }
        struct stat after {};
        ASSERT_EQ(::lstat(file.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_size, before.st_size);
        fs::remove_all(file);
    }
}

// Who may open the lock file of a folder: whoever may change the folder,
// by its bits or an ACL, its owner too where another user made the file,
// and nobody else, so that a reader of the folder cannot hold its runs; a
// default ACL, which gives what is made there to those it names, gives
// them nothing of the lock file. A folder everyone may write takes no lock:
// anyone could hold it.
TEST(FolderLockTest, OnlyThoseWhoMayChangeTheFolderMayOpenItsLockFile) {
    if (auto why = test_support::why_no_team_accounts()) GTEST_SKIP() << *why;
    const test_support::ScratchFolder scratch{"folder_lock_"};
    if (auto why = test_support::why_no_setfacl(scratch.path())) GTEST_SKIP() << *why;
    ASSERT_EQ(::chmod(scratch.path().c_str(), 0755), 0);
    const test_support::TeamAccounts team(true);
    const auto& alice = team.first();
    const auto& bob = team.second();
    const auto& carol = team.third();
    struct Case {
        std::string name;
        uid_t owner;
        gid_t group;
        mode_t mode;
        std::string acl;  // given with setfacl -m, or none
        // Who may open the lock file made there, by root or by `maker`:
        // alice, bob and carol (all three in the team), and nobody, who is
        // not.
        bool alice, bob, carol, nobody;
        const test_support::Account* maker = nullptr;
    };
    const Case cases[] = {
        {"alice's 0755 folder", alice.uid, alice.own_group, 0755, {}, true, false, false, false},
        {"alice's team folder, 2775", alice.uid, team.team(), 02775, {}, true, true, true, false},
        {"the team's 2755 folder, which the team may only read", alice.uid, team.team(), 02755, {}, true, false,
         false, false},
        {"alice's folder bob may write through an ACL, carol only read", alice.uid, alice.own_group, 0755,
         "u:" + bob.name + ":rwx,u:" + carol.name + ":r-x", true, true, false, false},
        {"root's folder the team may write through an ACL", 0, 0, 0755, "g:" + team.team_name() + ":rwx", true,
         true, true, false},
        {"alice's own 0775 folder whose default ACL gives nobody's group write", alice.uid, alice.own_group, 0775,
         "d:g:65534:rwx", true, false, false, false, &alice},
        {"alice's team folder whose default ACL gives nobody write", alice.uid, team.team(), 02775, "d:u:65534:rwx",
         true, true, true, false, &alice},
    };
    for (const mode_t open_to_all : {0777, 01777, 01733}) {
        const fs::path folder = scratch / fmt::format("open{:o}", open_to_all);
        fs::create_directory(folder);
        ASSERT_EQ(::chmod(folder.c_str(), open_to_all), 0);
        EXPECT_FALSE(FolderLock::take(folder_opened_for_locking(folder), folder, {}).held()) << folder;
        EXPECT_FALSE(fs::exists(folder / std::string(FOLDER_LOCK_NAME)));
    }
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = scratch / ("case" + std::to_string(++number));
        fs::create_directory(folder);
        ASSERT_EQ(::chown(folder.c_str(), c.owner, c.group), 0);
        ASSERT_EQ(::chmod(folder.c_str(), c.mode), 0);
        if (!c.acl.empty()) test_support::setfacl(folder, c.acl);
        std::optional<FolderLock> lock;
        std::optional<OtherTaker> taker;
        if (c.maker) {
            taker.emplace(folder, [&] { test_support::become(*c.maker, team.team()); });
            ASSERT_EQ(taker->next_line(), "took");
        } else {
            lock = FolderLock::take(folder_opened_for_locking(folder), folder, {});
            ASSERT_TRUE(lock->held());
        }
        const fs::path file = folder / std::string(FOLDER_LOCK_NAME);
        const auto check_who_may_open = [&] {
            for (const auto& [account, may] :
                 {std::pair{&alice, c.alice}, {&bob, c.bob}, {&carol, c.carol}, {nullptr, c.nobody}}) {
                SCOPED_TRACE(account ? account->name : "nobody");
                const pid_t child = ::fork();
                ASSERT_GE(child, 0);
                if (child == 0) {
                    account ? test_support::become(*account, team.team()) : test_support::become_nobody();
                    const int read_only = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
                    const int writing = ::open(file.c_str(), O_RDWR | O_CLOEXEC);
                    // Opened at all, it could be held: a shared flock of a reader holds off an exclusive one.
                    std::_Exit(writing >= 0 ? 0 : read_only >= 0 ? 2 : 1);
                }
                int status = 0;
                ASSERT_EQ(::waitpid(child, &status, 0), child);
                EXPECT_EQ(WEXITSTATUS(status), may ? 0 : 1);
            }
        };
        check_who_may_open();
        if (!taker) continue;
        // Killed, its maker leaves it as it was, for the next run of the
        // folder's changers to take up at once.
        taker->kill();
        {
            SCOPED_TRACE("left by a killed run");
            check_who_may_open();
        }
        OtherTaker next(folder, [&] { test_support::become(*c.maker, team.team()); });
        EXPECT_EQ(next.next_line(), "took");
    }
}

}  // namespace

// Runs that write one folder take turns through a lock that only those who
// may change the folder can hold: a stranger who may only read it holds no
// run back, and two runs making one new folder end with one whole package,
// of the run that said "Success" last, however their steps interleave; a
// run holds the lock of no folder it no longer writes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <kimbly/platform/access/user.hpp>
#include <kimbly/platform/core/owned_fd.hpp>
#include <kimbly/platform/files/folder_lock.hpp>
#include <test_support/folder_changes.hpp>
#include <test_support/process_hold.hpp>
#include <test_support/waits.hpp>

#include "program_process.hpp"
#include "team_members.hpp"
#include "test_support/private_disk.hpp"

namespace {

using namespace velmora_test;
using kimbly::platform::FolderLock;
using kimbly::platform::OwnedFd;
using test_support::Account;

OwnedFd opened(const fs::path& folder) { return OwnedFd(::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC)); }

FolderLock locked(const fs::path& folder) { return FolderLock::take(opened(folder), folder, {}); }

class RunLock : public ProgramTest {
protected:
    // Starts the program from a folder of its own, `name`, with a home of
    // the test's own; its output lands there.
    Process start(const std::string& name, std::vector<std::string> args, std::vector<std::string> launcher = {},
                  const fs::path& program = EXE) const {
        const fs::path cwd = path(name);
        fs::create_directories(cwd);
        fs::permissions(cwd, fs::perms(0777));
        args.insert(args.begin(), "--client-gen");
        return Process(cwd, std::move(args), {"HOME=" + path("home").string()}, std::nullopt, std::move(launcher),
                       program);
    }
    std::string err_of(const std::string& name) const { return read_file(path(name) / "stderr.txt"); }

    // The whole package a run of `language` makes in a folder of its own.
    std::set<fs::path> package_of(const std::string& language) {
        const fs::path reference = path("reference-" + language);
        const Outcome made = start("reference-run-" + language, {reference.string(), "--client-gen-language", language})
                                 .wait();
        EXPECT_EQ(made.status, 0) << made.err;
        return paths_below(reference);
    }
};

// A stranger who may only read alice's package holds shared locks on it, on
// the folder that holds it and on every entry of them they can open: none
// of them is the lock runs take, and her runs never wait for the stranger.
TEST_F(RunLock, AStrangerWhoMayOnlyReadHoldsNoRunBack) {
    if (auto why = test_support::why_no_team_accounts()) GTEST_SKIP() << *why;
    const test_support::ProgramCopy copy{EXE};
    if (auto why = copy.why_unreachable()) GTEST_SKIP() << *why;
    const test_support::TeamAccounts team;
    const Account& alice = team.first();
    const std::vector<std::string> as_alice = launcher_of(alice, team.team());
    const fs::path holder = path("alice");
    const fs::path target = holder / "pkg";
    fs::create_directory(holder);
    fs::create_directory(path("home"));
    ASSERT_EQ(::chown(holder.c_str(), alice.uid, alice.own_group), 0);
    ASSERT_EQ(::chown(path("home").c_str(), alice.uid, alice.own_group), 0);
    const std::vector<std::string> python{target.string(), "--client-gen-language", "Python"};
    ASSERT_EQ(start("first", python, as_alice, copy.path()).wait().status, 0) << err_of("first");
    const auto whole = paths_below(target);

    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t stranger = ::fork();
    ASSERT_GE(stranger, 0);
    if (stranger == 0) {
        ::close(ready[0]);
        test_support::become_nobody();
        std::vector<int> held;
        const auto hold = [&](const fs::path& entry) {
            const int fd = ::open(entry.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0 && ::flock(fd, LOCK_SH | LOCK_NB) == 0) held.push_back(fd);
        };
        hold(holder);
        for (const auto& entry : fs::recursive_directory_iterator(holder)) hold(entry.path());
        (void)!::write(ready[1], held.size() > 2 ? "y" : "n", 1);
        ::pause();
        std::_Exit(0);
    }
    ::close(ready[1]);
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);
    EXPECT_EQ(byte, 'y') << "the stranger could hold nothing";

    for (const bool kept : {false, true}) {
        SCOPED_TRACE(kept ? "--client-gen-preserve-files" : "clean");
        std::vector<std::string> args = python;
        if (kept) args.push_back("--client-gen-preserve-files");
        const Outcome outcome = start("again", args, as_alice, copy.path()).wait_at_most(std::chrono::seconds(120));
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        EXPECT_EQ(outcome.err.find("Waiting"), std::string::npos) << outcome.err;
        EXPECT_EQ(paths_below(target), whole);
    }
    // Two of her runs at once take turns with each other alone.
    Process go_run = start("go", {target.string(), "--client-gen-language", "Go"}, as_alice, copy.path());
    Process python_run = start("python", python, as_alice, copy.path());
    const Outcome go = go_run.wait_at_most(std::chrono::seconds(120));
    const Outcome python_outcome = python_run.wait_at_most(std::chrono::seconds(120));
    ::kill(stranger, SIGKILL);
    ::waitpid(stranger, nullptr, 0);
    EXPECT_EQ(go.status, 0) << go.err;
    EXPECT_EQ(python_outcome.status, 0) << python_outcome.err;
    const auto ended = paths_below(target);
    EXPECT_TRUE(ended == whole || ended == package_of("Go")) << "a mix of the two packages, or neither";
}

// Two runs making one new folder: the first is held still the moment the
// folder is there, before or after it locked it, or found done already on
// a quick machine, and the second, on the folder it then finds, goes first
// or waits. Whatever the order, both say "Success", neither advises
// removing what the other made, and the folder holds the whole package of
// the run that ended last. Each round says which order it saw.
TEST_F(RunLock, TwoRunsMakingOneNewFolderTakeTurns) {
    const auto python = package_of("Python");
    const auto go = package_of("Go");
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const fs::path target = path(fmt::format("new{}/pkg", round));
        fs::create_directories(target.parent_path());
        const test_support::FolderChanges changes(target.parent_path());
        const std::string maker_name = fmt::format("maker{}", round);
        Process maker = start(maker_name, {target.string(), "--client-gen-language", "Python"});
        test_support::ProcessHold maker_hold(maker.pid());
        ASSERT_TRUE(changes.wait_until([&] { return fs::exists(target); }));
        ASSERT_TRUE(maker_hold.hold() || maker_hold.ended()) << "it neither stood still nor ended";
        // It says "Success" before it lets its lock go: a maker that said so
        // has nothing left to write, held or ended.
        const bool maker_done = contains(err_of(maker_name), "Success");
        const std::string second_name = fmt::format("second{}", round);
        Process second = start(second_name, {target.string(), "--client-gen-language", "Go"});
        bool waited = false;
        ASSERT_TRUE(test_support::poll_until([&] {
            waited = contains(err_of(second_name), "Waiting for process " + std::to_string(maker.pid()));
            return waited || contains(err_of(second_name), "Success");
        }));
        maker_hold.let_go();
        const Outcome first = maker.wait();
        const Outcome then = second.wait();
        for (const Outcome* outcome : {&first, &then}) {
            EXPECT_TRUE(succeeded(*outcome));
            EXPECT_EQ(outcome->err.find("remove"), std::string::npos) << outcome->err;
        }
        // The second ended last unless it went first while the maker was held.
        const bool second_last = waited || maker_done;
        const std::string order = waited       ? "the second waited"
                                  : maker_done ? "the maker was done"
                                               : "the second went first";
        std::cout << "round " << round << ": " << order << "\n";
        EXPECT_EQ(paths_below(target), second_last ? go : python) << order;
    }
}

// A preserve run on a link waits for the folder it leads to; the link is
// pointed elsewhere meanwhile. Once the first folder is let go, the run
// follows the link again and waits for the second, holding nothing of the
// first, which it no longer writes: a run there goes on at once.
TEST_F(RunLock, ALinkPointedElsewhereDuringAWaitHoldsNothingWhereItLedBefore) {
    const fs::path before = path("before");
    const fs::path after = path("after");
    const fs::path link = path("pkg");
    fs::create_directories(before);
    fs::create_directories(after);
    fs::create_directory_symlink(before, link);
    FolderLock before_lock = locked(before);
    FolderLock after_lock = locked(after);
    ASSERT_TRUE(before_lock.held() && after_lock.held());
    const std::string waiting = "Waiting for process " + std::to_string(::getpid());
    const auto waits = [&] {
        const std::string err = err_of("run");
        std::size_t count = 0;
        for (auto at = err.find(waiting); at != std::string::npos; at = err.find(waiting, at + 1)) ++count;
        return count;
    };
    Process run = start("run", {link.string(), "--client-gen-language", "Python", "--client-gen-preserve-files"});
    ASSERT_TRUE(test_support::poll_until([&] { return waits() == 1; })) << err_of("run");
    fs::remove(link);
    fs::create_directory_symlink(after, link);
    before_lock = {};
    ASSERT_TRUE(test_support::poll_until([&] { return waits() == 2; })) << err_of("run");
    // Its lock there would keep a lock file there.
    EXPECT_FALSE(fs::exists(before / ".velmora.lock"));
    after_lock = {};
    const Outcome outcome = run.wait_at_most(std::chrono::seconds(120));
    EXPECT_TRUE(succeeded(outcome)) << outcome.err;
    EXPECT_TRUE(fs::is_empty(before));
    EXPECT_TRUE(fs::exists(after / "main.py"));
}

}  // namespace

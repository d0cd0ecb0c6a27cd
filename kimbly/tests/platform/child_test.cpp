// How children start, what they are given, and how they and whatever they
// started end.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/group_watch.hpp"
#include "kimbly/platform/child.hpp"
#include "kimbly/platform/signals.hpp"
#include "test_support/files.hpp"
#include "test_support/log_capture.hpp"
#include "test_support/processes.hpp"

namespace {

namespace fs = std::filesystem;
using kimbly::platform::Child;
using kimbly::platform::Command;
using test_support::read_file;

Command shell(std::string script, std::optional<fs::path> working_dir = std::nullopt) {
    return Command{"sh", {"-c", std::move(script)}, std::move(working_dir)};
}

TEST(Child, RunsInItsWorkingDirectoryWithPipedInputOrCapturedOutput) {
    const fs::path dir = fs::temp_directory_path() / ("kimbly_child_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    Child child(shell("pwd > where; cat > input", dir), Child::Stdin::Piped);
    child.write_stdin_and_close("two\nlines");
    EXPECT_TRUE(child.wait().success());
    EXPECT_EQ(read_file(dir / "where"), fs::canonical(dir).string() + "\n");
    EXPECT_EQ(read_file(dir / "input"), "two\nlines");

    // A tool's answer, without its chatter.
    Child answering(shell("echo answer; echo chatter >&2; exit 3"), Child::CapturedOutput{});
    EXPECT_EQ(answering.read_output(), "answer\n");
    EXPECT_EQ(answering.wait().text(), "exit code: 3");
    fs::remove_all(dir);
}

// The signals that /proc/<pid>/status lists on the line `field` ("SigIgn",
// "SigBlk") as "SigIgn 13 25": those the program can name, that is, less
// the few the C library keeps for itself (and ignores in a new child).
std::string signals_listed(const std::string& status, const std::string& field) {
    const std::size_t at = status.find("\n" + field + ":\t");
    if (at == std::string::npos) return "no " + field;
    const unsigned long long bits = std::stoull(status.substr(at + field.size() + 3, 16), nullptr, 16);
    sigset_t nameable;
    sigfillset(&nameable);
    std::string listed = field;
    for (int signal = 1; signal <= 64; ++signal) {
        if ((bits >> (signal - 1) & 1) != 0 && sigismember(&nameable, signal) == 1) {
            // Two appends: optimised, GCC 12 takes `" " + text` for an
            // overlapping copy (-Wrestrict).
            listed += ' ';
            listed += std::to_string(signal);
        }
    }
    return listed;
}

// The program ignores SIGPIPE and SIGXFSZ, and a thread may block signals
// while it starts a child; a tool or client that inherited that would not
// end on a closed pipe or a full limit as it does from a shell.
TEST(Child, StartsWithEverySignalsDefaultActionAndNoneBlocked) {
    const auto start_as_the_program = [] {
        kimbly::platform::set_up_signals();
        sigset_t blocked;
        sigemptyset(&blocked);
        sigaddset(&blocked, SIGUSR1);
        ASSERT_EQ(::pthread_sigmask(SIG_BLOCK, &blocked, nullptr), 0);
        const std::string own = read_file("/proc/self/status");
        ASSERT_EQ(signals_listed(own, "SigIgn"), "SigIgn 13 25");
        ASSERT_EQ(signals_listed(own, "SigBlk"), "SigBlk 10");
        Child child(Command{"cat", {"/proc/self/status"}, std::nullopt}, Child::CapturedOutput{});
        const std::string childs = child.read_output();
        EXPECT_EQ(signals_listed(childs, "SigIgn"), "SigIgn");
        EXPECT_EQ(signals_listed(childs, "SigBlk"), "SigBlk");
        EXPECT_TRUE(child.wait().success());
    };
    IN_CHILD_WITH_LOG(kimbly::logger::LevelFilter::Off, start_as_the_program);
}

TEST(Child, ADroppedChildIsEndedAndKillMayComeFromAnotherThread) {
    auto started = std::chrono::steady_clock::now();
    {
        Child child(Command{"sleep", {"30"}, std::nullopt});
    }
    Child child(Command{"sleep", {"30"}, std::nullopt});
    std::thread killer([&] { child.kill(); });
    EXPECT_EQ(child.wait().text(), "signal: 9");
    killer.join();
    EXPECT_FALSE(child.kill());  // after the wait: nothing left to end
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
}

// Once its watch is reaped, a group's id is free for anybody's group; -1,
// the id a dismissed watch reports, would signal every process there is.
TEST(GroupWatch, ADismissedWatchSignalsNobody) {
    kimbly::platform::GroupWatch watch;
    const pid_t group = watch.group();
    ASSERT_GT(group, 0);
    watch.dismiss();
    EXPECT_EQ(watch.group(), -1);
    EXPECT_FALSE(watch.kill_group());
    watch.dismiss();  // twice is nothing
}

// Whether this process has no child left, running or unreaped: the watch
// on a group goes with the group.
bool no_child_left() {
    siginfo_t info{};
    return ::waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) < 0 && errno == ECHILD;
}

// Whatever way the child ends, what it started in its group ends with it:
// an interpreter's children, what a build tool runs, a job it left behind,
// also when the program that started it is killed.
TEST(Child, WhatTheChildStartedEndsWithIt) {
    const fs::path dir = fs::temp_directory_path() / ("kimbly_child_group_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    struct Case {
        std::string name;
        std::string then;  // what the shell does after starting its job
        void (*end)(Child&);
    };
    const Case cases[] = {
        {"killed", "wait", [](Child& child) { EXPECT_TRUE(child.kill()); }},
        {"dropped", "wait", [](Child&) {}},
        {"ends leaving its job", "exit 0", [](Child& child) { EXPECT_TRUE(child.wait().success()); }},
        // A SIGKILL leaves no handler and no destructor to end the group.
        {"its program is killed", "wait", [](Child&) { ::raise(SIGKILL); }},
        // No handler is needed for the signals that end a program either.
        {"its program is terminated", "wait", [](Child&) { ::raise(SIGTERM); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path pid_file = dir / c.name;
        const Command started = shell(test_support::start_job(pid_file) + "; " + c.then);
        // The child's program is a process of its own, so that it may die;
        // when it lives on, nothing it started may be left.
        const pid_t program = ::fork();
        if (program == 0) {
            std::signal(SIGTERM, SIG_DFL);
            {
                Child child(started);
                if (test_support::pid_written_to(pid_file) > 0) c.end(child);
            }
            std::_Exit(no_child_left() ? 0 : 1);
        }
        ASSERT_GT(program, 0);
        const pid_t job = test_support::pid_written_to(pid_file);
        ASSERT_GT(job, 0);
        int status = 0;
        ASSERT_EQ(::waitpid(program, &status, 0), program);
        EXPECT_TRUE(WIFSIGNALED(status) || WEXITSTATUS(status) == 0) << "a watch was left behind";
        EXPECT_TRUE(test_support::ends_soon(job, std::chrono::seconds(1)));
    }
    fs::remove_all(dir);
}

}  // namespace

// What a child's watch does beyond the child: what happens when it is
// killed itself, the command it runs once the child's run has ended, its
// forks, and what it needs to hear the child end.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "kimbly/platform/core/error.hpp"
#include "kimbly/platform/processes/child.hpp"
#include "kimbly/shell_quote.hpp"
#include "test_support/files.hpp"
#include "test_support/log_capture.hpp"
#include "test_support/processes.hpp"
#include "test_support/scratch_folder.hpp"
#include "test_support/unwatched_child.hpp"
#include "test_support/waits.hpp"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using kimbly::platform::Child;
using kimbly::platform::Command;
using test_support::is_gone;
using test_support::is_running;
using test_support::no_child_left;
using test_support::parent_of;
using test_support::UnwatchedChild;

Command sh_command(std::string script) { return Command{"sh", {"-c", std::move(script)}}; }

// When `pid` started, in clock ticks since boot, as the system tells it.
unsigned long long start_ticks(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    // The state is the third field, the start the 22nd; the name before
    // them is in parentheses.
    std::istringstream fields(line.substr(line.rfind(')') + 1));
    std::string skipped;
    for (int field = 3; field < 22; ++field) fields >> skipped;
    unsigned long long ticks = 0;
    fields >> ticks;
    return ticks;
}

// The clock of start times, now.
unsigned long long ticks_now() {
    timespec now{};
    ::clock_gettime(CLOCK_BOOTTIME, &now);
    using Ticks = unsigned long long;
    const Ticks tick_ns = 1'000'000'000ULL / static_cast<Ticks>(::sysconf(_SC_CLK_TCK));
    return (static_cast<Ticks>(now.tv_sec) * 1'000'000'000ULL + static_cast<Ticks>(now.tv_nsec)) / tick_ns;
}

// A watch may be killed itself (by a user who took it for a stray copy of
// the program, or to free memory): the child dies with it, and what the
// child started, in its group, in a session of its own, or already orphaned
// and taken in by the watch, is ended by the program, which says what
// happened when it waits. Nothing of the child's is left running, nor a
// zombie of the program's. What the program had before its first child (a
// job in a group of its own, as the shell that became the program leaves
// it), and what came to it from there since, started before the watch,
// runs on untouched.
TEST(ChildWatch, AKilledWatchLeavesNothingRunningAndTheWaitSaysWhy) {
    const test_support::ScratchFolder dir("kimbly_lost_watch_");
    struct Case {
        std::string name;
        std::string started;  // shell commands that start a job
        std::string then;
    };
    const fs::path pid_file = dir / "job.pid";
    const fs::path orphan_file = dir / "orphan.pid";
    const Case cases[] = {
        {"a job in its group", test_support::start_job(pid_file), "wait"},
        {"a job in a session of its own", test_support::start_detached_job(pid_file), "wait"},
        // Its parent gone, the watch has taken it in.
        {"an orphan the watch took in", "sh -c " + kimbly::shell_quoted(test_support::start_detached_job(pid_file)),
         "exec sleep 30"},
    };
    for (const auto& c : cases) {
        for (const bool waited : {true, false}) {
            SCOPED_TRACE(c.name + (waited ? ", waited for" : ", dropped"));
            fs::remove(pid_file);
            fs::remove(orphan_file);
            const auto lose_the_watch = [&] {
                // Before the first child, while the program is no child
                // subreaper yet.
                UnwatchedChild inherited(Command{"sleep", {"300"}}, UnwatchedChild::Group::OwnGroup);
                UnwatchedChild orphans_parent(sh_command(test_support::start_job(orphan_file, 300s) + "; wait"),
                                              UnwatchedChild::Group::OwnGroup);
                const pid_t orphan = test_support::pid_written_to(orphan_file);
                ASSERT_GT(orphan, 0);
                // A tick later, as the system counts the starts, the watch
                // starts after it whatever it rounds.
                ASSERT_TRUE(test_support::poll_until([&] { return ticks_now() > start_ticks(orphan); }));
                pid_t child_pid = -1;
                pid_t job = -1;
                {
                    Child child(sh_command(c.started + "; " + c.then));
                    child_pid = child.pid();
                    job = test_support::pid_written_to(pid_file);
                    ASSERT_GT(job, 0);
                    // Its parent gone, it comes to the program, the child
                    // subreaper by now.
                    ASSERT_TRUE(orphans_parent.signal(SIGKILL));
                    orphans_parent.wait();
                    ASSERT_TRUE(test_support::poll_until([&] { return parent_of(orphan) == ::getpid(); }));
                    const pid_t watch = parent_of(child_pid);
                    ASSERT_GT(watch, 0);
                    ASSERT_NE(watch, ::getpid());
                    ASSERT_EQ(::kill(watch, SIGKILL), 0);
                    if (waited) {
                        try {
                            child.wait();
                            ADD_FAILURE() << "waited";
                        } catch (const kimbly::platform::Error& error) {
                            EXPECT_EQ(error.what(),
                                      std::string("Waiting for `sh` failed: its watch was killed by signal 9 "
                                                  "(SIGKILL); it and all it started were ended"));
                            EXPECT_EQ(error.operation(), kimbly::platform::Operation::Wait);
                        }
                    }
                }
                EXPECT_TRUE(is_gone(child_pid));
                EXPECT_TRUE(is_gone(job));
                EXPECT_TRUE(is_running(inherited.pid()));
                EXPECT_TRUE(is_running(orphan));
                inherited.signal(SIGKILL);
                inherited.wait();
                ::kill(orphan, SIGKILL);
                ::waitpid(orphan, nullptr, 0);
                EXPECT_TRUE(no_child_left());
            };
            IN_CHILD_WITH_LOG(kimbly::logger::LevelFilter::Off, lose_the_watch);
        }
    }
}

// The command afterwards runs once the child's run is over, whatever ended
// it, the loss of its watch too, and before the end is reported: the job
// the child left is gone by then. It has the command's environment and no
// stream of the program's.
TEST(ChildWatch, RunsTheCommandAfterwardsHoweverTheChildsRunEnded) {
    const test_support::ScratchFolder dir("kimbly_afterwards_");
    const fs::path job_file = dir / "job.pid";
    const fs::path told = dir / "afterwards";
    const std::string script = "if kill -0 $(cat '" + job_file.string() +
                               "') 2>/dev/null; then job=running; else job=gone; fi; "
                               "echo chatter; echo chatter >&2; "
                               "streams=$(readlink /proc/$$/fd/0 /proc/$$/fd/1 /proc/$$/fd/2); "
                               "printf '%s\\n%s\\n' \"$streams\" \"$job $MARK\" > '" +
                               told.string() + ".part' && mv '" + told.string() + ".part' '" + told.string() + "'";
    struct Case {
        std::string name;
        std::string then;  // what the child does after starting its job
        bool (*end)(Child&);  // whether the child ended as it should
    };
    const Case cases[] = {
        {"ended", "exit 3", [](Child& child) { return child.wait().text() == "exit code: 3"; }},
        {"killed", "wait", [](Child& child) { return child.kill() && child.wait().text() == "signal: 9"; }},
        {"terminated", "wait", [](Child& child) { return child.terminate() && child.wait().text() == "signal: 15"; }},
        {"dropped", "wait", [](Child&) { return true; }},
        // No destructor runs: the watch sees the program gone.
        {"its program killed", "wait", [](Child&) { return ::raise(SIGKILL) == 0; }},
        // The program finds the watch lost, and runs the command itself.
        {"its watch killed, then waited for", "wait",
         [](Child& child) {
             if (::kill(parent_of(child.pid()), SIGKILL) != 0) return false;
             try {
                 child.wait();
             } catch (const kimbly::platform::Error&) {
                 return true;
             }
             return false;
         }},
        {"its watch killed, then dropped", "wait",
         [](Child& child) { return ::kill(parent_of(child.pid()), SIGKILL) == 0; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(job_file);
        fs::remove(told);
        Command command = sh_command(test_support::start_job(job_file) + "; " + c.then);
        command.environment = {{"PATH=" + std::string(std::getenv("PATH")), "MARK=" + c.name}};
        command.afterwards = {"sh", "-c", script};
        // The child's program is a process of its own, so that it may die.
        const pid_t program = ::fork();
        if (program == 0) {
            bool ended_well = false;
            {
                Child child(command);
                ended_well = test_support::pid_written_to(job_file) > 0 && c.end(child);
            }
            // The end is reported, or the child dropped, once the command ran.
            std::_Exit(!ended_well ? 2 : fs::exists(told) ? 0 : 1);
        }
        ASSERT_GT(program, 0);
        int status = 0;
        ASSERT_EQ(::waitpid(program, &status, 0), program);
        if (WIFEXITED(status)) {
            EXPECT_NE(WEXITSTATUS(status), 2) << "the child did not end as asked";
            EXPECT_NE(WEXITSTATUS(status), 1) << "the end was told before the command ran";
        }
        EXPECT_TRUE(test_support::poll_until([&] { return fs::exists(told); }));
        EXPECT_EQ(test_support::read_file(told), "/dev/null\n/dev/null\n/dev/null\ngone " + c.name + "\n");
    }
}

// A fork handler of the program runs where the program forks (the watch),
// never where the watch forks: a lock it takes may be held, in the watch's
// copy of the program, by a thread that is not there.
TEST(ChildWatch, ForksWithoutTheProgramsForkHandlers) {
    const auto fork_marked = [] {
        int ends[2] = {-1, -1};
        ASSERT_EQ(::pipe2(ends, O_CLOEXEC | O_NONBLOCK), 0);
        static int marks = -1;
        marks = ends[1];
        ASSERT_EQ(::pthread_atfork([] {
            const pid_t self = ::getpid();
            [[maybe_unused]] const ssize_t written = ::write(marks, &self, sizeof self);
        }, nullptr, nullptr), 0);
        Command command = sh_command("exit 0");
        command.afterwards = {"true"};
        EXPECT_TRUE(Child(command).wait().success());
        std::vector<pid_t> forked_in;
        pid_t pid = -1;
        while (::read(ends[0], &pid, sizeof pid) == static_cast<ssize_t>(sizeof pid)) forked_in.push_back(pid);
        EXPECT_EQ(forked_in, std::vector<pid_t>{::getpid()});
    };
    IN_CHILD_WITH_LOG(kimbly::logger::LevelFilter::Off, fork_marked);
}

// A program may ignore SIGCHLD, as its launcher left it, without ever
// setting up its signals: the watch, which would inherit that and have the
// system reap the child unseen, still hears it end.
TEST(ChildWatch, HearsItsChildEndInAProgramThatIgnoresSIGCHLD) {
    const auto wait_ignoring_sigchld = [] {
        std::signal(SIGCHLD, SIG_IGN);
        // A wait that never ends fails the check instead of holding the
        // suite.
        ::alarm(60);
        EXPECT_EQ(Child(sh_command("exit 3")).wait().text(), "exit code: 3");
    };
    IN_CHILD_WITH_LOG(kimbly::logger::LevelFilter::Off, wait_ignoring_sigchld);
}

}  // namespace

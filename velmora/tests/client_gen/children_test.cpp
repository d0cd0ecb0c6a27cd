// Whatever ends the program while a build tool or a client runs, the tool
// or client ends too, with what it started, in its group or in a session of
// its own: they run in process groups of their own, which a signal to the
// program or to its terminal's group does not reach, and which a SIGKILL to
// the program leaves to their watch.
// A tool or client that fails is told of by the language, the step and the
// package as the user named it. Whatever its launcher ignored, the program
// sees its tools and clients end, and no orphan that comes to it stays a
// zombie.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstddef>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <test_support/processes.hpp>

#include "program_process.hpp"

namespace {

using namespace velmora_test;
using namespace std::chrono_literals;

class ClientGenChildren : public ProgramTest {};

// A process the program left running, ended when the test is done with it,
// and reaped should it have come to the test.
struct EndedAtLast {
    pid_t pid = -1;
    ~EndedAtLast() {
        if (pid <= 0 || ::kill(pid, SIGKILL) != 0) return;
        ::waitpid(pid, nullptr, 0);
    }
};

TEST_F(ClientGenChildren, WhateverEndsTheProgramEndsTheToolWithWhatItStarted) {
    // Stand-ins that start a job and wait for it, as a build tool waits for
    // the compiler it runs and an interpreter for what its client starts;
    // the client's helper takes a session of its own, as Python's
    // `start_new_session` gives it.
    fs::create_directories(path("bin"));
    const std::pair<const char*, std::string> tools[] = {
        {"go", test_support::start_job(path("job.pid"))},
        {"python3", test_support::start_detached_job(path("job.pid"))},
    };
    for (const auto& [tool, job] : tools) {
        write_file(path("bin") / tool, "#!/bin/sh\n" + job + "; wait\n");
        fs::permissions(path("bin") / tool, fs::perms::owner_all);
    }
    const std::string search = "PATH=" + path("bin").string() + ":" + std::getenv("PATH");
    struct Case {
        std::string language;
        std::string mode;
    };
    const Case cases[] = {{"Go", "build"}, {"Python", "run"}};
    for (const auto& c : cases) {
        for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGKILL}) {
            SCOPED_TRACE(c.mode + " " + std::to_string(signal));
            fs::remove(path("job.pid"));
            // The run mode's test game listens on its fixed port, which
            // another program may hold; in a network of its own it is free.
            Process program(dir_,
                            {"--client-gen", "out", "--client-gen-language", c.language, "--client-gen-test-mode", c.mode},
                            {search}, std::nullopt, own_network());
            const pid_t job = test_support::pid_written_to(path("job.pid"));
            ASSERT_GT(job, 0);
            ::kill(program.pid(), signal);
            const Outcome outcome = program.wait_at_most(std::chrono::seconds(20));
            EXPECT_EQ(outcome.status, 128 + signal) << outcome.err;
            EXPECT_TRUE(test_support::ends_soon(job));
        }
    }
}

// A watch killed by hand (taken for a stray copy of the program, say) leaves
// no client running, nor the helper the client started in a session of its
// own, and the run ends saying what happened. A job in a group of its own
// that the shell which became the program left it is none of the client's:
// it runs on. The client is a stand-in that starts its helper and never
// connects; the program runs as from that shell, under no watch that would
// end what it leaves.
TEST_F(ClientGenChildren, AClientWhoseWatchIsKilledEndsWithWhatItStartedAndTheRunSaysSo) {
    fs::create_directories(path("bin"));
    const fs::path client_file = path("client.pid");
    write_file(path("bin") / "python3", "#!/bin/sh\necho $$ > '" + client_file.string() + ".part' && mv '" +
                                            client_file.string() + ".part' '" + client_file.string() + "'\n" +
                                            test_support::start_detached_job(path("helper.pid")) + "; wait\n");
    fs::permissions(path("bin") / "python3", fs::perms::owner_all);
    const std::string search = "PATH=" + path("bin").string() + ":" + std::getenv("PATH");
    std::vector<std::string> launcher = own_network();
    launcher.insert(launcher.end(), {"bash", "-c",
                                     "set -m; " + test_support::start_job(path("inherited.pid"), 300s) +
                                         "; exec \"$0\" \"$@\""});
    Process program(dir_, {"--client-gen", "out", "--client-gen-language", "Python", "--client-gen-test-mode", "run"},
                    {search}, std::nullopt, launcher, EXE, Started::AsFromAShell);
    const EndedAtLast inherited{test_support::pid_written_to(path("inherited.pid"))};
    const pid_t helper = test_support::pid_written_to(path("helper.pid"));
    const pid_t client = test_support::pid_written_to(client_file);
    ASSERT_GT(inherited.pid, 0);
    ASSERT_GT(helper, 0);
    ASSERT_GT(client, 0);
    const pid_t watch = test_support::parent_of(client);
    ASSERT_GT(watch, 0);
    ASSERT_NE(watch, program.pid());
    ASSERT_EQ(::kill(watch, SIGKILL), 0);
    const Outcome outcome = program.wait_at_most(std::chrono::seconds(60));
    EXPECT_EQ(outcome.status, 1) << outcome.err;
    EXPECT_TRUE(outcome.err.ends_with(
        "Error: The test game of the Python client failed: Running client failed: Waiting for `python3` failed: "
        "its watch was killed by signal 9 (SIGKILL); it and all it started were ended\n"))
        << outcome.err;
    EXPECT_TRUE(test_support::ends_soon(client));
    EXPECT_TRUE(test_support::ends_soon(helper));
    EXPECT_TRUE(test_support::is_running(inherited.pid));
}

// A launcher may start the program with SIGCHLD ignored (a shell's
// `trap "" CHLD`, a Python launcher's signal(SIGCHLD, SIG_IGN)), which exec
// keeps: the program still sees each tool and client end. The build tool is
// a stand-in; the client is the generated one, run by the real interpreter.
TEST_F(ClientGenChildren, ABuildAndARunEndWhenTheLauncherIgnoredSIGCHLD) {
    fs::create_directories(path("bin"));
    write_file(path("bin") / "go", "#!/bin/sh\nexit 0\n");
    fs::permissions(path("bin") / "go", fs::perms::owner_all);
    const std::string search = "PATH=" + path("bin").string() + ":" + std::getenv("PATH");
    std::vector<std::string> launcher = own_network();
    // The client connects to the test game on the loopback, which a network
    // of its own starts without. A launcher that cannot bring it up (no
    // `ip` installed, say) stops there, saying why, rather than leaving the
    // program a network it cannot reach.
    const std::string loopback = launcher.empty() ? "" : "ip link set lo up || exit; ";
    launcher.insert(launcher.end(), {"bash", "-c", loopback + "trap '' CHLD; exec \"$0\" \"$@\""});
    const std::pair<std::string, std::string> cases[] = {{"Go", "build"}, {"Python", "run"}};
    for (const auto& [language, mode] : cases) {
        SCOPED_TRACE(language + " " + mode);
        fs::remove_all(path("out"));
        Process program(dir_, {"--client-gen", "out", "--client-gen-language", language, "--client-gen-test-mode", mode},
                        {search}, std::nullopt, launcher, EXE, Started::AsFromAShell);
        const Outcome outcome = program.wait_at_most(std::chrono::seconds(60));
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        EXPECT_TRUE(outcome.err.ends_with("Success\n")) << outcome.err;
    }
}

// The children of `pid` that have ended and wait to be reaped. Orphans come
// to its first thread, the one a shell's exec made it.
std::size_t zombie_children_of(pid_t pid) {
    std::ifstream children("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
    std::size_t zombies = 0;
    for (pid_t child = 0; children >> child;) {
        if (!test_support::is_running(child) && !test_support::is_gone(child)) ++zombies;
    }
    return zombies;
}

// A shell without job control that becomes the program leaves its jobs in
// the program's process group; the orphans they leave come to the program,
// a child subreaper once it starts children, and are reaped as they end,
// never piling up as zombies that count against the user's limit of
// processes. The job itself runs on. The build tool is a stand-in that
// takes a few seconds; the job leaves an orphan ten times a second.
TEST_F(ClientGenChildren, ReapsTheOrphansAnInheritedJobLeavesInItsGroup) {
    fs::create_directories(path("bin"));
    write_file(path("bin") / "cmake", "#!/bin/sh\nsleep 2\n");
    fs::permissions(path("bin") / "cmake", fs::perms::owner_all);
    const std::string search = "PATH=" + path("bin").string() + ":" + std::getenv("PATH");
    const std::string orphaning = "while true; do (sleep 0.05 &); sleep 0.1; done";
    const std::vector<std::string> launcher = {
        "bash", "-c", test_support::in_background("(" + orphaning + ")", path("job.pid")) + "; exec \"$0\" \"$@\""};
    Process program(dir_, {"--client-gen", "out", "--client-gen-language", "Cpp", "--client-gen-test-mode", "build"},
                    {search}, std::nullopt, launcher, EXE, Started::AsFromAShell);
    const EndedAtLast job{test_support::pid_written_to(path("job.pid"))};
    ASSERT_GT(job.pid, 0);
    std::size_t most = 0;
    test_support::poll_until(
        [&] {
            most = std::max(most, zombie_children_of(program.pid()));
            return !test_support::is_running(program.pid());
        },
        test_support::PATIENCE, 50ms);
    const Outcome outcome = program.wait_at_most(std::chrono::seconds(60));
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    // Left unreaped, they were some thirty by the end of the build.
    EXPECT_LT(most, 5U);
    EXPECT_TRUE(test_support::is_running(job.pid));
}

// A failed step says which language and which step failed, a program that
// cannot start is named by the package folder as the user named it, and
// the failure is told once. The build tool is a stand-in that builds
// nothing and ends with the status asked.
TEST_F(ClientGenChildren, AFailedStepNamesTheLanguageTheStepAndThePackageAsGiven) {
    fs::create_directories(path("bin"));
    const std::string search = "PATH=" + path("bin").string() + ":" + std::getenv("PATH");
    struct Case {
        std::string mode;
        int build_status;
        std::string step;
        std::string cause;  // told once
    };
    const Case cases[] = {
        {"build", 2, "Building the Cpp package", "Process exited with exit code: 2"},
        {"run", 0, "The test game of the Cpp client",
         "Running client failed: Failed to start `out/velmora`: No such file or directory (os error 2)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        write_file(path("bin") / "cmake", "#!/bin/sh\nexit " + std::to_string(c.build_status) + "\n");
        fs::permissions(path("bin") / "cmake", fs::perms::owner_all);
        Process program(dir_, {"--client-gen", "out", "--client-gen-language", "Cpp", "--client-gen-test-mode", c.mode},
                        {search}, std::nullopt, own_network());
        const Outcome outcome = program.wait_at_most(std::chrono::seconds(60));
        EXPECT_EQ(outcome.status, 1) << outcome.err;
        EXPECT_TRUE(outcome.err.ends_with("Error: " + c.step + " failed: " + c.cause + "\n")) << outcome.err;
        EXPECT_EQ(outcome.err.find(c.cause), outcome.err.rfind(c.cause)) << outcome.err;
    }
}

}  // namespace

// How children start, what they are given, and how they and whatever they
// started end.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "kimbly/platform/processes/child.hpp"
#include "kimbly/platform/core/error.hpp"
#include "platform/this_process/signals.hpp"
#include "test_support/files.hpp"
#include "test_support/folders.hpp"
#include "test_support/log_capture.hpp"
#include "test_support/output_files.hpp"
#include "test_support/private_disk.hpp"
#include "test_support/processes.hpp"
#include "test_support/scratch_folder.hpp"

namespace {

namespace fs = std::filesystem;
using kimbly::platform::Child;
using kimbly::platform::Command;
using kimbly::platform::ExitStatus;
using kimbly::platform::Folder;
namespace stdio = kimbly::platform::stdio;
using test_support::no_child_left;
using test_support::read_file;

Command shell(std::string script, Folder working_dir = {}) {
    return Command{"sh", {"-c", std::move(script)}, std::move(working_dir)};
}

TEST(Child, RunsInItsWorkingDirectoryWithItsStreamsAndEnvironmentAsAsked) {
    const test_support::ScratchFolder dir("kimbly_child_");
    Child child(shell("pwd > where; cat > input", test_support::open_folder(dir.path())), {.input = stdio::Piped{}});
    child.write_stdin_and_close("two\nlines");
    EXPECT_TRUE(child.wait().success());
    EXPECT_EQ(read_file(dir / "where"), fs::canonical(dir.path()).string() + "\n");
    EXPECT_EQ(read_file(dir / "input"), "two\nlines");

    // The folder that was opened, moved since and with another in its place.
    fs::create_directory(dir / "opened");
    const Folder opened = test_support::open_folder(dir / "opened");
    fs::rename(dir / "opened", dir / "moved");
    fs::create_directory(dir / "opened");
    EXPECT_TRUE(Child(shell("pwd > where", opened)).wait().success());
    EXPECT_EQ(read_file(dir / "moved" / "where"), fs::canonical(dir / "moved").string() + "\n");
    EXPECT_FALSE(fs::exists(dir / "opened" / "where"));

    // A folder whose descriptor has a standard stream's number, as in a
    // program started with its input closed: the stream set up for the
    // child does not take the folder's place.
    IN_CHILD_WITH_LOG(kimbly::logger::LevelFilter::Info, [&] {
        ::close(STDIN_FILENO);
        // Opened again in one step, it takes the lowest number free.
        const Folder numbered = Folder::held(opened.descriptor(), dir / "moved");
        ASSERT_EQ(numbered.descriptor().get(), STDIN_FILENO);
        Child in_numbered(shell("pwd", numbered), {.output = stdio::Piped{}});
        EXPECT_EQ(in_numbered.read_output(), fs::canonical(dir / "moved").string() + "\n");
        EXPECT_TRUE(in_numbered.wait().success());
    });

    // A tool's answer, without its chatter.
    Child answering(shell("echo answer; echo chatter >&2; exit 3"), {.output = stdio::Piped{}, .error = stdio::Null{}});
    EXPECT_EQ(answering.read_output(), "answer\n");
    EXPECT_EQ(answering.wait().text(), "exit code: 3");

    // Input written and output read from one child.
    Child filter(Command{"tr", {"a-z", "A-Z"}}, {.input = stdio::Piped{}, .output = stdio::Piped{}});
    filter.write_stdin_and_close("piped both ways\n");
    EXPECT_EQ(filter.read_output(), "PIPED BOTH WAYS\n");
    EXPECT_TRUE(filter.wait().success());

    // In an environment of the caller's making only.
    Command told = shell("echo \"out $ONLY $HOME\"");
    told.environment = {{"ONLY=this"}};
    Child apart(told, {.output = stdio::Piped{}});
    EXPECT_EQ(apart.read_output(), "out this \n");
    const auto status = apart.wait();
    EXPECT_TRUE(status.success());
    EXPECT_GT(status.peak_memory_kib, 0);
}

TEST(Child, TellsHowItEnded) {
    struct Case {
        std::string script;
        std::optional<int> code;
        std::optional<int> signal;
        std::string text;
    };
    const Case cases[] = {
        {"exit 0", 0, std::nullopt, "exit code: 0"},
        {"exit 3", 3, std::nullopt, "exit code: 3"},
        {"kill -9 $$", std::nullopt, SIGKILL, "signal: 9"},
        {"kill -TERM $$", std::nullopt, SIGTERM, "signal: 15"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        const auto status = Child(shell(c.script)).wait();
        EXPECT_EQ(status.code(), c.code);
        EXPECT_EQ(status.signal(), c.signal);
        EXPECT_EQ(status.success(), c.code == 0);
        EXPECT_EQ(status.text(), c.text);
    }
}

// A program that cannot start is named as the user would look for it, by
// the path its working folder was opened by, and the working folder only
// when it is what cannot be entered; only a program looked up on PATH and
// not found there is told apart, by its name.
TEST(Child, AStartFailureSaysWhatFailed) {
    const test_support::ScratchFolder dir("kimbly_child_start_");
    const Folder folder = test_support::open_folder(dir.path());
    std::ofstream(dir / "not-a-program").close();  // no one may run it
    const std::string missing = "No such file or directory (os error 2)";
    struct Case {
        Command command;
        int error_number;
        std::string message;
    };
    const Case cases[] = {
        {Command{"no-such-tool-of-kimbly", {}, folder}, ENOENT,
         "Failed to start `no-such-tool-of-kimbly`: " + missing},
        {Command{"./no-such-tool", {}, folder}, ENOENT,
         "Failed to start `" + (dir / "no-such-tool").string() + "`: " + missing},
        {Command{"bin/no-such-tool", {}, folder}, ENOENT,
         "Failed to start `" + (dir / "bin/no-such-tool").string() + "`: " + missing},
        {Command{"./not-a-program", {}, folder}, EACCES,
         "Failed to start `" + (dir / "not-a-program").string() + "`: Permission denied (os error 13)"},
        {Command{(dir / "not-a-program").string(), {}}, EACCES,
         "Failed to start `" + (dir / "not-a-program").string() + "`: Permission denied (os error 13)"},
        // What was to run after it is looked for first: nothing runs.
        {Command{"sh", {"-c", "touch ran"}, folder, std::nullopt, {"no-such-tool-of-kimbly", "--after"}}, ENOENT,
         "Failed to start `no-such-tool-of-kimbly`: " + missing},
        {Command{"sh", {"-c", "touch ran"}, folder, std::nullopt, {"./no-such-tool"}}, ENOENT,
         "Failed to start `./no-such-tool`: " + missing},
    };
    for (const auto& c : cases) {
        const std::string& looked_up = c.command.afterwards.empty() ? c.command.program : c.command.afterwards.front();
        SCOPED_TRACE(looked_up);
        try {
            Child child(c.command);
            ADD_FAILURE() << "started";
        } catch (const kimbly::platform::Error& error) {
            EXPECT_EQ(error.what(), c.message);
            const auto* missing = dynamic_cast<const kimbly::platform::ProgramNotFound*>(&error);
            EXPECT_EQ(missing ? missing->program() : "", looked_up == "no-such-tool-of-kimbly" ? looked_up : "");
            EXPECT_EQ(error.kind(), c.error_number == ENOENT ? pakko::ErrorKind::NotFound
                                                             : pakko::ErrorKind::PermissionDenied);
        }
    }
    EXPECT_TRUE(no_child_left());
    EXPECT_FALSE(fs::exists(dir / "ran"));

    // A folder opened before its search right was taken away: the child
    // may not enter it (nor may root's, once it is nobody).
    fs::create_directory(dir / "locked");
    const Folder locked = test_support::open_folder(dir / "locked");
    fs::permissions(dir / "locked", fs::perms::none);
    IN_CHILD_WITH_LOG(kimbly::logger::LevelFilter::Info, [&] {
        if (!test_support::why_not_root()) test_support::become_nobody();
        try {
            Child child(Command{"sh", {}, locked});
            ADD_FAILURE() << "started";
        } catch (const kimbly::platform::Error& error) {
            EXPECT_EQ(error.what(),
                      "Failed to start `sh` in " + (dir / "locked").string() + ": Permission denied (os error 13)");
        }
    });
    fs::permissions(dir / "locked", fs::perms::owner_all);
}

// A program that set nothing up about SIGPIPE lives on when a child it
// writes to closed its input: the write fails, and the signal is gone.
TEST(Child, AWriteToAChildThatClosedItsInputFailsWithoutKillingTheWriter) {
    const auto write_as_a_bare_program = [] {
        std::signal(SIGPIPE, SIG_DFL);
        // Its output ends once its input is closed.
        Child child(shell("exec 0<&-; echo closed; exec sleep 30 >&-"), {.input = stdio::Piped{}, .output = stdio::Piped{}});
        ASSERT_EQ(child.read_output(), "closed\n");
        try {
            child.write_stdin_and_close("to nobody");
            ADD_FAILURE() << "written";
        } catch (const kimbly::platform::Error& error) {
            EXPECT_EQ(error.error_number(), EPIPE);
        }
        sigset_t pending;
        ASSERT_EQ(::sigpending(&pending), 0);
        EXPECT_EQ(sigismember(&pending, SIGPIPE), 0);
        sigset_t blocked;
        ASSERT_EQ(::pthread_sigmask(SIG_BLOCK, nullptr, &blocked), 0);
        EXPECT_EQ(sigismember(&blocked, SIGPIPE), 0);
    };
    IN_CHILD_WITH_LOG(kimbly::logger::LevelFilter::Off, write_as_a_bare_program);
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
            listed.append(" ").append(std::to_string(signal));
        }
    }
    return listed;
}

// A child starts with every default action, whatever the program was given
// (SIGHUP under nohup, SIGPIPE in a pipeline that ignores it, SIGCHLD
// ignored by its launcher) or ignored or blocked itself, as a tool or client
// expects to start: one given an ignored SIGCHLD could never wait for its
// own children. SIGTTOU (22) is the child's own, for a terminal that stops
// background writers. Whatever it was given, the program hears SIGCHLD.
TEST(Child, StartsWithEveryDefaultActionButItsOwnAndNoneBlocked) {
    struct Case {
        std::string name;
        std::vector<int> given;  // ignored when the program starts
        std::string program_ignores;
    };
    const Case cases[] = {
        {"nothing given", {}, "SigIgn 13 25"},
        {"under nohup", {SIGHUP}, "SigIgn 1 13 25"},
        {"an ignored SIGPIPE", {SIGPIPE}, "SigIgn 13 25"},
        {"an ignored SIGCHLD", {SIGCHLD}, "SigIgn 13 25"},
        {"all of them", {SIGHUP, SIGPIPE, SIGXFSZ, SIGTTOU, SIGCHLD}, "SigIgn 1 13 22 25"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto start_as_the_program = [&] {
            // The tests' own launcher may have given some too: a shell's
            // background job starts with SIGINT and SIGQUIT ignored.
            for (const int signal : {SIGHUP, SIGINT, SIGQUIT, SIGPIPE, SIGXFSZ, SIGTTOU, SIGCHLD}) {
                std::signal(signal, SIG_DFL);
            }
            for (const int signal : c.given) std::signal(signal, SIG_IGN);
            kimbly::platform::set_up_signals();
            sigset_t blocked;
            sigemptyset(&blocked);
            sigaddset(&blocked, SIGUSR1);
            ASSERT_EQ(::pthread_sigmask(SIG_BLOCK, &blocked, nullptr), 0);
            const std::string own = read_file("/proc/self/status");
            ASSERT_EQ(signals_listed(own, "SigIgn"), c.program_ignores);
            ASSERT_EQ(signals_listed(own, "SigBlk"), "SigBlk 10");
            Child child(Command{"cat", {"/proc/self/status"}}, {.output = stdio::Piped{}});
            const std::string childs = child.read_output();
            EXPECT_EQ(signals_listed(childs, "SigIgn"), "SigIgn 22");
            EXPECT_EQ(signals_listed(childs, "SigBlk"), "SigBlk");
            EXPECT_TRUE(child.wait().success());
        };
        IN_CHILD_WITH_LOG(kimbly::logger::LevelFilter::Off, start_as_the_program);
    }
}

// A child working in a team's folder (set-group-id, writable by its group,
// one the program runs with) takes a umask that gives the group what it
// gives the owner, so that what a tool makes there is the team's as the
// program's own files are; everyone's part stays the program's. A child
// anywhere else takes the program's umask, and so does one whose own group
// others belong to: what it makes elsewhere would be theirs to write too.
TEST(Child, InATeamsFolderTakesTheTeamsUmask) {
    const test_support::ScratchFolder dir("kimbly_child_umask_");
    struct Case {
        std::string name;
        std::optional<mode_t> folder;  // the working folder's mode, of the program's group; none for none
        std::string umask;             // as the child's shell prints it
        // The program's own group, and the folder's: daemon's, whose user
        // belongs to it too; else the program's as it is.
        bool shared_group = false;
    };
    const Case cases[] = {
        {"a team's folder", 02775, "0007"},
        {"a set-group-id folder its group may not write", 02755, "0027"},
        {"a folder its group may write, without the set-group-id bit", 0775, "0027"},
        {"no working folder", std::nullopt, "0027"},
        {"a team's folder, the program's own group shared with another user", 02775, "0027", true},
    };
    constexpr gid_t DAEMON_GROUP = 1;
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.shared_group && ::geteuid() != 0) continue;
        Folder working_dir;
        if (c.folder) {
            const fs::path path = dir / std::to_string(++number);
            fs::create_directory(path);
            if (c.shared_group) {
                ASSERT_EQ(::chown(path.c_str(), static_cast<uid_t>(-1), DAEMON_GROUP), 0);
            }
            ASSERT_EQ(::chmod(path.c_str(), *c.folder), 0);
            working_dir = test_support::open_folder(path);
        }
        IN_CHILD_WITH_LOG(kimbly::logger::LevelFilter::Off, [&] {
            if (c.shared_group) {
                ASSERT_EQ(::setegid(DAEMON_GROUP), 0);
            }
            ::umask(027);
            Child child(shell("umask", working_dir), {.output = stdio::Piped{}});
            EXPECT_EQ(child.read_output(), c.umask + "\n");
            EXPECT_TRUE(child.wait().success());
        });
    }
}

TEST(Child, ADroppedChildIsEndedAndKillMayComeFromAnotherThread) {
    auto started = std::chrono::steady_clock::now();
    {
        Child child(Command{"sleep", {"30"}});
    }
    Child child(Command{"sleep", {"30"}});
    std::thread killer([&] { child.kill(); });
    EXPECT_EQ(child.wait().text(), "signal: 9");
    killer.join();
    EXPECT_FALSE(child.kill());  // after the wait: nothing left to end
    Child asked(Command{"sleep", {"30"}});
    EXPECT_TRUE(asked.terminate());
    EXPECT_EQ(asked.wait().text(), "signal: 15");
    EXPECT_FALSE(asked.terminate());
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
}

// Whatever way the child ends, what it started ends with it: an
// interpreter's children, what a build tool runs, a job it left behind in
// its group or in a session of its own, also when the program that started
// it is killed. When the program lives on, the job is gone (not merely
// ending) once the run is over.
TEST(Child, WhatTheChildStartedEndsWithIt) {
    const test_support::ScratchFolder dir("kimbly_child_group_");
    struct Case {
        std::string name;
        std::string then;  // what the shell does after starting its job
        void (*end)(Child&);
        bool detached = false;  // the job has a session of its own
    };
    const Case cases[] = {
        {"killed", "wait", [](Child& child) { EXPECT_TRUE(child.kill()); }},
        {"dropped", "wait", [](Child&) {}},
        {"ends leaving its job", "exit 0", [](Child& child) { EXPECT_TRUE(child.wait().success()); }},
        // A SIGKILL leaves no handler and no destructor to end the group.
        {"its program is killed", "wait", [](Child&) { ::raise(SIGKILL); }},
        // No handler is needed for the signals that end a program either.
        {"its program is terminated", "wait", [](Child&) { ::raise(SIGTERM); }},
        // Out of the group's reach: a helper in its own session.
        {"ends leaving a detached job", "exit 0", [](Child& child) { EXPECT_TRUE(child.wait().success()); }, true},
        {"killed with a detached job", "wait", [](Child& child) { EXPECT_TRUE(child.kill()); }, true},
        {"dropped with a detached job", "wait", [](Child&) {}, true},
        {"its program is killed, a detached job left", "wait", [](Child&) { ::raise(SIGKILL); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path pid_file = dir / c.name;
        const std::string job_started =
            c.detached ? test_support::start_detached_job(pid_file) : test_support::start_job(pid_file);
        const Command started = shell(job_started + "; " + c.then);
        // The child's program is a process of its own, so that it may die;
        // when it lives on, nothing it started may be left.
        const pid_t program = ::fork();
        if (program == 0) {
            std::signal(SIGTERM, SIG_DFL);
            pid_t job = -1;
            {
                Child child(started);
                job = test_support::pid_written_to(pid_file);
                if (job > 0) c.end(child);
            }
            const bool job_gone = job > 0 && ::kill(job, 0) != 0 && errno == ESRCH;
            std::_Exit(no_child_left() ? (job_gone ? 0 : 2) : 1);
        }
        ASSERT_GT(program, 0);
        const pid_t job = test_support::pid_written_to(pid_file);
        ASSERT_GT(job, 0);
        int status = 0;
        ASSERT_EQ(::waitpid(program, &status, 0), program);
        const std::optional<int> code = ExitStatus::of_wait_status(status).code();
        EXPECT_NE(code, 1) << "a watch was left behind";
        EXPECT_NE(code, 2) << "the job outlived the run";
        EXPECT_TRUE(test_support::ends_soon(job));
    }
}

// A descriptor the program was given without close-on-exec, as a shell's
// `exec 10>file` gives it, is none of the child's business: the child has
// its three streams (and ls the folder it lists).
TEST(Child, GetsItsThreeStreamsAndNothingElse) {
    const kimbly::platform::OwnedFd opened(::open("/dev/null", O_RDONLY));
    ASSERT_TRUE(opened.valid());
    const kimbly::platform::OwnedFd stray(::fcntl(opened.get(), F_DUPFD, 100));
    ASSERT_TRUE(stray.valid());
    ASSERT_EQ(::fcntl(stray.get(), F_GETFD), 0) << "inherited by children";
    Child child(Command{"ls", {"/proc/self/fd"}}, {.output = stdio::Piped{}});
    EXPECT_EQ(child.read_output(), "0\n1\n2\n3\n");
    EXPECT_TRUE(child.wait().success());
}

}  // namespace

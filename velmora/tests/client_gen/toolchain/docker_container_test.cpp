// The client of the mode run-docker runs in a container the docker daemon
// keeps, not in the program's process tree: however the program's run
// ends (the client's end, Ctrl+C, SIGTERM, SIGKILL), the container is
// removed, and each run names its own. A stand-in docker on PATH keeps the
// names of the containers it runs; its "rm --force" and its "--rm" at the
// client's end take them off. Here for the test game's fixed port, which
// the suite's tests take in turn.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <test_support/waits.hpp>

#include "client_gen/test_files.hpp"
#include "client_run.hpp"

namespace {

namespace fs = std::filesystem;

using test_files::read_file;

std::vector<std::string> lines_of(const fs::path& file) {
    std::vector<std::string> lines;
    std::istringstream text(read_file(file));
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    return lines;
}

// Records each call in `calls` and the containers running in `running`;
// while `hang` is there, a client never ends.
void install_docker(const fs::path& bin, const fs::path& dir) {
    fs::create_directories(bin);
    const std::string running = (dir / "running").string();
    const std::string drop = "grep -vx \"$name\" '" + running + "' > '" + running + ".new'; mv '" + running +
                             ".new' '" + running + "'";
    std::ofstream(bin / "docker") << "#!/bin/sh\n"
                                  << "echo \"$*\" >> '" << (dir / "calls").string() << "'\n"
                                  << "case \"$1\" in\n"
                                  << "build) [ \"$4\" = - ] && cat > /dev/null; exit 0;;\n"
                                  << "run) name=$4; echo \"$name\" >> '" << running << "'\n"
                                  << "    [ -e '" << (dir / "hang").string() << "' ] && exec sleep 120\n"
                                  << "    " << drop << "; exit 1;;\n"
                                  << "rm) name=$3; " << drop << "; exit 0;;\n"
                                  << "esac\n";
    fs::permissions(bin / "docker", fs::perms::owner_all);
}

// Starts `args` as a shell starts a command: a child of this process,
// which is no child subreaper (the program's own children, Child, are
// started under one that ends all they leave), so that what the program
// leaves after its end runs on as it would for a user. Its output goes to
// `log`. The process id, or -1.
pid_t start_as_from_a_shell(const std::vector<std::string>& args, const fs::path& log) {
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int failed = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    return failed == 0 ? pid : -1;
}

TEST(DockerContainer, NoneIsLeftHoweverTheRunEndsAndEachRunNamesItsOwn) {
    if (const auto taken = client_run::test_game_port_taken()) GTEST_SKIP() << *taken;
    const auto work = client_run::work_dir("docker");
    const fs::path& dir = work.path();
    const fs::path bin = dir / "bin";
    install_docker(bin, dir);
    const char* path = std::getenv("PATH");
    struct Case {
        const char* how;
        std::optional<int> signal;  // sent to the program once the client runs; none: the client ends
    };
    const Case cases[] = {
        {"the client ends", std::nullopt},
        {"Ctrl+C", SIGINT},
        {"SIGTERM", SIGTERM},
        {"SIGKILL", SIGKILL},
    };
    std::set<std::string> names;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        c.signal ? (void)std::ofstream(dir / "hang") : (void)fs::remove(dir / "hang");
        std::ofstream(dir / "calls").flush();
        std::ofstream(dir / "running").flush();
        const fs::path log = dir / (std::string(c.how) + ".txt");
        const pid_t program = start_as_from_a_shell(
            {"env", "PATH=" + bin.string() + ":" + (path ? path : ""), VELMORA_EXE, "--client-gen",
             (dir / "out").string(), "--client-gen-language", "Python", "--client-gen-test-mode", "run-docker"},
            log);
        ASSERT_GT(program, 0);
        if (c.signal) {
            ASSERT_TRUE(test_support::poll_until([&] { return !lines_of(dir / "running").empty(); }))
                << read_file(log);
            ASSERT_EQ(::kill(program, *c.signal), 0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(program, &status, 0), program);
        EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << read_file(log);
        std::string name;
        for (const std::string& call : lines_of(dir / "calls")) {
            std::istringstream words(call);
            std::string word;
            while (words >> word && call.starts_with("run ")) {
                if (word == "--name") words >> name;
            }
        }
        ASSERT_FALSE(name.empty()) << read_file(dir / "calls");
        names.insert(name);
        // Removed by the program's watch once the run is over, which may
        // come moments after the program itself ended.
        EXPECT_TRUE(test_support::eventually([&]() -> ::testing::AssertionResult {
            const auto calls = lines_of(dir / "calls");
            const auto running = lines_of(dir / "running");
            if (running.empty() && std::count(calls.begin(), calls.end(), "rm --force " + name) == 1) {
                return ::testing::AssertionSuccess();
            }
            return ::testing::AssertionFailure() << "running: " << read_file(dir / "running")
                                                 << "calls: " << read_file(dir / "calls");
        }));
    }
    EXPECT_EQ(names.size(), std::size(cases));
}

}  // namespace

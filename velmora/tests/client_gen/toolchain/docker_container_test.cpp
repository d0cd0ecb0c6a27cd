// The client of the mode run-docker runs in a container the docker daemon
// keeps, not in the program's process tree: however the program's run
// ends (the client's end, Ctrl+C, SIGTERM, SIGKILL), the container is
// removed, and each run names its own. A stand-in docker on PATH keeps the
// names of the containers it runs; its "rm --force" and its "--rm" at the
// client's end take them off. Here for the test game's fixed port, which
// the suite's tests take in turn.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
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
#include "program_process.hpp"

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
        // As from a shell, so that what the program leaves after its end
        // runs on as it would for a user.
        velmora_test::Process program(dir,
                                      {"--client-gen", (dir / "out").string(), "--client-gen-language", "Python",
                                       "--client-gen-test-mode", "run-docker"},
                                      {"PATH=" + bin.string() + ":" + (path ? path : "")}, std::nullopt, {},
                                      velmora_test::EXE, velmora_test::Started::AsFromAShell);
        ASSERT_GT(program.pid(), 0);
        const bool client_ran =
            !c.signal || test_support::poll_until([&] { return !lines_of(dir / "running").empty(); });
        if (c.signal) {
            EXPECT_EQ(::kill(program.pid(), *c.signal), 0);
        }
        const velmora_test::Outcome outcome = program.wait_at_most(std::chrono::seconds(120));
        ASSERT_TRUE(client_ran) << outcome.err;
        EXPECT_NE(outcome.status, 0) << outcome.err;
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

#pragma once
// Plays a language's client package against the test game through the
// program itself, as a user would run it, and reads what it logged.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <test_support/output_files.hpp>
#include <test_support/scratch_folder.hpp>

#include <pakko/io.hpp>
#include <tarnwick/client_gen/harness.hpp>
#include <tarnwick/client_gen/process.hpp>
#include <tarnwick/net/tcp_listener.hpp>

#include "client_gen/test_files.hpp"
#include "process.hpp"

namespace client_run {

// Runs the program with its standard output and error in `log`.
inline bool run_program(const std::vector<std::string>& args, const std::filesystem::path& log) {
    const tarnwick::client_gen::Command command{args.front(), {args.begin() + 1, args.end()}};
    tarnwick::client_gen::Child child(test_support::output_in_files(command, log, log));
    return child.wait().success();
}

using velmora::client_gen::testing::on_path;

// Listens on one of the fixed ports that clients and the test game use.
// Suites of other builds on the machine hold them for moments, so a busy
// port is waited for; one that stays busy is another program's.
inline std::optional<tarnwick::net::TcpListener> listen_on_fixed_port(std::uint16_t port) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
        try {
            return tarnwick::net::TcpListener::bind("127.0.0.1", port);
        } catch (const pakko::IoError&) {
            if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

inline std::string taken_by_another_program(std::uint16_t port) {
    return "port " + std::to_string(port) + " is taken by another program";
}

// Why the program cannot play the test game here: its port is another
// program's. Checked first, so that the test says so instead of failing on
// what follows from it.
inline std::optional<std::string> test_game_port_taken() {
    if (listen_on_fixed_port(tarnwick::client_gen::TEST_PORT)) return std::nullopt;
    return taken_by_another_program(tarnwick::client_gen::TEST_PORT);
}

// A fresh work folder for one test of `language`, kept to look at when the
// test fails.
inline test_support::ScratchFolder work_dir(const std::string& language) {
    return test_support::ScratchFolder("velmora_" + language + "_client_", test_support::Leftover::KeptOnFailure);
}

// Generates, builds and runs the package of `language` under dir/client;
// `prefix` goes before the program's command (such as env with a PATH).
// Returns whether the program succeeded.
inline bool expect_success(const std::filesystem::path& dir, const std::string& language,
                           const std::string& options_line, std::vector<std::string> prefix = {}) {
    const auto log = dir / "log.txt";
    prefix.insert(prefix.end(), {VELMORA_EXE, "--client-gen", (dir / "client").string(), "--client-gen-language",
                                 language, "--client-gen-test-mode", "run"});
    const bool succeeded = run_program(prefix, log);
    const std::string output = test_files::read_file(log);
    EXPECT_TRUE(succeeded) << output;
    for (const std::string& line : {"Generating " + language + " with options " + options_line, std::string("Building..."),
                                   std::string("Running..."), std::string("Waiting for connection on port 31005"),
                                   std::string("Got connection on port 31005"), std::string("Client running time: "),
                                   std::string("Success")}) {
        EXPECT_NE(output.find(line), std::string::npos) << line << "\n" << output;
    }
    return succeeded;
}

}  // namespace client_run

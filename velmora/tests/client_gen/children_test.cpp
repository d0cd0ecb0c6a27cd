// Whatever ends the program while a build tool or a client runs, the tool
// or client ends too, with what it started: they run in process groups of
// their own, which a signal to the program or to its terminal's group does
// not reach, and which a SIGKILL to the program leaves to their watch.
#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include <test_support/processes.hpp>

#include "program_process.hpp"

namespace {

using namespace velmora_test;

class ClientGenChildren : public ProgramTest {};

TEST_F(ClientGenChildren, WhateverEndsTheProgramEndsTheToolWithWhatItStarted) {
    // Stand-ins that start a job and wait for it, as a build tool waits for
    // the compiler it runs and an interpreter for what its client starts.
    fs::create_directories(path("bin"));
    for (const char* tool : {"go", "python3"}) {
        write_file(path("bin") / tool, "#!/bin/sh\n" + test_support::start_job(path("job.pid")) + "; wait\n");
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

}  // namespace

// A signal that ends the program while a build tool runs ends the tool and
// what it started too: they run in process groups of their own, which a
// signal to the program or to its terminal's group does not reach.
#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include <test_support/processes.hpp>

#include "program_process.hpp"

namespace {

using namespace velmora_test;

class ClientGenChildren : public ProgramTest {};

TEST_F(ClientGenChildren, ASignalToTheProgramEndsTheBuildToolWithWhatItStarted) {
    // A go that starts a job and waits for it, as a build tool waits for the
    // compiler it runs.
    fs::create_directories(path("bin"));
    const fs::path tool = path("bin/go");
    write_file(tool, "#!/bin/sh\n" + test_support::start_job(path("job.pid")) + "; wait\n");
    fs::permissions(tool, fs::perms::owner_all);
    const std::string search = "PATH=" + path("bin").string() + ":" + std::getenv("PATH");
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        fs::remove(path("job.pid"));
        Process program(dir_, {"--client-gen", "out", "--client-gen-language", "Go", "--client-gen-test-mode", "build"},
                        {search});
        const pid_t job = test_support::pid_written_to(path("job.pid"));
        ASSERT_GT(job, 0);
        ::kill(program.pid(), signal);
        const Outcome outcome = program.wait_at_most(std::chrono::seconds(20));
        EXPECT_EQ(outcome.status, 128 + signal) << outcome.err;
        EXPECT_TRUE(test_support::ends_soon(job));
    }
}

}  // namespace

// The C++ client package built with CMake and played against the test game
// by the program itself, as a user would run it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <tarnwick/client_gen/process.hpp>

#include "client_gen/test_files.hpp"
#include "client_run.hpp"

namespace {

namespace fs = std::filesystem;
namespace cg = tarnwick::client_gen;

using test_files::read_file;

using client_run::run_program;

TEST(CppClient, BuildsWithCMakeAndPlaysTheTestGameToSuccess) {
    // The test is skipped rather than failed when the fixed test port stays held by another
    // program, since everything after it needs that port.
    if (const auto taken = client_run::test_game_port_taken()) GTEST_SKIP() << *taken;
    const auto work = client_run::work_dir("cpp");
    const fs::path& dir = work.path();
    // "()" is the options line that must appear in the log, and failures are reported by
    // expect_success's own expectations, so its returned bool goes unused.
    client_run::expect_success(dir, "Cpp", "()");
    // The local build takes C++17; the image's compile script takes C++20.
    EXPECT_TRUE(run_program({"sh", "-c", "cd \"$0\" && \"$1\" -std=c++20 -Wall -Werror -fsyntax-only *.cpp model/*.cpp",
                             (dir / "client").string(), VELMORA_CXX},
                            dir / "cxx20.txt"))
        << read_file(dir / "cxx20.txt");
}

// No package is generated here: the template's TcpStream and the stream helpers are compiled
// straight from the source tree, together with a check program, under C++17 with -pthread, and the
// fixed test port is not needed.
TEST(CppClient, SocketStreamsBufferAndReportAClosedGame) {
    const auto work = client_run::work_dir("tcp_stream");
    const fs::path& dir = work.path();
    const fs::path source = VELMORA_SOURCE_DIR;
    const fs::path program = dir / "tcp_stream_check";
    EXPECT_TRUE(run_program({VELMORA_CXX, "-std=c++17", "-Wall", "-pthread", "-I", (source / "tarnwick/client_templates/cpp").string(),
                             "-I", (source / "pakko_gen/templates/cpp").string(), "-o", program.string(),
                             (source / "velmora/tests/client_gen/toolchain/programs/tcp_stream_check.cpp").string(),
                             (source / "tarnwick/client_templates/cpp/TcpStream.cpp").string(),
                             (source / "pakko_gen/templates/cpp/Stream.cpp").string()},
                            dir / "compile.txt"))
        << read_file(dir / "compile.txt");
    // The check program's exit status alone decides the outcome, and its output goes to run.txt,
    // which is shown on failure.
    EXPECT_TRUE(run_program({program.string()}, dir / "run.txt")) << read_file(dir / "run.txt");
}

}  // namespace

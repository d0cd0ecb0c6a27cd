// The C# and F# packages need the .NET SDK, which this machine lacks: the
// build mode must say so and fail. The C# package's sources, test strategy
// included, still compile with mcs, and mono runs the client.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "build_folder_scratch.hpp"
#include "client_gen/test_files.hpp"
#include "client_run.hpp"

namespace {

namespace fs = std::filesystem;

using test_files::read_file;
using client_run::on_path;
using client_run::run_program;


TEST(DotnetClients, BuildModeReportsTheMissingDotnetAndTheCSharpSourcesCompileWithMcs) {
    if (on_path("dotnet")) GTEST_SKIP() << "dotnet is installed: the package builds with it";
    // dotnet reads what the folders above the package hold: not below /tmp.
    if (auto why = build_folder_scratch::why_not()) GTEST_SKIP() << *why;
    const auto work = build_folder_scratch::make("velmora_dotnet_client_");
    const fs::path& dir = work.path();
    for (const char* language : {"CSharp", "FSharp"}) {
        const fs::path log = dir / (std::string(language) + ".txt");
        EXPECT_FALSE(run_program({VELMORA_EXE, "--client-gen", (dir / language).string(), "--client-gen-language",
                                  language, "--client-gen-test-mode", "build"},
                                 log))
            << language;
        const std::string output = read_file(log);
        EXPECT_NE(output.find("Error: Building the " + std::string(language) +
                              " package failed: Failed to start `dotnet`: No such file or directory (os error 2). Is "
                              "`dotnet` installed and on PATH?"),
                  std::string::npos)
            << output;
        EXPECT_EQ(output.find("Success"), std::string::npos) << output;
    }
    if (on_path("mcs")) {
        ASSERT_TRUE(run_program({"sh", "-c", "cd \"$0\" && mcs -warnaserror -out:client.exe *.cs Model/*.cs",
                                 (dir / "CSharp").string()},
                                dir / "mcs.txt"))
            << read_file(dir / "mcs.txt");
        // Two messages in one packet: the runner reads ahead and must still write.
        const std::string two_messages_game =
            (fs::path(VELMORA_SOURCE_DIR) / "velmora/tests/client_gen/toolchain/programs/two_messages_game.js").string();
        if (on_path("mono") && on_path("node")) {
            EXPECT_TRUE(run_program({"node", two_messages_game, (dir / "CSharp").string(), "mono", "client.exe"},
                                    dir / "two_messages.txt"))
                << read_file(dir / "two_messages.txt");
        }
    }
}

}  // namespace

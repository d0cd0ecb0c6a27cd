// The fixed files of the C# and F# packages, and the F# compile order.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "tarnwick/client_gen/fsharp_package.hpp"
#include "tarnwick/client_gen/templates.hpp"
#include "test_support/folders.hpp"
#include "test_support/scratch_folder.hpp"
#include "test_support/started_as.hpp"

namespace {

using namespace tarnwick::client_gen;

// Each stored template must keep its own line ends byte for byte, whether CRLF or LF, with or
// without a final newline.
TEST(DotnetPackages, StoredFilesKeepTheirLineEnds) {
    struct Case {
        const char* path;
        bool crlf;
        bool final_end;
        std::size_t bytes;  // 0 where the size is our own
    };
    // `crlf` means every line feed is preceded by a carriage return, and `final_end` means the
    // text ends with a newline.
    const Case cases[] = {
        {"csharp/Runner.cs", false, false, 0},     {"csharp/DebugInterface.cs", true, false, 0},
        {"csharp/MyStrategy.cs", false, false, 458}, {"csharp/project.csproj", false, false, 233},
        {"csharp/Dockerfile", false, false, 0},    {"fsharp/DebugInterface.fs", true, true, 0},
        {"fsharp/Runner.fs", false, true, 0},      {"fsharp/MyStrategy.fs", false, true, 0},
        {"fsharp/project.fsproj", false, false, 290},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const std::string_view text = client_template(c.path);
        std::size_t line_feeds = 0;
        std::size_t crlfs = 0;
        // Counts every line feed and those preceded by a carriage return. The `i > 0` test keeps a
        // leading newline from reading before the text.
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] != '\n') continue;
            ++line_feeds;
            if (i > 0 && text[i - 1] == '\r') ++crlfs;
        }
        // CRLF files must have no bare line feed, and LF files no CRLF pair.
        EXPECT_EQ(crlfs, c.crlf ? line_feeds : 0);
        // This also catches a carriage return that is not followed by a line feed in an LF file,
        // and requires at least one in a CRLF file.
        EXPECT_EQ(text.find('\r') == std::string_view::npos, !c.crlf);
        EXPECT_EQ(text.ends_with('\n'), c.final_end);
        if (c.bytes != 0) {
            EXPECT_EQ(text.size(), c.bytes);
        }
    }
    // The install script is fetched from its "/v1/dotnet-install.sh" path.
    EXPECT_NE(client_template("csharp/Dockerfile").find("/v1/dotnet-install.sh && chmod +x dotnet-install.sh\n"),
              std::string_view::npos);
}

// Model sources appear in the order they were added, not sorted, and "notes.txt" is left out. The
// fixed sources follow. Entries after the first are indented by eight spaces, and there is no
// trailing newline.
TEST(DotnetPackages, FSharpCompilesTheModelInItsOrderThenTheFixedSources) {
    pakko_gen::GenResult model;
    model.add("Model/Vec2Int.fs", "");
    model.add("Model/Entity.fs", "");
    model.add("Model/Action.fs", "");
    model.add("notes.txt", "");
    EXPECT_EQ(fsharp_package::compile_items(model),
              "<Compile Include=\"Model/Vec2Int.fs\" />\n"
              "        <Compile Include=\"Model/Entity.fs\" />\n"
              "        <Compile Include=\"Model/Action.fs\" />\n"
              "        <Compile Include=\"DebugInterface.fs\" />\n"
              "        <Compile Include=\"MyStrategy.fs\" />\n"
              "        <Compile Include=\"Runner.fs\" />");
}

TEST(DotnetPackages, BuildAndRunUseDotnetInThePackage) {
    const test_support::ScratchFolder package("client_gen_dotnet_");
    const auto folder = test_support::open_folder(package.path());
    const ClientGenOptions options{"velmora", package.path(), "0.1.0", folder};
    // `started_as` shows the program, its arguments and the canonical package folder it runs in.
    EXPECT_EQ(test_support::started_as(dotnet::run_local(options)),
              "dotnet run -c Release in " + std::filesystem::canonical(package.path()).string());
    // Given the strategy file's name, `image_files` yields three files. The second is a compile
    // script that copies that strategy in and publishes to /output/. The third runs the published
    // program with the caller's arguments.
    const auto files = dotnet::image_files("MyStrategy.fs");
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(files[1].text.size(), 232u);
    EXPECT_TRUE(files[1].text.ends_with("cp -f /src/MyStrategy.fs MyStrategy.fs\n    else\n        rm -rf ./*\n"
                                        "        cp -rf /src/* ./\n    fi\nfi\n\ndotnet publish -c Release -o /output/"));
    EXPECT_EQ(files[2].text, "set -ex\n\ncd /output\ndotnet ./project_name.dll \"$@\"");
}

}  // namespace

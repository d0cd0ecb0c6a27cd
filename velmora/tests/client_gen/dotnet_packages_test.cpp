// The C# and F# packages as generated for the game.
#include <gtest/gtest.h>

#include <filesystem>

#include <tarnwick/client_gen/fsharp_package.hpp>
#include <tarnwick/client_gen/templates.hpp>

#include "client_gen/test_files.hpp"
#include "velmora/client_gen/run.hpp"
#include "velmora/game.hpp"

namespace {

namespace fs = std::filesystem;
namespace cg = tarnwick::client_gen;
using test_files::read_file;
using velmora::Game;

// Adds nothing to the package-folder fixture; it only names the tests of both .NET languages.
class DotnetPackagesTest : public test_files::PackageDirTest {
protected:
};

// The target folder is the test's own folder, so every path below is looked up in `dir_` itself.
TEST_F(DotnetPackagesTest, CSharpPackageIsAProjectInTheVelmoraNamespace) {
    const auto options = test_files::package_options(dir_);
    cg::CSharpClient<Game>::gen(options, {});
    for (const char* file : {"Model/ServerMessage.cs", "Model/Vec2Float.cs", "Dockerfile", "compile.sh", "run.sh",
                             "Runner.cs", "DebugInterface.cs", "MyStrategy.cs", "velmora.csproj"}) {
        EXPECT_TRUE(fs::exists(dir_ / file)) << file;
    }
    // Carriage returns survive the substitution of the namespace.
    EXPECT_EQ(read_file(dir_ / "DebugInterface.cs"),
              cg::substitute_names(cg::client_template("csharp/DebugInterface.cs"), "velmora"));
    // The project is named "velmora", but its C# namespace is "Velmora", with a capital letter, in
    // the runner, the strategy and the model alike.
    EXPECT_NE(read_file(dir_ / "Runner.cs").find("\nnamespace Velmora\n{"), std::string::npos);
    EXPECT_TRUE(read_file(dir_ / "MyStrategy.cs").starts_with("using Velmora.Model;\n\nnamespace Velmora\n{"));
    EXPECT_TRUE(read_file(dir_ / "Model/Vec2Int.cs").starts_with("namespace Velmora.Model\n{\n    public struct Vec2Int\n"));
}

// F# compiles files in the order the project lists them, and a file can use only what comes before
// it, so this test checks that order and that no `<SourceFile />` placeholder is left unfilled.
TEST_F(DotnetPackagesTest, FSharpProjectListsTheModelInGenerationOrder) {
    const auto options = test_files::package_options(dir_);
    cg::FSharpClient<Game>::gen(options, {});
    const std::string project = read_file(dir_ / "velmora.fsproj");
    EXPECT_EQ(project.find("<SourceFile />"), std::string::npos);
    // The stream helper first: the readers of every type use it.
    const auto first = project.find("<ItemGroup>\n        <Compile Include=\"Model/StreamUtil.fs\" />\n"
                                    "        <Compile Include=\"Model/Vec2Single.fs\" />\n");
    // Positions from `find` are compared directly; only `first` is checked against npos.
    const auto client = project.find("<Compile Include=\"Model/ClientMessage.fs\" />");
    const auto server = project.find("<Compile Include=\"Model/ServerMessage.fs\" />");
    EXPECT_NE(first, std::string::npos) << project;
    EXPECT_LT(first, client);
    EXPECT_LT(client, server);
    EXPECT_NE(project.find("<Compile Include=\"Model/DebugState.fs\" />\n"
                           "        <Compile Include=\"DebugInterface.fs\" />\n"
                           "        <Compile Include=\"MyStrategy.fs\" />\n"
                           "        <Compile Include=\"Runner.fs\" />\n"
                           "    </ItemGroup>\n"),
              std::string::npos)
        << project;
    // The strategy opens the model namespace under the capitalised project namespace.
    EXPECT_TRUE(read_file(dir_ / "MyStrategy.fs").starts_with("namespace Velmora\n\nopen Velmora.Model\n"));
    // Byte for byte the template with its names substituted, as in the C# test above.
    EXPECT_EQ(read_file(dir_ / "DebugInterface.fs"),
              cg::substitute_names(cg::client_template("fsharp/DebugInterface.fs"), "velmora"));
}

// `at` throws when a language has no entry, which makes the test fail rather than read past the
// map.
TEST_F(DotnetPackagesTest, TestStrategiesReplaceTheStrategyTemplates) {
    const auto files = velmora::client_gen::test_strategy_files();
    EXPECT_TRUE(files.at("CSharp").contains("MyStrategy.cs"));
    EXPECT_TRUE(files.at("FSharp").contains("MyStrategy.fs"));
}

}  // namespace

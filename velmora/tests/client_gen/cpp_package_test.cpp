// The C++ client package as generated for the game.
#include <gtest/gtest.h>

#include <filesystem>

#include <tarnwick/client_gen/cpp_package.hpp>
#include <tarnwick/client_gen/templates.hpp>
#include <test_support/started_as.hpp>

#include "velmora/client_gen/run.hpp"
#include "client_gen/test_files.hpp"
#include "velmora/game.hpp"

namespace {

namespace fs = std::filesystem;
namespace cg = tarnwick::client_gen;

using test_files::read_file;

using CppPackageTest = test_files::PackageDirTest;

// Pins the exact lengths of two C++ templates, so any edit to either one, even of whitespace,
// fails here until the number is changed with it.
TEST_F(CppPackageTest, TemplatesHaveTheirStatedSizes) {
    EXPECT_EQ(cg::client_template("cpp/Dockerfile").size(), 97u);
    EXPECT_EQ(cg::client_template("cpp/CMakeLists.txt").size(), 415u);
}

// The package goes into a folder under "new", which the test does not make beforehand; every
// listed file, model types and fixed sources alike, must then be in the target folder.
TEST_F(CppPackageTest, GenWritesTheModelAndTheFixedFilesWithTheProjectName) {
    const auto options = test_files::package_options(dir_ / "new" / "package");
    cg::CppClient<velmora::Game>::gen(options, {});
    for (const char* file : {"Stream.hpp", "Stream.cpp", "model/Model.hpp", "model/ServerMessage.hpp",
                             "model/DebugState.cpp", "Dockerfile", "TcpStream.hpp", "TcpStream.cpp",
                             "DebugInterface.hpp", "DebugInterface.cpp", "MyStrategy.hpp", "MyStrategy.cpp",
                             "main.cpp"}) {
        EXPECT_TRUE(fs::exists(options.target_dir / file)) << file;
    }
    // The project name "velmora" appears both in `project()` and as the executable the list builds
    // and links, and the file ends with no newline after its last line.
    const std::string cmake = read_file(options.target_dir / "CMakeLists.txt");
    EXPECT_TRUE(cmake.starts_with("cmake_minimum_required(VERSION 3.5)\nproject(velmora)\n"));
    EXPECT_TRUE(cmake.ends_with("add_executable(velmora ${HEADERS} ${SRC})\n"
                                "TARGET_LINK_LIBRARIES(velmora ${PROJECT_LIBS})"));
    // The run script runs the built program from the package folder with all its arguments, and
    // the compile script copies the program to /output/.
    EXPECT_TRUE(read_file(options.target_dir / "run.sh").ends_with("\n./velmora \"$@\""));
    EXPECT_TRUE(read_file(options.target_dir / "compile.sh").ends_with("\ncp velmora /output/"));
    // The C++ templates carry no CamelCase placeholder.
    EXPECT_EQ(read_file(options.target_dir / "main.cpp"), cg::client_template("cpp/main.cpp"));
}

// `run_local` is compared through `started_as`, which gives the command and its working folder;
// the folder is made canonical so that a link in the test's path does not make it differ.
TEST_F(CppPackageTest, RunLocalStartsTheBuiltProgramInThePackage) {
    const auto options = test_files::package_options(dir_);
    EXPECT_EQ(test_support::started_as(cg::CppClient<velmora::Game>::run_local(options)),
              "./velmora in " + std::filesystem::canonical(options.target_dir).string());
}

// For C++ exactly one generated file is swapped for a test strategy: MyStrategy.cpp.
TEST_F(CppPackageTest, EveryTestStrategyReplacesAFileOfItsPackage) {
    const auto files = velmora::client_gen::test_strategy_files();
    ASSERT_TRUE(files.contains("Cpp"));
    EXPECT_EQ(files.at("Cpp").size(), 1u);
    EXPECT_TRUE(files.at("Cpp").contains("MyStrategy.cpp"));
}

}  // namespace

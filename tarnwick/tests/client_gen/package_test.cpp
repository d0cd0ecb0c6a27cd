// Fixed files of a package: written byte for byte, with the project's names.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include <pakko/io.hpp>

#include "tarnwick/client_gen/package.hpp"
#include "test_support/files.hpp"
#include "test_support/folders.hpp"
#include "test_support/scratch_folder.hpp"

namespace {

namespace fs = std::filesystem;
using namespace tarnwick::client_gen;

using test_support::read_file;

TEST(Package, SubstitutesTheSnakeThenTheCamelName) {
    struct Case {
        std::string text;
        std::string name;
        std::string expected;
    };
    const Case cases[] = {
        {"project(project_name) class ProjectName", "velmora", "project(velmora) class Velmora"},
        {"./project_name ProjectName", "MyGame2", "./my_game2 MyGame2"},
        {"nothing to replace\r\n", "velmora", "nothing to replace\r\n"},
        // The snake form is replaced first, so a CamelCase name it brings in
        // is replaced again.
        {"project_name", "ProjectName", "project_name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(substitute_names(c.text, c.name), c.expected);
    }
}

// A package in a folder of the test's own, opened as the harness opens it.
ClientGenOptions package_in(const fs::path& dir) {
    return {"velmora", dir, "0.1.0", test_support::open_folder(dir, kimbly::platform::MissingFolders::Create)};
}

TEST(Package, WriteFileCreatesParentsTruncatesAndKeepsLineEnds) {
    const test_support::ScratchFolder scratch("client_gen_package_");
    const ClientGenOptions options = package_in(scratch / "package");
    const fs::path relative = fs::path("a") / "b" / "DebugInterface.cs";
    write_file(options, relative, "a longer first text\r\n");
    write_file(options, relative, "line\r\nend");
    EXPECT_EQ(read_file(scratch / "package" / relative), "line\r\nend");
}

TEST(Package, WriteFileFailuresNameThePath) {
    const test_support::ScratchFolder scratch("client_gen_package_failures_");
    const fs::path dir = scratch.path();
    const ClientGenOptions options = package_in(dir);
    write_file(options, "afile", "x");
    fs::create_directories(dir / "folder");
    struct Case {
        fs::path path;
        std::string error;
    };
    const Case cases[] = {
        {dir / "afile" / "below", "Cannot create the folder " + (dir / "afile").string() + ": Not a directory (os error 20)"},
        {dir / "afile" / "sub" / "below",
         "Cannot create the folder " + (dir / "afile" / "sub").string() + ": Not a directory (os error 20)"},
        {dir / "folder", "Cannot write \"" + (dir / "folder").string() + "\": Is a directory (os error 21)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.string());
        try {
            write_file(options, c.path.lexically_relative(dir), "x");
            ADD_FAILURE() << "written";
        } catch (const pakko::IoError& error) {
            EXPECT_EQ(error.what(), c.error);
        }
    }
    EXPECT_EQ(read_file(dir / "afile"), "x");
}

}  // namespace

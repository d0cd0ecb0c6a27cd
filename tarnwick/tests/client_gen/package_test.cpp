// Fixed files of a package: written byte for byte, with the project's names.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include <pakko/io.hpp>

#include "tarnwick/client_gen/package.hpp"
#include "test_support/child_check.hpp"
#include "test_support/files.hpp"
#include "test_support/folders.hpp"
#include "test_support/private_disk.hpp"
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

// The first write is longer than the second, so any bytes of it left past "line\r\nend" would show
// that write_file did not truncate; the \r\n pairs must come back unchanged.
TEST(Package, WriteFileCreatesParentsTruncatesAndKeepsLineEnds) {
    const test_support::ScratchFolder scratch("client_gen_package_");
    // The "package" folder under the scratch folder is not made beforehand, and write_file must
    // also create a/b beneath it.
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
    // "afile" is a plain file, so any path through it fails when its parent folders are created,
    // with ENOTDIR (20).
    write_file(options, "afile", "x");
    fs::create_directories(dir / "folder");
    struct Case {
        fs::path path;
        std::string error;
    };
    // The folder named is the deepest parent being created: for afile/sub/below it is afile/sub,
    // not afile. Writing onto an existing folder fails with EISDIR (21) and quotes the path.
    const Case cases[] = {
        {dir / "afile" / "below", "Cannot create the folder " + (dir / "afile").string() + ": Not a directory (os error 20)"},
        {dir / "afile" / "sub" / "below",
         "Cannot create the folder " + (dir / "afile" / "sub").string() + ": Not a directory (os error 20)"},
        {dir / "folder", "Cannot write \"" + (dir / "folder").string() + "\": Is a directory (os error 21)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.string());
        try {
            // write_file takes a path relative to the package folder, so each absolute case path
            // is made relative to dir again.
            write_file(options, c.path.lexically_relative(dir), "x");
            ADD_FAILURE() << "written";
        } catch (const pakko::IoError& error) {
            EXPECT_EQ(error.what(), c.error);
        }
    }
    // The failed writes must leave the plain file's content as it was.
    EXPECT_EQ(read_file(dir / "afile"), "x");
}

// A kept file the user may not write stops the package, written or only
// rehearsed, with what the user can do: open up their own file, remove
// another's where they may, or ask its owner where they may not.
TEST(Package, AKeptFileTheUserMayNotWriteTellsTheWayOut) {
    // The test must chown files to other users and drop to nobody, which needs root.
    if (auto why = test_support::why_not_root()) GTEST_SKIP() << *why;
    const test_support::ScratchFolder scratch("client_gen_package_kept_");
    // With 0755, nobody can reach the own and shared folders below the scratch folder.
    fs::permissions(scratch.path(), fs::perms(0755));
    // Nobody's own folder, and a folder every user may write, with the sticky bit.
    const fs::path own = scratch / "own";
    const fs::path shared = scratch / "shared";
    fs::create_directory(own);
    fs::create_directory(shared);
    ASSERT_EQ(::chown(own.c_str(), test_support::NOBODY, test_support::NOBODY), 0);
    // With 01777, every user may create files in shared, but the sticky bit keeps them from
    // removing files they do not own.
    fs::permissions(shared, fs::perms(01777));
    const std::string denied = ": Permission denied (os error 13)";
    const std::string elsewhere = "or use a folder of your own";
    struct Case {
        std::string name;
        fs::path folder;
        uid_t owner;
        std::string way_out;
    };
    const Case cases[] = {
        {"the user's own read-only file", own, test_support::NOBODY,
         "; run `chmod u+w '" + (own / "kept.txt").string() + "'`"},
        {"another user's file in the user's folder", own, 0,
         "; it belongs to root (uid 0): remove it first, " + elsewhere},
        {"another user's file in a shared folder", shared, 0,
         "; it belongs to root (uid 0): ask its owner, root (uid 0), to remove it, " + elsewhere},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path kept = c.folder / "kept.txt";
        test_support::make_file(kept, "kept");
        ASSERT_EQ(::chown(kept.c_str(), c.owner, c.owner), 0);
        // Mode 0444 is set after chown, so nobody cannot write the file even in the case where
        // nobody owns it.
        fs::permissions(kept, fs::perms(0444));
        const std::string expected = "Cannot write \"" + kept.string() + "\"" + denied + c.way_out;
        // The check runs in a child process, so become_nobody changes only the child's user; the
        // child gathers every mismatch into one string and returns it.
        EXPECT_IN_CHILD([&] {
            test_support::become_nobody();
            const ClientGenOptions options = package_in(c.folder);
            std::string failures;
            // The real write and the rehearsal must both refuse, with the same message.
            for (const bool rehearsed : {false, true}) {
                // Each pass starts from a fresh copy, so the rehearsal folder set in one pass does
                // not carry into the other.
                ClientGenOptions writing = options;
                if (rehearsed) writing.folder = options.folder.rehearsal();
                try {
                    write_file(writing, "kept.txt", "generated");
                    failures += "written\n";
                } catch (const pakko::IoError& error) {
                    if (error.what() != expected) failures += error.what() + std::string("\n");
                }
            }
            return failures;
        });
        // Back as root, the parent checks the kept file is untouched, then removes it so the next
        // case can make kept.txt again in the same folder.
        EXPECT_EQ(read_file(kept), "kept");
        fs::remove(kept);
    }
}

}  // namespace

// Folders reached through opened folders: links on the way judged as the
// system judges protected links, folders made exclusively, and files made
// below them never through a link nor over another user's entry.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "kimbly/platform/core/error.hpp"
#include "kimbly/platform/files/folder.hpp"
#include "kimbly/platform/files/folder_rehearsal.hpp"
#include "kimbly/platform/files/writing_folder.hpp"
#include "platform/paths/folder_opening.hpp"
#include "kimbly/platform/files/folder_emptying.hpp"
#include "test_support/files.hpp"
#include "test_support/folders.hpp"
#include "test_support/private_disk.hpp"
#include "test_support/scratch_folder.hpp"

namespace fs = std::filesystem;

namespace {

using kimbly::platform::Folder;
using kimbly::platform::FolderAccess;
using kimbly::platform::MissingFolders;
using kimbly::platform::WritingFolder;
using test_support::NOBODY;
using test_support::read_file;

struct stat entry_status(const fs::path& path) {
    struct stat status {};
    EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
    return status;
}

bool is_same_file(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// The message of what `action` threw; empty when it threw nothing.
std::string folder_error_of(const std::function<void()>& action) {
    try {
        action();
    } catch (const kimbly::platform::Error& error) {
        return error.what();
    }
    return "";
}

class FolderTest : public testing::Test {
protected:
    void SetUp() override {
        // Open to nobody, whose entries some cases plant.
        ASSERT_EQ(::chmod(dir_.c_str(), 0755), 0);
        fs::create_directories(dir_ / "private");
        ASSERT_EQ(::chmod((dir_ / "private").c_str(), 0700), 0);
        std::ofstream(dir_ / "private" / "kept") << "kept";
    }

    test_support::ScratchFolder scratch_{"kimbly-folder-"};
    const fs::path dir_ = scratch_.path();
};

// Another user may plant a link in any folder they may write, or own, but
// cannot lead the program's writes through it into the user's own folders:
// on a path written through, only the user's links (and root's) are followed.
TEST_F(FolderTest, OnlyTheUsersOwnLinksLeadAWrite) {
    if (auto why = test_support::why_not_root()) GTEST_SKIP() << *why;
    struct Case {
        const char* name;
        mode_t shared_mode;
        uid_t shared_owner;
        uid_t link_owner;
        bool followed;
    };
    const Case cases[] = {
        {"another user's link in a sticky shared folder", 01777, 0, NOBODY, false},
        {"the user's own link there", 01777, 0, 0, true},
        {"the link of the folder's owner there", 01777, NOBODY, NOBODY, false},
        {"another user's link where anyone may rename it", 0777, 0, NOBODY, false},
        {"a teammate's link in the team's folder", 02775, 0, NOBODY, false},
        {"another user's link in a sticky folder only its group may write to", 01775, 0, NOBODY, false},
        {"the user's own link in the team's folder", 02775, 0, 0, true},
    };
    const struct stat private_folder = entry_status(dir_ / "private");
    int i = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path shared = dir_ / ("shared" + std::to_string(i++));
        fs::create_directories(shared);
        ASSERT_EQ(::chown(shared.c_str(), c.shared_owner, c.shared_owner), 0);
        ASSERT_EQ(::chmod(shared.c_str(), c.shared_mode), 0);
        fs::create_directory_symlink(dir_ / "private", shared / "d");
        ASSERT_EQ(::lchown((shared / "d").c_str(), c.link_owner, c.link_owner), 0);
        // The link in the middle of a path, at its end, and met again
        // through a link that is followed.
        fs::create_directory_symlink("d", shared / "via");
        const std::string refusal = "/d is another user's link, nobody (uid 65534); it is not followed";
        for (const fs::path& path : {shared / "d", shared / "d" / ".", shared / "via"}) {
            SCOPED_TRACE(path.string());
            if (c.followed) {
                const auto folder = kimbly::platform::open_folder_path(path);
                struct stat opened {};
                ASSERT_EQ(::fstat(folder.get(), &opened), 0);
                EXPECT_TRUE(is_same_file(opened, private_folder));
            } else {
                EXPECT_NE(folder_error_of([&] { kimbly::platform::open_folder_path(path); }).find(refusal),
                          std::string::npos);
            }
        }
        if (c.followed) continue;
        // Neither made through it, nor emptied through it.
        EXPECT_NE(folder_error_of([&] { test_support::open_folder(shared / "d" / "new", MissingFolders::Create); }).find(refusal),
                  std::string::npos);
        EXPECT_NE(folder_error_of([&] { test_support::make_folder(shared / "d" / "new"); }).find(refusal), std::string::npos);
        EXPECT_NE(folder_error_of([&] { test_support::emptying_of(shared / "d" / "private"); })
                      .find(refusal),
                  std::string::npos);
        EXPECT_FALSE(fs::exists(dir_ / "private" / "new"));
        EXPECT_EQ(read_file(dir_ / "private" / "kept"), "kept");
    }
}

// A folder made by another, even a moment before, is never taken for the
// one the program made.
TEST_F(FolderTest, MakeRefusesWhatIsAlreadyThere) {
    const Folder made = test_support::make_folder(dir_ / "a" / "b" / "new");
    EXPECT_TRUE(fs::is_directory(dir_ / "a" / "b" / "new"));
    EXPECT_EQ(made.owner(), ::geteuid());
    EXPECT_EQ(made.path(), dir_ / "a" / "b" / "new");
    const auto refused = [&](const fs::path& path) {
        try {
            test_support::make_folder(path);
        } catch (const kimbly::platform::Error& error) {
            return error.error_number() == EEXIST;
        }
        return false;
    };
    EXPECT_TRUE(refused(dir_ / "a" / "b" / "new"));
    EXPECT_TRUE(refused(dir_ / "a" / "b" / "new" / ".."));
    fs::create_directory_symlink(dir_ / "private", dir_ / "lk");
    EXPECT_TRUE(refused(dir_ / "lk"));
    if (!test_support::why_not_root()) {
        fs::create_directories(dir_ / "theirs");
        fs::create_symlink(dir_ / "private" / "kept", dir_ / "theirs" / "Dockerfile");
        ASSERT_EQ(::chown((dir_ / "theirs").c_str(), NOBODY, NOBODY), 0);
        EXPECT_TRUE(refused(dir_ / "theirs"));
    }
    EXPECT_EQ(read_file(dir_ / "private" / "kept"), "kept");
}

// Each write is rehearsed first: the rehearsal refuses what the write
// refuses, and makes and writes nothing.
TEST_F(FolderTest, WritesRefuseWhatIsNotTheUsersOwnFile) {
    const WritingFolder folder = test_support::open_folder(dir_ / "pkg", MissingFolders::Create);
    const WritingFolder rehearsal = folder.rehearsal();
    const fs::path pkg = dir_ / "pkg";
    const bool root = !test_support::why_not_root();
    const auto theirs = [&](const fs::path& path) { ASSERT_EQ(::lchown(path.c_str(), NOBODY, NOBODY), 0); };
    struct Case {
        fs::path relative;
        std::function<void()> set_up;
        std::string error;  // empty when it is written
        bool needs_root = false;
    };
    const Case cases[] = {
        {"new.txt", [] {}, ""},
        {"deep/er/new.txt", [] {}, ""},
        {"own.txt", [&] { std::ofstream(pkg / "own.txt") << "a much longer old content"; }, ""},
        {"Dockerfile", [&] { fs::create_symlink(dir_ / "private" / "kept", pkg / "Dockerfile"); },
         "Cannot write \"" + (pkg / "Dockerfile").string() + "\": it is a symbolic link"},
        {"dangling", [&] { fs::create_symlink(dir_ / "private" / "made", pkg / "dangling"); },
         "Cannot write \"" + (pkg / "dangling").string() + "\": it is a symbolic link"},
        {"pipe", [&] { ASSERT_EQ(::mkfifo((pkg / "pipe").c_str(), 0666), 0); },
         "Cannot write \"" + (pkg / "pipe").string() + "\": it is no regular file"},
        {"folder", [&] { fs::create_directories(pkg / "folder"); },
         "Cannot write \"" + (pkg / "folder").string() + "\": Is a directory (os error 21)"},
        {"linked/inner.txt", [&] { fs::create_directory_symlink(dir_ / "private", pkg / "linked"); },
         "Cannot create the folder " + (pkg / "linked").string() + ": " + (pkg / "linked").string() +
             " is a symbolic link"},
        {"main.py",
         [&] {
             std::ofstream(pkg / "main.py") << "theirs";
             theirs(pkg / "main.py");
         },
         "Cannot write \"" + (pkg / "main.py").string() + "\": it is owned by nobody (uid 65534)", true},
        {"model/inner.txt",
         [&] {
             fs::create_directories(pkg / "model");
             theirs(pkg / "model");
         },
         "Cannot create the folder " + (pkg / "model").string() + ": " + (pkg / "model").string() +
             " is owned by nobody (uid 65534)",
         true},
        // Below the folder means below it, whatever the folders on the way.
        {"../escaped.txt", [] {},
         "Cannot create the folder " + (pkg / "..").string() + ": it does not lie below " + pkg.string()},
        {"deep/../../escaped.txt", [] {},
         "Cannot create the folder " + (pkg / "deep/../..").string() + ": it does not lie below " + pkg.string()},
        {"..", [] {}, "Cannot write \"" + (pkg / "..").string() + "\": Is a directory (os error 21)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.relative.string());
        if (c.needs_root && !root) continue;
        c.set_up();
        const bool there = fs::exists(fs::symlink_status(pkg / c.relative));
        const std::string before = there && fs::is_regular_file(fs::symlink_status(pkg / c.relative))
                                       ? read_file(pkg / c.relative)
                                       : "";
        EXPECT_EQ(folder_error_of([&] { rehearsal.write_file(c.relative, "new"); }), c.error);
        EXPECT_EQ(fs::exists(fs::symlink_status(pkg / c.relative)), there);
        if (!before.empty()) {
            EXPECT_EQ(read_file(pkg / c.relative), before);
        }
        EXPECT_EQ(folder_error_of([&] { folder.write_file(c.relative, "new"); }), c.error);
        if (c.error.empty()) {
            EXPECT_EQ(read_file(pkg / c.relative), "new");
        }
    }
    EXPECT_EQ(read_file(dir_ / "private" / "kept"), "kept");
    EXPECT_FALSE(fs::exists(dir_ / "private" / "made"));
    EXPECT_FALSE(fs::exists(dir_ / "private" / "inner.txt"));
    EXPECT_FALSE(fs::exists(dir_ / "escaped.txt"));
    if (root) {
        EXPECT_EQ(read_file(pkg / "main.py"), "theirs");
        // A teammate's file is the team's, when the folder is told to take it.
        const WritingFolder team =
            folder.trusting([](kimbly::platform::UserId owner) { return owner == NOBODY || owner == 0; });
        EXPECT_EQ(folder_error_of([&] { team.write_file("main.py", "ours"); }), "");
        EXPECT_EQ(read_file(pkg / "main.py"), "ours");
    }
    // The folders a file goes into are made only when asked.
    EXPECT_EQ(folder_error_of([&] { folder.write_file("missing/x.txt", "x", MissingFolders::Fail); }),
              "Cannot write \"" + (pkg / "missing" / "x.txt").string() + "\": No such file or directory (os error 2)");
}

// A rehearsal that notes rewrites compares each file it would write with
// what is there, and notes what stands in the way of a write (on the way to
// the file or at its place) instead of refusing it, taking what lies past
// it as new: nothing in the way stops the comparison of the others.
TEST_F(FolderTest, ANotingRehearsalComparesEveryFileWhateverIsInTheWay) {
    using kimbly::platform::InTheWay;
    const fs::path pkg = dir_ / "pkg";
    const WritingFolder folder = test_support::open_folder(pkg, MissingFolders::Create);
    const auto rewrites = std::make_shared<kimbly::platform::Rewrites>();
    const WritingFolder rehearsal = folder.rehearsal(rewrites);
    const bool root = !test_support::why_not_root();
    const auto plant = [&](const fs::path& relative, const std::string& text) {
        fs::create_directories((pkg / relative).parent_path());
        std::ofstream(pkg / relative) << text;
    };
    const auto theirs = [&](const fs::path& relative) {
        ASSERT_EQ(::lchown((pkg / relative).c_str(), NOBODY, NOBODY), 0);
    };
    struct Case {
        fs::path relative;
        std::function<void()> set_up;
        bool changes;
        // What stands in the way of writing it, and where.
        std::optional<std::pair<fs::path, InTheWay>> in_the_way = std::nullopt;
        bool needs_root = false;
    };
    const Case cases[] = {
        {"new.txt", [] {}, false},
        {"deep/er/new.txt", [] {}, false},
        {"same.txt", [&] { plant("same.txt", "new"); }, false},
        {"other.txt", [&] { plant("other.txt", "old"); }, true},
        {"link.txt", [&] { fs::create_symlink(dir_ / "private" / "kept", pkg / "link.txt"); }, false,
         std::pair{pkg / "link.txt", InTheWay::Link}},
        {"pipe", [&] { ASSERT_EQ(::mkfifo((pkg / "pipe").c_str(), 0666), 0); }, false,
         std::pair{pkg / "pipe", InTheWay::WrongKind}},
        {"folder", [&] { plant("folder/inside.txt", "old"); }, false, std::pair{pkg / "folder", InTheWay::WrongKind}},
        {"linked/inner.txt", [&] { fs::create_directory_symlink(dir_ / "private", pkg / "linked"); }, false,
         std::pair{pkg / "linked", InTheWay::Link}},
        {"plain/inner.txt", [&] { plant("plain", "old"); }, false, std::pair{pkg / "plain", InTheWay::WrongKind}},
        {"theirs.txt",
         [&] {
             plant("theirs.txt", "old");
             theirs("theirs.txt");
         },
         true, std::pair{pkg / "theirs.txt", InTheWay::Refused}, true},
        {"model/inner.txt",
         [&] {
             plant("model/inner.txt", "new");
             theirs("model");
         },
         false, std::pair{pkg / "model", InTheWay::Refused}, true},
    };
    kimbly::platform::Rewrites expected;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.relative.string());
        if (c.needs_root && !root) continue;
        c.set_up();
        EXPECT_EQ(folder_error_of([&] { rehearsal.write_file(c.relative, "new"); }), "");
        expected.files[pkg / c.relative] = c.changes;
        if (c.in_the_way) expected.in_the_way.insert(*c.in_the_way);
    }
    EXPECT_EQ(rewrites->files, expected.files);
    EXPECT_EQ(rewrites->in_the_way, expected.in_the_way);
    // Noted, never written.
    EXPECT_FALSE(fs::exists(pkg / "new.txt"));
    EXPECT_FALSE(fs::exists(pkg / "deep"));
    EXPECT_EQ(read_file(pkg / "other.txt"), "old");
    EXPECT_EQ(read_file(pkg / "plain"), "old");
    EXPECT_EQ(read_file(dir_ / "private" / "kept"), "kept");
    EXPECT_FALSE(fs::exists(dir_ / "private" / "inner.txt"));
    // Below the folder still means below it.
    EXPECT_EQ(folder_error_of([&] { rehearsal.write_file("../escaped.txt", "new"); }),
              "Cannot create the folder " + (pkg / "..").string() + ": it does not lie below " + pkg.string());
}

// The group goes first: given after the mode, it could clear the
// set-group-id bit by which a shared folder's new entries take its group.
TEST_F(FolderTest, AccessIsGivenWithTheGroupFirst) {
    const Folder folder = test_support::make_folder(dir_ / "shared");
    const FolderAccess access{02775, test_support::why_not_root() ? ::getegid() : NOBODY};
    folder.set_access(access);
    EXPECT_EQ(folder.access(), access);
    const struct stat status = entry_status(dir_ / "shared");
    EXPECT_EQ(status.st_mode & 07777, 02775u);
    EXPECT_EQ(status.st_gid, access.group);
}

}  // namespace

// A folder made to take the place of another: what it keeps of the old one,
// and that nothing of it stays where it cannot keep it or cannot take the
// old one's name.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>

#include "kimbly/logger.hpp"
#include "kimbly/platform/core/error.hpp"
#include "kimbly/platform/core/owned_fd.hpp"
#include "kimbly/platform/files/folder_replacement.hpp"
#include "test_support/acls.hpp"
#include "test_support/log_capture.hpp"
#include "test_support/private_disk.hpp"
#include "test_support/scratch_folder.hpp"

namespace fs = std::filesystem;

namespace {

using kimbly::platform::FolderAccess;
using kimbly::platform::FolderReplacement;
using kimbly::platform::OwnedFd;
using test_support::NOBODY;

OwnedFd opened_folder(const fs::path& folder) {
    return OwnedFd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

std::set<fs::path> names_held(const fs::path& folder) {
    std::set<fs::path> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename());
    return names;
}

class FolderReplacementTest : public testing::Test {
protected:
    void SetUp() override {
        holder_ = dir_ / "holder";
        fs::create_directory(holder_);
        fs::create_directory(holder_ / "old");
    }

    // The replacement of "old", made to take the name `name`.
    FolderReplacement replacement(const FolderAccess& access, const std::string& name = "made") const {
        return FolderReplacement(opened_folder(holder_), name, opened_folder(holder_ / "old"), access, holder_ / "old");
    }

    test_support::ScratchFolder scratch_{"folder_replacement_"};
    const fs::path dir_ = scratch_.path();
    fs::path holder_;
};

// Its ACLs are the old folder's exactly: those it has, and none that the
// default ACL of the folder holding it would give what is made there.
TEST_F(FolderReplacementTest, TakesTheOldFoldersACLsAndAttributesAndNoOthers) {
    if (auto why = test_support::why_not_root()) GTEST_SKIP() << *why;
    if (auto why = test_support::why_no_setfacl(dir_)) GTEST_SKIP() << *why;
    struct Case {
        std::string name;
        std::string own;      // the old folder's access and default ACL entries; none when empty
        std::string holders;  // the holder's default ACL entries; none when empty
    };
    const Case cases[] = {
        {"no ACL, in a folder without a default ACL", "", ""},
        {"ACLs of its own", "u:nobody:rwx", ""},
        {"no ACL, in a folder whose default ACL names a user", "", "u:nobody:rwx"},
        {"ACLs of its own, in a folder whose default ACL names another", "g:nogroup:rx", "u:daemon:rwx"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(holder_);
        fs::create_directory(holder_);
        fs::create_directory(holder_ / "old");
        if (!c.own.empty()) {
            test_support::setfacl(holder_ / "old", c.own);
            test_support::setfacl(holder_ / "old", c.own, true);
        }
        // Set after the old folder was made, which it then did not give its ACL.
        if (!c.holders.empty()) test_support::setfacl(holder_, c.holders, true);
        ASSERT_EQ(::setxattr((holder_ / "old").c_str(), "user.x", "1", 1, 0), 0);
        // Its mode last, as the replacement takes it: the ACL's mask with it.
        ASSERT_EQ(::chown((holder_ / "old").c_str(), 0, NOBODY), 0);
        ASSERT_EQ(::chmod((holder_ / "old").c_str(), 02750), 0);
        const FolderAccess access{02750, NOBODY};
        const auto made = replacement(access).put_in_place();
        EXPECT_EQ(made.path(), holder_ / "old");
        EXPECT_EQ(made.access(), access);
        using test_support::extended_attributes;
        EXPECT_EQ(extended_attributes(holder_ / "made"), extended_attributes(holder_ / "old"));
    }
}

// Where the old folder has what the user may not give (a group the user
// is not in, an attribute of the system's security), the replacement
// refuses, saying what, and leaves nothing in the holder.
TEST_F(FolderReplacementTest, LeavesNothingWhereItCannotKeepWhatTheOldFolderHas) {
    if (auto why = test_support::why_not_root()) GTEST_SKIP() << *why;
    ASSERT_EQ(::chmod(dir_.c_str(), 0755), 0);
    ASSERT_EQ(::chown(holder_.c_str(), NOBODY, NOBODY), 0);
    ASSERT_EQ(::chown((holder_ / "old").c_str(), NOBODY, NOBODY), 0);
    struct Case {
        std::string name;
        std::function<void()> set_up;
        FolderAccess access;
        std::string error;
    };
    const Case cases[] = {
        {"a group the user is not in", [] {}, {0750, 0},
         "its group, root (gid 0), cannot be kept on the folder made again: Operation not permitted"},
        {"a security attribute",
         [&] { ASSERT_EQ(::setxattr((holder_ / "old").c_str(), "security.velmora", "1", 1, 0), 0); },
         {0750, NOBODY},
         "its extended attribute \"security.velmora\" cannot be kept on the folder made again: Operation not "
         "permitted"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.set_up();
        IN_CHILD_WITH_LOG(kimbly::logger::LevelFilter::Off, [&] {
            test_support::become_nobody();
            try {
                replacement(c.access);
                ADD_FAILURE() << "made";
            } catch (const kimbly::platform::Error& error) {
                EXPECT_EQ(error.operation(), kimbly::platform::Operation::KeepAttributes);
                EXPECT_NE(error.cause().find(c.error), std::string::npos) << error.what();
            }
        });
        EXPECT_EQ(names_held(holder_), std::set<fs::path>{"old"});
    }
}

// It takes its name only where nothing has it: whatever took the name
// first stays as it was, and the replacement is gone; one never put in
// place is gone too.
TEST_F(FolderReplacementTest, TakesItsNameOnlyWhereNothingHasIt) {
    struct Case {
        std::string name;
        std::function<void()> take;  // takes the name "made"; nothing for a replacement let go
    };
    const Case cases[] = {
        {"an empty folder", [&] { fs::create_directory(holder_ / "made"); }},
        {"a folder holding a file",
         [&] {
             fs::create_directory(holder_ / "made");
             std::ofstream(holder_ / "made" / "planted") << "planted";
         }},
        {"a file", [&] { std::ofstream(holder_ / "made") << "planted"; }},
        {"a link", [&] { fs::create_directory_symlink(dir_, holder_ / "made"); }},
        {"nothing: let go", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            FolderReplacement made = replacement({0700, ::getegid()});
            EXPECT_EQ(names_held(holder_).size(), 2u);
            if (c.take) {
                c.take();
                struct stat taken {};
                ASSERT_EQ(::lstat((holder_ / "made").c_str(), &taken), 0);
                try {
                    made.put_in_place();
                    ADD_FAILURE() << "put in place";
                } catch (const kimbly::platform::Error& error) {
                    EXPECT_EQ(error.error_number(), EEXIST) << error.what();
                }
                struct stat now {};
                ASSERT_EQ(::lstat((holder_ / "made").c_str(), &now), 0);
                EXPECT_EQ(now.st_ino, taken.st_ino);
                EXPECT_EQ(names_held(holder_), (std::set<fs::path>{"made", "old"}));
            }
        }
        EXPECT_EQ(names_held(holder_).count("made"), c.take ? 1u : 0u);
        fs::remove_all(holder_ / "made");
        EXPECT_EQ(names_held(holder_), std::set<fs::path>{"old"});
    }
}

}  // namespace

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <cstdlib>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "kimbly/platform/access/may_remove.hpp"
#include "kimbly/platform/core/error.hpp"
#include "kimbly/platform/files/folder_emptying.hpp"
#include "kimbly/platform/files/folder_lock.hpp"
#include "test_support/accounts.hpp"
#include "test_support/acls.hpp"
#include "test_support/capabilities.hpp"
#include "test_support/files.hpp"
#include "test_support/folders.hpp"
#include "test_support/log_capture.hpp"
#include "test_support/private_disk.hpp"
#include "test_support/scratch_folder.hpp"

namespace fs = std::filesystem;

namespace {

using kimbly::platform::FolderEmptying;
using kimbly::platform::RefusedEntry;
using kimbly::platform::TreeEntry;
using kimbly::platform::TreeEntryCheck;
using test_support::NOBODY;

// Entries of the user's own pass; the first other one is refused.
bool users_own(const TreeEntry& entry) { return entry.owner == ::geteuid() && !entry.mount_point; }

class FolderEmptyingTest : public testing::Test {
protected:
    void SetUp() override {
        // Open to nobody, whose attempts some cases check.
        fs::permissions(dir_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
        top_ = dir_ / "top";
        fs::create_directories(top_ / "sub" / "deep");
        std::ofstream(top_ / "a.txt") << "a";
        std::ofstream(top_ / "sub" / "b.txt") << "b";
        fs::create_directories(dir_ / "outside");
        std::ofstream(dir_ / "outside" / "kept.txt") << "kept";
        fs::create_symlink(dir_ / "outside" / "kept.txt", top_ / "to_file");
        fs::create_symlink(dir_ / "outside", top_ / "to_folder");
    }

    // Makes `path` a file of nobody's.
    static void give_nobody(const fs::path& path) {
        std::ofstream(path) << "theirs";
        ASSERT_EQ(::chown(path.c_str(), NOBODY, NOBODY), 0);
    }

    test_support::ScratchFolder scratch_{"kimbly-emptying-"};
    const fs::path dir_ = scratch_.path();
    fs::path top_;
};

// Six entries below "top": a.txt, sub, sub/b.txt, sub/deep and two links.
constexpr std::size_t ENTRIES = 6;

// Checks the tree at `top` with `may_go`, as an emptying does first, and
// empties it only when the check passed: the entry that stopped the check,
// or none when all it held, its two planted entries too, went.
std::optional<RefusedEntry> check_then_empty(const fs::path& top, const TreeEntryCheck& may_go) {
    FolderEmptying emptying = test_support::emptying_of(top);
    const auto checked = emptying.check(may_go);
    if (checked.refused) return checked.refused;
    const auto emptied = emptying.empty(may_go);
    EXPECT_FALSE(emptied.refused);
    EXPECT_EQ(emptied.entries, ENTRIES + 2);
    EXPECT_TRUE(fs::is_empty(top));
    return std::nullopt;
}

// The folder itself stays, the same folder as it was, mode and all.
TEST_F(FolderEmptyingTest, EmptiesTheFolderInPlaceRemovingOnlyTheLinksInIt) {
    ASSERT_EQ(::chmod(top_.c_str(), 02750), 0);
    struct stat before {};
    ASSERT_EQ(::stat(top_.c_str(), &before), 0);
    FolderEmptying emptying = test_support::emptying_of(top_);
    ASSERT_EQ(emptying.found(), FolderEmptying::Found::Folder);
    const auto checked = emptying.check(users_own);
    EXPECT_EQ(checked.entries, ENTRIES);
    EXPECT_FALSE(checked.refused);
    // Checking changes nothing.
    EXPECT_TRUE(fs::exists(top_ / "sub" / "b.txt"));
    const auto emptied = emptying.empty(users_own);
    EXPECT_EQ(emptied.entries, ENTRIES);
    EXPECT_FALSE(emptied.refused);
    struct stat after {};
    ASSERT_EQ(::stat(top_.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_TRUE(fs::is_empty(top_));
    EXPECT_EQ(test_support::read_file(dir_ / "outside" / "kept.txt"), "kept");
}

// A link is found as a link however the path is spelt: a trailing separator
// would otherwise have the system follow it.
TEST_F(FolderEmptyingTest, FindsWhatThePathNamesWithoutFollowingALinkAtItsEnd) {
    std::ofstream(dir_ / "afile") << "data";
    fs::create_symlink(dir_ / "outside", dir_ / "lk");
    fs::create_symlink(dir_ / "nowhere", dir_ / "dangling");
    using Found = FolderEmptying::Found;
    struct Case {
        std::string path;
        Found found;
    };
    const Case cases[] = {
        {"top", Found::Folder},       {"top/", Found::Folder},   {"top/sub/..", Found::Folder},
        {"lk", Found::Link},          {"lk/", Found::Link},      {"lk//", Found::Link},
        {"dangling", Found::Link},    {"dangling/", Found::Link}, {"afile", Found::NotAFolder},
        {"missing", Found::Nothing},  {"missing/deeper/", Found::Nothing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        FolderEmptying emptying = test_support::emptying_of(dir_ / c.path);
        EXPECT_EQ(emptying.found(), c.found);
        if (c.found != Found::Folder) {
            // Nothing to judge, nothing removed.
            EXPECT_EQ(emptying.empty(users_own).entries, 0u);
        }
    }
    // Below a file, nothing can be, nor be made.
    try {
        test_support::emptying_of(dir_ / "afile" / "inside");
        ADD_FAILURE() << "found a place below a file";
    } catch (const kimbly::platform::Error& error) {
        EXPECT_EQ(error.error_number(), ENOTDIR);
    }
    EXPECT_EQ(test_support::read_file(dir_ / "outside" / "kept.txt"), "kept");
    EXPECT_TRUE(fs::is_symlink(dir_ / "lk"));
    EXPECT_EQ(test_support::read_file(dir_ / "afile"), "data");
}

// A folder named by "." or ".." has no name of its own, which emptying it
// needs none of: it is emptied through its descriptor as any other.
TEST_F(FolderEmptyingTest, AFolderNamedByDotsIsEmptiedAsAnyOther) {
    for (const char* name : {"top/.", "top/sub/..", "top/sub/../"}) {
        SCOPED_TRACE(name);
        fs::create_directories(top_ / "sub");
        std::ofstream(top_ / "a.txt") << "a";
        FolderEmptying emptying = test_support::emptying_of(dir_ / name);
        ASSERT_EQ(emptying.found(), FolderEmptying::Found::Folder);
        EXPECT_FALSE(emptying.named());
        ASSERT_FALSE(emptying.check(users_own).refused);
        EXPECT_FALSE(emptying.empty(users_own).refused);
        EXPECT_TRUE(fs::is_empty(top_));
    }
}

TEST_F(FolderEmptyingTest, AnotherUsersEntryIsRefusedAndKept) {
    if (auto why = test_support::why_not_root()) GTEST_SKIP() << *why;
    enum class When {
        Checked,        // there before the check
        EmptiedAlone,   // there, and the emptying runs without a check
        AfterTheCheck,  // slipped in after the check had passed it
    };
    for (const When when : {When::Checked, When::EmptiedAlone, When::AfterTheCheck}) {
        SCOPED_TRACE(static_cast<int>(when));
        fs::create_directories(top_ / "sub" / "deep");
        const fs::path theirs = top_ / "sub" / "deep" / "theirs";
        if (when != When::AfterTheCheck) give_nobody(theirs);
        FolderEmptying emptying = test_support::emptying_of(top_);
        std::optional<RefusedEntry> refused;
        if (when != When::EmptiedAlone) {
            const auto checked = emptying.check(users_own);
            refused = checked.refused;
            if (when == When::Checked) {
                // Nothing at all is removed.
                EXPECT_TRUE(fs::exists(top_ / "a.txt"));
                EXPECT_TRUE(fs::exists(top_ / "sub" / "b.txt"));
            }
            if (when == When::AfterTheCheck) {
                EXPECT_FALSE(refused);
                give_nobody(theirs);
            }
        }
        if (!refused) refused = emptying.empty(users_own).refused;
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->relative_path, fs::path("sub/deep/theirs"));
        EXPECT_EQ(refused->entry.owner, NOBODY);
        EXPECT_EQ(test_support::read_file(theirs), "theirs");
        ASSERT_EQ(::unlink(theirs.c_str()), 0);
    }
}

TEST_F(FolderEmptyingTest, AFolderOfAnotherUserIsRefusedBeforeItIsTouched) {
    if (auto why = test_support::why_not_root()) GTEST_SKIP() << *why;
    ASSERT_EQ(::chown(top_.c_str(), NOBODY, NOBODY), 0);
    ASSERT_EQ(::chmod(top_.c_str(), 0777), 0);
    FolderEmptying emptying = test_support::emptying_of(top_);
    const auto removed = emptying.empty(users_own);
    ASSERT_TRUE(removed.refused);
    EXPECT_EQ(removed.refused->relative_path, fs::path());
    EXPECT_EQ(removed.entries, 0u);
    EXPECT_EQ(fs::status(top_).permissions(), fs::perms::all);
    EXPECT_TRUE(fs::exists(top_ / "a.txt"));
}

// An emptying that the system would stop half-way is refused before anything
// goes: whether the process may empty a folder is the system's answer, its
// ACL and the process's capabilities counted. "top" is the asker's; its
// folder "S", with a file of root's in it, is set up as each case says.
TEST_F(FolderEmptyingTest, WhatTheSystemWouldRefuseIsRefusedBeforeAnythingGoes) {
    if (auto why = test_support::why_not_root()) GTEST_SKIP() << *why;
    const auto no_setfacl = test_support::why_no_setfacl(dir_);
    constexpr gid_t NOGROUP = 65534;  // nobody's own group
    const fs::path folder = top_ / "S";
    const auto set = [&](mode_t bits, uid_t owner, gid_t group) {
        ASSERT_EQ(::chown(folder.c_str(), owner, group), 0);
        ASSERT_EQ(::chmod(folder.c_str(), bits), 0);
    };
    struct Case {
        const char* name;
        std::function<void()> set_up;
        bool as_nobody;  // else as a root without the power to override permissions
        bool removed;
        bool needs_setfacl = false;
    };
    const Case cases[] = {
        {"a folder of root's", [&] { set(0755, 0, 0); }, true, false},
        {"a group folder whose ACL takes its group's write away under a mask that writes",
         [&] {
             set(0775, 0, NOGROUP);
             test_support::setfacl(folder, "g::r-x,m::rwx");
         },
         true, false, true},
        {"a folder of root's whose ACL names the user",
         [&] {
             set(0755, 0, 0);
             test_support::setfacl(folder, "u:nobody:rwx");
         },
         true, true, true},
        {"a read-only folder, to a root without the power",
         [&] {
             ASSERT_EQ(::chown(top_.c_str(), 0, 0), 0);
             set(0555, 0, 0);
         },
         false, false},
    };
    // Entries below "top": a.txt, sub, sub/b.txt, sub/deep, the two links, S and S/f.txt.
    const auto may_go = [](const TreeEntry& entry) {
        return !entry.mount_point && (!entry.is_folder() || kimbly::platform::may_empty(entry));
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needs_setfacl && no_setfacl) continue;
        fs::create_directories(top_ / "sub" / "deep");
        fs::create_directory(folder);
        std::ofstream(folder / "f.txt") << "root's";
        std::ofstream(top_ / "a.txt") << "a";
        std::ofstream(top_ / "sub" / "b.txt") << "b";
        for (const fs::path& nobodys : {top_, top_ / "a.txt", top_ / "sub", top_ / "sub" / "b.txt",
                                         top_ / "sub" / "deep"}) {
            ASSERT_EQ(::chown(nobodys.c_str(), NOBODY, NOGROUP), 0);
        }
        c.set_up();
        IN_CHILD_WITH_LOG(kimbly::logger::LevelFilter::Off, [&] {
            if (c.as_nobody) {
                test_support::become_nobody();
            } else {
                test_support::drop_effective_capability(CAP_DAC_OVERRIDE);
            }
            // Checked first, as an emptying is, then emptied only when it passed.
            const auto refused = check_then_empty(top_, may_go);
            if (c.removed) {
                EXPECT_FALSE(refused);
                return;
            }
            ASSERT_TRUE(refused);
            EXPECT_EQ(refused->relative_path, fs::path("S"));
        });
        if (!c.removed) {
            for (const char* kept : {"a.txt", "sub/b.txt", "S/f.txt", "to_file"}) {
                EXPECT_TRUE(fs::exists(fs::symlink_status(top_ / kept))) << kept;
            }
        }
        fs::remove_all(top_);
        fs::create_directories(top_);
        fs::create_symlink(dir_ / "outside" / "kept.txt", top_ / "to_file");
        fs::create_symlink(dir_ / "outside", top_ / "to_folder");
    }
    if (no_setfacl) GTEST_SKIP() << "the ACL cases: " << *no_setfacl;
}

// In a folder with the sticky bit, write on the folder is not enough: an
// entry goes only at the hand of its owner, the folder's owner or a
// process that may act as any owner. An emptying that the sticky bit would
// stop half-way is refused before anything goes. "top" is the first team
// member's; its folder "S", of root's unless a case says, has the sticky
// bit and is anyone's to write, and holds "f.txt".
TEST_F(FolderEmptyingTest, AnEntryTheStickyBitKeepsIsRefusedBeforeAnythingGoes) {
    if (auto why = test_support::why_no_team_accounts()) GTEST_SKIP() << *why;
    const test_support::TeamAccounts team;
    const uid_t first = team.first().uid;
    const uid_t second = team.second().uid;
    enum class Asker { First, RootWithoutOwnersPower };
    struct Case {
        const char* name;
        Asker asker;
        uid_t folder_owner;
        uid_t entry_owner;
        bool removed;
    };
    const Case cases[] = {
        {"another member's entry in root's folder", Asker::First, 0, second, false},
        {"root's entry in root's folder", Asker::First, 0, 0, false},
        {"the asker's entry in root's folder", Asker::First, 0, first, true},
        {"another member's entry in the asker's folder", Asker::First, first, second, true},
        {"a member's entry, to a root that may not act as any owner", Asker::RootWithoutOwnersPower, second, first,
         false},
    };
    const fs::path folder = top_ / "S";
    // Entries below "top": a.txt, sub, sub/b.txt, sub/deep, the two links, S and S/f.txt.
    const auto may_go = [](const TreeEntry& entry) {
        if (entry.mount_point) return false;
        if (!entry.name.empty() && !kimbly::platform::process_may_remove(entry.folder, entry.name, entry.name)) {
            return false;
        }
        return !entry.is_folder() || kimbly::platform::may_empty(entry);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::create_directories(top_ / "sub" / "deep");
        fs::create_directory(folder);
        std::ofstream(folder / "f.txt") << "kept";
        std::ofstream(top_ / "a.txt") << "a";
        std::ofstream(top_ / "sub" / "b.txt") << "b";
        for (const fs::path& firsts : {top_, top_ / "a.txt", top_ / "sub", top_ / "sub" / "b.txt",
                                       top_ / "sub" / "deep"}) {
            ASSERT_EQ(::chown(firsts.c_str(), first, team.first().own_group), 0);
        }
        ASSERT_EQ(::chown(folder.c_str(), c.folder_owner, 0), 0);
        ASSERT_EQ(::chmod(folder.c_str(), 01777), 0);
        ASSERT_EQ(::chown((folder / "f.txt").c_str(), c.entry_owner, 0), 0);
        IN_CHILD_WITH_LOG(kimbly::logger::LevelFilter::Off, [&] {
            if (c.asker == Asker::First) {
                test_support::become(team.first(), team.team());
            } else {
                test_support::drop_effective_capability(CAP_FOWNER);
            }
            const auto refused = check_then_empty(top_, may_go);
            if (c.removed) {
                EXPECT_FALSE(refused);
                return;
            }
            ASSERT_TRUE(refused);
            EXPECT_EQ(refused->relative_path, fs::path("S/f.txt"));
            EXPECT_EQ(refused->entry.owner, c.entry_owner);
            const auto answer = kimbly::platform::process_may_remove(
                kimbly::platform::OwnedFd(::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC)), "f.txt", folder);
            EXPECT_EQ(answer.refusal, EPERM);
            ASSERT_TRUE(answer.sticky);
            EXPECT_EQ(answer.sticky->folder_owner, c.folder_owner);
            EXPECT_EQ(answer.sticky->entry_owner, c.entry_owner);
        });
        if (!c.removed) {
            for (const char* kept : {"a.txt", "sub/b.txt", "S/f.txt", "to_file"}) {
                EXPECT_TRUE(fs::exists(fs::symlink_status(top_ / kept))) << kept;
            }
        }
        fs::remove_all(top_);
        fs::create_directories(top_);
        fs::create_symlink(dir_ / "outside" / "kept.txt", top_ / "to_file");
        fs::create_symlink(dir_ / "outside", top_ / "to_folder");
    }
}

// The judge and every message see an entry by the path it was looked at:
// the folder walked's path joined with where it lies, never its bare name.
TEST_F(FolderEmptyingTest, EachEntryIsJudgedByThePathItWasLookedAt) {
    std::set<fs::path> seen;
    FolderEmptying emptying = test_support::emptying_of(top_);
    const auto checked = emptying.check([&](const TreeEntry& entry) {
        seen.insert(entry.shown());
        return true;
    });
    EXPECT_FALSE(checked.refused);
    const std::set<fs::path> expected{top_,           top_ / "a.txt",   top_ / "sub",      top_ / "sub" / "b.txt",
                                      top_ / "sub" / "deep", top_ / "to_file", top_ / "to_folder"};
    EXPECT_EQ(seen, expected);
}

// A folder the user may not list goes when it is empty, as `rm -rf` takes
// it, and one that is not stops the emptying before anything goes but such
// empty folders. `rm -rf`, run by the same user on a copy of each tree,
// tells whether all the tree holds should go. Each tree holds a.txt, sub/b.txt,
// an empty folder nobody may look into, and "odd", set up as the case says.
TEST_F(FolderEmptyingTest, FoldersTheUserMayNotListGoAsRmTakesThem) {
    if (auto why = test_support::why_not_root()) GTEST_SKIP() << *why;
    const auto plant = [&](const fs::path& top, mode_t mode, bool holds) {
        fs::create_directories(top / "sub");
        fs::create_directories(top / "odd");
        fs::create_directories(top / "closed");
        std::ofstream(top / "a.txt") << "a";
        std::ofstream(top / "sub" / "b.txt") << "b";
        if (holds) std::ofstream(top / "odd" / "x") << "x";
        for (const auto& entry : fs::recursive_directory_iterator(top)) {
            ASSERT_EQ(::lchown(entry.path().c_str(), NOBODY, NOBODY), 0);
        }
        ASSERT_EQ(::chown(top.c_str(), NOBODY, NOBODY), 0);
        ASSERT_EQ(::chmod((top / "odd").c_str(), mode), 0);
        ASSERT_EQ(::chmod((top / "closed").c_str(), 0), 0);
    };
    // As the walk asks it of client generation's judge.
    const auto may_go = [](const TreeEntry& entry) {
        if (!entry.name.empty() && !kimbly::platform::process_may_remove(entry.folder, entry.name, entry.shown())) {
            return false;
        }
        return !entry.is_folder() || kimbly::platform::may_empty(entry);
    };
    ASSERT_EQ(::chown(dir_.c_str(), NOBODY, NOBODY), 0);
    for (const mode_t mode : {0000, 0100, 0300, 0500, 0600}) {
        for (const bool holds : {false, true}) {
            SCOPED_TRACE(fmt::format("{:04o}, {}", mode, holds ? "holding a file" : "empty"));
            const fs::path copy = dir_ / "copy";
            plant(top_, mode, holds);
            plant(copy, mode, holds);
            IN_CHILD_WITH_LOG(kimbly::logger::LevelFilter::Off, [&] {
                test_support::become_nobody();
                const std::string rm = "rm -rf '" + copy.string() + "' 2>/dev/null";
                const bool rm_took_it = std::system(rm.c_str()) == 0;
                ASSERT_EQ(rm_took_it, !fs::exists(fs::symlink_status(copy)));
                FolderEmptying emptying = test_support::emptying_of(top_);
                const auto checked = emptying.check(may_go);
                const auto removed = checked.refused ? checked : emptying.empty(may_go);
                EXPECT_EQ(!removed.refused, rm_took_it);
                EXPECT_EQ(fs::is_empty(top_), rm_took_it);
                if (!removed.refused) return;
                EXPECT_EQ(removed.refused->relative_path, fs::path("odd"));
                EXPECT_EQ(removed.refused->entry.mode & 07777, mode);
                // Found not empty only by trying.
                EXPECT_EQ(removed.refused->not_empty, !checked.refused);
                EXPECT_TRUE(fs::exists(top_ / "a.txt"));
                EXPECT_TRUE(fs::exists(top_ / "sub" / "b.txt"));
            });
            for (const fs::path& top : {top_, copy}) {
                if (fs::exists(top / "odd")) fs::permissions(top / "odd", fs::perms::owner_all);
                if (fs::exists(top / "closed")) fs::permissions(top / "closed", fs::perms::owner_all);
                fs::remove_all(top);
            }
        }
    }
}

// What a tool looks for by name in a folder above its package is judged in
// a folder the user may only search, as the tool reads it: the names given
// that are there, with all that a folder of them holds, and nothing else.
TEST_F(FolderEmptyingTest, NamedEntriesAreJudgedInAFolderTheUserMayOnlySearch) {
    if (auto why = test_support::why_not_root()) GTEST_SKIP() << *why;
    ASSERT_EQ(::chmod(top_.c_str(), 0711), 0);
    const std::string_view names[] = {"a.txt", "sub", "missing"};
    const std::set<fs::path> expected{top_, top_ / "a.txt", top_ / "sub", top_ / "sub" / "b.txt",
                                      top_ / "sub" / "deep"};
    IN_CHILD_WITH_LOG(kimbly::logger::LevelFilter::Off, [&] {
        test_support::become_nobody();
        const kimbly::platform::OwnedFd searched(::open(top_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        ASSERT_TRUE(searched.valid());
        std::set<fs::path> seen;
        const auto checked = kimbly::platform::check_entries(searched, top_, names, [&](const TreeEntry& entry) {
            seen.insert(entry.shown());
            return true;
        });
        EXPECT_FALSE(checked.refused);
        EXPECT_EQ(seen, expected);
        // Refused deep down, the entry is named from the folder looked into.
        const auto refused = kimbly::platform::check_entries(
            searched, top_, names, [](const TreeEntry& entry) { return entry.name != "b.txt"; });
        ASSERT_TRUE(refused.refused);
        EXPECT_EQ(refused.refused->relative_path, fs::path("sub") / "b.txt");
    });
}

// Judging a package, what a folder the user may not list holds cannot be
// judged: the walk stops there with the folder's facts, never passing it.
TEST_F(FolderEmptyingTest, AFolderTheUserMayNotListStopsTheJudgementOfATree) {
    if (auto why = test_support::why_not_root()) GTEST_SKIP() << *why;
    std::ofstream(top_ / "sub" / "deep" / "x") << "x";
    ASSERT_EQ(::chmod((top_ / "sub" / "deep").c_str(), 02700), 0);
    IN_CHILD_WITH_LOG(kimbly::logger::LevelFilter::Off, [&] {
        test_support::become_nobody();
        const kimbly::platform::Folder folder = test_support::open_folder(top_);
        try {
            kimbly::platform::check_tree(folder, [](const TreeEntry&) { return true; });
            ADD_FAILURE() << "judged what it could not list";
        } catch (const kimbly::platform::FolderNotListed& error) {
            EXPECT_EQ(error.path(), top_ / "sub" / "deep");
            EXPECT_EQ(error.error_number(), EACCES);
            EXPECT_EQ(error.facts().owner, 0u);
            EXPECT_EQ(error.facts().mode & 07777, 02700u);
        }
    });
}

}  // namespace

namespace {

// A run below the folder emptied is waited for, named, before anything is
// judged there: its lock file and all it wrote meanwhile go with the rest.
// A lock file a killed run left below is taken up at once, and goes too;
// the emptying's own, at the top, which its caller holds, stays.
TEST_F(FolderEmptyingTest, AnEmptyingWaitsForARunBelowItAndLeavesNoLockFileBelow) {
    using kimbly::platform::FOLDER_LOCK_NAME;
    using kimbly::platform::FolderLock;
    const std::string lock_name(FOLDER_LOCK_NAME);
    const auto take = [](const fs::path& folder) {
        const kimbly::platform::OwnedFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        return FolderLock::take(fd, folder, {});
    };
    const FolderLock own = take(top_);
    // A run killed in sub/deep left its lock file.
    const pid_t killed = ::fork();
    ASSERT_GE(killed, 0);
    if (killed == 0) {
        const FolderLock lock = take(top_ / "sub" / "deep");
        ::raise(SIGKILL);
    }
    ASSERT_EQ(::waitpid(killed, nullptr, 0), killed);
    ASSERT_TRUE(fs::exists(top_ / "sub" / "deep" / lock_name));
    // A run in sub holds its lock until told, and writes one more file first.
    int taken[2];
    int go[2];
    ASSERT_EQ(::pipe2(taken, O_CLOEXEC), 0);
    ASSERT_EQ(::pipe2(go, O_CLOEXEC), 0);
    const pid_t running = ::fork();
    ASSERT_GE(running, 0);
    if (running == 0) {
        const FolderLock lock = take(top_ / "sub");
        (void)!::write(taken[1], "t", 1);
        char byte = 0;
        while (::read(go[0], &byte, 1) < 0) {
        }
        std::ofstream(top_ / "sub" / "written.txt") << "late";
        std::_Exit(0);
    }
    ::close(taken[1]);
    ::close(go[0]);
    char byte = 0;
    ASSERT_EQ(::read(taken[0], &byte, 1), 1);
    std::vector<fs::path> waited_for;
    FolderEmptying emptying = test_support::emptying_of(top_);
    const auto checked = emptying.check_to_empty(users_own, [&](const fs::path& folder, const auto& holder) {
        waited_for.push_back(folder);
        EXPECT_EQ(holder.process, running);
        EXPECT_EQ(::write(go[1], "g", 1), 1);
    });
    EXPECT_EQ(waited_for, std::vector<fs::path>{top_ / "sub"});
    EXPECT_FALSE(checked.refused);
    EXPECT_EQ(checked.entries, ENTRIES + 1) << "what the run below wrote is judged";
    EXPECT_FALSE(emptying.empty(users_own).refused);
    std::set<std::string> left;
    for (const auto& entry : fs::recursive_directory_iterator(top_)) left.insert(entry.path().filename().string());
    EXPECT_EQ(left, std::set<std::string>{lock_name});
    ::waitpid(running, nullptr, 0);
    ::close(taken[0]);
    ::close(go[1]);
}


// A lock file below that is closed to the user cannot be waited for: where
// a run holds it, the emptying stops before anything goes, naming that run;
// where none does (its run was killed), it goes with the rest. Never is a
// lock file another run holds removed.
TEST_F(FolderEmptyingTest, ALockFileClosedToTheUserGoesOnlyWhereNoRunHoldsIt) {
    if (::geteuid() != 0) GTEST_SKIP() << "a lock file closed to the user is made by another user, which takes root";
    using kimbly::platform::FOLDER_LOCK_NAME;
    const fs::path lock_file = top_ / "sub" / std::string(FOLDER_LOCK_NAME);
    for (const bool held : {true, false}) {
        SCOPED_TRACE(held ? "held by a run" : "left by a killed run");
        // Root's, as a run of root's keeps it, closed to the user, nobody,
        // whose tree it lies in.
        { std::ofstream made(lock_file); }
        ASSERT_EQ(::chmod(lock_file.c_str(), 0600), 0);
        for (const auto& entry : fs::recursive_directory_iterator(top_)) {
            if (entry.path() != lock_file) {
                ASSERT_EQ(::lchown(entry.path().c_str(), NOBODY, NOBODY), 0);
            }
        }
        ASSERT_EQ(::chown(top_.c_str(), NOBODY, NOBODY), 0);
        const kimbly::platform::OwnedFd holding(held ? ::open(lock_file.c_str(), O_RDWR | O_CLOEXEC) : -1);
        if (held) {
            ASSERT_EQ(::flock(holding.get(), LOCK_EX), 0);
        }
        const pid_t holder = ::getpid();
        IN_CHILD_WITH_LOG(kimbly::logger::LevelFilter::Off, [&] {
            test_support::become_nobody();
            FolderEmptying emptying = test_support::emptying_of(top_);
            try {
                const auto checked = emptying.check_to_empty(users_own, {});
                EXPECT_FALSE(held) << "judged while another run writes there";
                EXPECT_FALSE(checked.refused);
                EXPECT_FALSE(emptying.empty(users_own).refused);
                EXPECT_TRUE(fs::is_empty(top_));
            } catch (const kimbly::platform::Error& error) {
                EXPECT_TRUE(held) << error.what();
                EXPECT_EQ(error.path(), top_ / "sub");
                EXPECT_EQ(error.cause(), fmt::format("another run writes it, process {}, run by root (uid 0), and its "
                                                     "lock file is closed to you; run again once that run is done",
                                                     holder));
                EXPECT_TRUE(fs::exists(lock_file));
                EXPECT_TRUE(fs::exists(top_ / "sub" / "b.txt"));
            }
        });
        fs::remove_all(top_);
        fs::create_directories(top_ / "sub" / "deep");
        std::ofstream(top_ / "sub" / "b.txt") << "b";
    }
}

}  // namespace

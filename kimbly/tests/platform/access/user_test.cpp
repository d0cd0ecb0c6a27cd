// The user and group databases as the layer reads them: a group without an
// entry is told from one whose entry was found and from one whose lookup
// failed, and membership from the groups the process runs with or from the
// databases.
#include <grp.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string>
#include <vector>

#include "kimbly/platform/access/user.hpp"
#include "test_support/accounts.hpp"
#include "test_support/log_capture.hpp"
#include "test_support/private_disk.hpp"
#include "test_support/scratch_folder.hpp"

namespace {

using kimbly::platform::GroupEntry;

// A group id the database has no entry for.
gid_t unknown_group() {
    gid_t id = 4321;
    while (::getgrgid(id)) ++id;
    return id;
}

TEST(Groups, AGroupWithoutAnEntryIsToldFromAKnownOne) {
    EXPECT_EQ(kimbly::platform::group_entry(0).found, GroupEntry::Found::Entry);
    const gid_t unknown = unknown_group();
    const GroupEntry none = kimbly::platform::group_entry(unknown);
    EXPECT_EQ(none.found, GroupEntry::Found::None);
    EXPECT_EQ(none.error, 0);
    EXPECT_TRUE(kimbly::platform::members_of(unknown).empty());
    EXPECT_EQ(kimbly::platform::describe_group(unknown), "gid " + std::to_string(unknown));
}

// A database that cannot be read may hold any group: a lookup that fails is
// never taken for "no such group", whether the group has an entry or not.
TEST(Groups, ALookupThatFailsIsToldFromAMissingEntry) {
    if (auto why = test_support::why_not_root()) GTEST_SKIP() << *why;
    test_support::ScratchFolder scratch("kimbly-groups-");
    const gid_t unknown = unknown_group();
    IN_CHILD_WITH_LOG(kimbly::logger::LevelFilter::Off, [&] {
        test_support::break_group_database(scratch.path());
        for (const gid_t id : {gid_t{0}, unknown}) {
            SCOPED_TRACE(id);
            const GroupEntry failed = kimbly::platform::group_entry(id);
            EXPECT_EQ(failed.found, GroupEntry::Found::LookupFailed);
            EXPECT_EQ(failed.error, EACCES);
            EXPECT_EQ(kimbly::platform::group_name(id), std::nullopt);
            EXPECT_EQ(kimbly::platform::describe_group(id), "gid " + std::to_string(id));
        }
    });
}

TEST(Groups, TheProcessIsInTheGroupsItRunsWith) {
    EXPECT_TRUE(kimbly::platform::process_is_in_group(::getegid()));
    EXPECT_TRUE(kimbly::platform::is_member(::geteuid(), ::getegid()));
    EXPECT_FALSE(kimbly::platform::process_is_in_group(unknown_group()));
}

TEST(Groups, MembersAreThoseTheDatabasesList) {
    if (auto why = test_support::why_no_team_accounts()) GTEST_SKIP() << *why;
    const test_support::TeamAccounts team;
    std::vector<kimbly::platform::UserId> expected{team.first().uid, team.second().uid};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(kimbly::platform::members_of(team.team()), expected);
    EXPECT_TRUE(kimbly::platform::is_member(team.first().uid, team.team()));
    // Its own group, as its primary group.
    EXPECT_TRUE(kimbly::platform::is_member(team.first().uid, team.first().own_group));
    EXPECT_FALSE(kimbly::platform::is_member(team.first().uid, team.second().own_group));
    EXPECT_EQ(kimbly::platform::group_entry(team.team()).found, GroupEntry::Found::Entry);
}

}  // namespace

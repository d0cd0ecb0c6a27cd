// The user and group databases as the layer reads them: a group without an
// entry is told from one whose entry was found, and membership from the
// groups the process runs with or from the databases.
#include <grp.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "kimbly/platform/access/user.hpp"
#include "test_support/accounts.hpp"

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

// Which folder above a package lets someone outside the user's trust add
// what a tool looks for there, judged from the facts of each folder on the
// way as the system would give them. The user is whoever runs the test;
// daemon plays a stranger, the user's own group a team that a folder of
// root's shares, and nogroup (nobody's group) a group the user is not in.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <kimbly/logger.hpp>
#include <kimbly/platform/access/user.hpp>

#include "tarnwick/client_gen/reads_above.hpp"
#include "test_support/accounts.hpp"
#include "test_support/log_capture.hpp"
#include "test_support/private_disk.hpp"

namespace {

namespace fs = std::filesystem;
namespace platform = kimbly::platform;
using tarnwick::client_gen::open_to_additions;
using Kind = platform::Changer::Kind;

constexpr platform::UserId DAEMON_USER = 1;
constexpr platform::GroupId DAEMON_GROUP = 1;

// A folder of the way as a case gives it: its name below the one before.
struct WayStep {
    std::string name;
    platform::UserId owner;
    platform::GroupId group;
    std::uint32_t bits;
};

TEST(ReadsAbove, TheFirstFolderFromTheRootThatOthersMayAddToIsNamed) {
    const platform::UserId user = platform::effective_user_id();
    const WayStep root{"/", 0, 0, 0755};
    struct Case {
        const char* name;
        std::vector<WayStep> way;  // below the root, down to the package's folder
        std::optional<std::string> named;
        Kind changer = Kind::Everyone;
    };
    const Case cases[] = {
        {"a home folder", {{"home", 0, 0, 0755}, {"me", user, 0, 0700}, {"bots", user, 0, 0755}}, std::nullopt},
        {"a team folder of root's, of a group the user is in",
         {{"srv", 0, 0, 0755}, {"team", 0, ::getegid(), 02775}, {"bots", user, 0, 0755}},
         std::nullopt},
        {"a folder of root's giving write to a group the user is not in",
         {{"srv", 0, 0, 0755}, {"team", 0, test_support::NOBODY, 02775}, {"bots", user, 0, 0755}},
         "/srv/team", Kind::OwningGroup},
        {"below /tmp", {{"tmp", 0, 0, 01777}, {"bots", user, 0, 0755}}, "/tmp"},
        {"two such folders: the one nearer the root",
         {{"tmp", 0, 0, 01777}, {"shared", 0, 0, 01777}, {"bots", user, 0, 0755}},
         "/tmp"},
        {"a stranger's sticky folder", {{"srv", DAEMON_USER, DAEMON_GROUP, 01775}, {"bots", user, 0, 0755}}, "/srv",
         Kind::Owner},
        {"the package's own folder is not this judgement's", {{"bots", user, 0, 01777}}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // From the package up to the root, as the layer walks it.
        std::vector<platform::ChainFolder> chain;
        fs::path now = "/";
        chain.push_back({{}, {.owner = root.owner, .group = root.group, .mode = S_IFDIR | root.bits}});
        for (const WayStep& step : c.way) {
            now /= step.name;
            chain.insert(chain.begin(), {{}, {.owner = step.owner, .group = step.group, .mode = S_IFDIR | step.bits}});
        }
        const auto distrust = open_to_additions(chain, now);
        ASSERT_EQ(distrust.has_value(), c.named.has_value());
        if (!distrust) continue;
        EXPECT_EQ(distrust->path, *c.named);
        ASSERT_EQ(distrust->changers.size(), 1u);
        EXPECT_EQ(distrust->changers.front().kind, c.changer);
        // What is looked for is not there to judge: whoever may make it counts.
        EXPECT_TRUE(distrust->missing);
    }
}

// A teammate's package in a team folder that a member keeps in her own home:
// the folders above it are judged by the trust of the way there, so that
// a package whose tools read upwards is judged as any other is there. Her
// home is refused only where no team folder of hers lies below it.
TEST(ReadsAbove, AMembersTeamFolderInHerHomeIsJudgedAsTheWayThere) {
    if (auto why = test_support::why_no_team_accounts()) GTEST_SKIP() << *why;
    const test_support::TeamAccounts team;
    const test_support::Account& her = team.first();
    struct Case {
        const char* name;
        platform::GroupId shared;  // the group of the folder in her home
        bool refused;
    };
    const Case cases[] = {
        {"her team folder", team.team(), false},
        {"a folder of hers that shares nothing", her.own_group, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<platform::ChainFolder> chain{
            {{}, {.owner = team.second().uid, .group = team.team(), .mode = S_IFDIR | 02775}},
            {{}, {.owner = her.uid, .group = c.shared, .mode = S_IFDIR | 02775}},
            {{}, {.owner = her.uid, .group = her.own_group, .mode = S_IFDIR | 0755}},
            {{}, {.owner = 0, .group = 0, .mode = S_IFDIR | 0755}},
            {{}, {.owner = 0, .group = 0, .mode = S_IFDIR | 0755}},
        };
        const fs::path now = "/home/her/team/bots";
        IN_CHILD_WITH_LOG(kimbly::logger::LevelFilter::Off, [&] {
            test_support::become(team.second(), team.team());
            const auto way = tarnwick::client_gen::Trust().check_chain(chain, now, now,
                                                                        tarnwick::client_gen::LastFolder::IsThePackage);
            const auto additions = open_to_additions(chain, now);
            EXPECT_EQ(way.has_value(), c.refused);
            EXPECT_EQ(additions.has_value(), c.refused);
            if (additions) {
                EXPECT_EQ(additions->path, "/home/her");
            }
        });
    }
}

}  // namespace

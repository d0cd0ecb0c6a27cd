// The umask a tool takes in a team's folder: its group is kept from what
// its owner is kept from and nothing more, and everyone from what the
// user's umask keeps them.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include <fmt/format.h>

#include "platform/access/team_folder.hpp"

namespace {

TEST(TeamCreationMask, GivesTheGroupWhatTheOwnerGets) {
    struct Case {
        std::uint32_t user;
        std::uint32_t team;
    };
    const Case cases[] = {
        {0022, 0002},  // the usual one: the group gains the owner's write
        {0077, 0007},  // a private one
        {0027, 0007},
        {0002, 0002},  // the team's own
        {0000, 0000},  // everyone's write stays the user's umask's to give
        {0070, 0000},  // one that keeps the group alone out
        {0277, 0227},  // one that keeps the owner from writing
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fmt::format("{:04o}", kimbly::platform::team_creation_mask(c.user)), fmt::format("{:04o}", c.team))
            << fmt::format("umask {:04o}", c.user);
    }
}

}  // namespace

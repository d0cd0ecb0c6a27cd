// Another user's link on the way to a target is refused with a way out that
// never leads where its owner aimed it: removed where the user may remove
// it, else asked of its owner, or another folder named instead.
#include "tarnwick/client_gen/target_folder/link_advice.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include <kimbly/platform/paths/place.hpp>

#include "test_support/child_check.hpp"
#include "test_support/private_disk.hpp"
#include "test_support/scratch_folder.hpp"

namespace {

namespace fs = std::filesystem;
namespace platform = kimbly::platform;

// A user who is neither root nor nobody, whom the user database may not know.
constexpr uid_t ANOTHER_USER = 4321;

TEST(LinkAdvice, AnotherUsersLinkOnTheWayIsRemovedOrAvoided) {
    if (auto why = test_support::why_not_root()) GTEST_SKIP() << *why;
    const test_support::ScratchFolder scratch("client_gen_link_advice_");
    fs::permissions(scratch.path(), fs::perms(0755));
    // Nobody's own folder, and a folder every user may write, with the sticky bit.
    const fs::path own = scratch / "own";
    const fs::path shared = scratch / "shared";
    fs::create_directories(scratch / "elsewhere");
    fs::create_directory(own);
    fs::create_directory(shared);
    ASSERT_EQ(::chown(own.c_str(), test_support::NOBODY, test_support::NOBODY), 0);
    fs::permissions(shared, fs::perms(01777));
    struct Case {
        std::string name;
        fs::path folder;
        std::string way_out;
    };
    const Case cases[] = {
        {"in the user's folder", own, ": remove it, or name another folder"},
        {"in a shared folder", shared, ": ask its owner, uid 4321, to remove it, or name another folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path link = c.folder / "d";
        fs::create_directory_symlink(scratch / "elsewhere", link);
        ASSERT_EQ(::lchown(link.c_str(), ANOTHER_USER, ANOTHER_USER), 0);
        const std::string expected = "follow link \"" + (link / "clients").string() + "\": " + link.string() +
                                     " is another user's link, uid 4321; it is not followed" + c.way_out;
        EXPECT_IN_CHILD([&] {
            test_support::become_nobody();
            try {
                platform::place_of(link / "clients", platform::PlaceFor::Folder,
                                   {.missing = platform::MissingFolders::Create});
            } catch (const platform::Error& error) {
                const std::string said = tarnwick::client_gen::with_way_out(error).what();
                return said == expected ? std::string() : said + "\n";
            }
            return std::string("followed\n");
        });
        EXPECT_TRUE(fs::is_empty(scratch / "elsewhere"));
    }
}

}  // namespace

// What a refused save tells the user to do, from the facts the platform
// layer gives: whether the user may remove what is in the way decides
// between removing it and asking its owner, for a save replaced or written
// in place alike.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <fmt/format.h>

#include "kimbly/platform/files/file_replacement.hpp"
#include "kimbly/platform/files/live_file.hpp"
#include "kimbly/save_advice.hpp"
#include "test_support/child_check.hpp"
#include "test_support/files.hpp"
#include "test_support/private_disk.hpp"
#include "test_support/scratch_folder.hpp"

namespace {

namespace fs = std::filesystem;

// A user who is neither root nor nobody, whom the user database may not know.
constexpr uid_t STRANGER = 4321;

std::string refusal_of(const std::function<void()>& save) {
    try {
        kimbly::advising(save);
    } catch (const pakko::IoError& error) {
        return error.what();
    }
    return "";
}

TEST(SaveAdvice, TheWayOutFollowsWhetherTheUserMayRemoveWhatIsInTheWay) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root, to act as nobody among other users' files";
    test_support::ScratchFolder scratch("save_advice_");
    fs::permissions(scratch.path(), fs::perms(0755));
    // Nobody's own folder, and a folder every user may write, with the sticky bit.
    const fs::path own = scratch.path() / "own";
    const fs::path shared = scratch.path() / "shared";
    fs::create_directory(own);
    fs::create_directory(shared);
    ASSERT_EQ(::chown(own.c_str(), test_support::NOBODY, test_support::NOBODY), 0);
    fs::permissions(shared, fs::perms(01777));
    const auto roots_file = [](const fs::path& file, fs::perms mode) {
        std::ofstream(file) << "root's";
        fs::permissions(file, mode);
    };
    const auto strangers_link = [](const fs::path& link) {
        fs::create_symlink("/dev/null", link);
        ASSERT_EQ(::lchown(link.c_str(), STRANGER, STRANGER), 0);
    };
    const auto quoted = [](const fs::path& file) { return fmt::format("{:?}", file.string()); };
    const std::string denied = ": Permission denied (os error 13); it belongs to root (uid 0)";
    const std::string not_theirs = ": it belongs to root (uid 0), and only the superuser may save over another user's file";
    const std::string elsewhere = "or save to another file";
    struct Case {
        const char* name;
        fs::path target;
        std::function<void(const fs::path&)> plant;
        std::string refused;
    };
    const Case cases[] = {
        {"another user's private file in the user's folder", own / "private.json",
         [&](const fs::path& file) { roots_file(file, fs::perms(0600)); },
         "open " + quoted(own / "private.json") + denied + ": remove it first, " + elsewhere},
        {"another user's private file in a shared folder", shared / "private.json",
         [&](const fs::path& file) { roots_file(file, fs::perms(0600)); },
         "open " + quoted(shared / "private.json") + denied + ": ask them to let you write it, " + elsewhere},
        {"another user's file open to the user, in the user's folder", own / "open.json",
         [&](const fs::path& file) { roots_file(file, fs::perms(0666)); },
         "open " + quoted(own / "open.json") + not_theirs + "; remove it first, " + elsewhere},
        {"another user's link in the user's folder", own / "link.json", strangers_link,
         "follow link " + quoted(own / "link.json") + ": " + (own / "link.json").string() +
             " is another user's link, uid 4321; it is not followed: remove it, " + elsewhere},
        // A link planted where the user may not remove it is named, never
        // followed to where its owner aimed it.
        {"another user's link in a shared folder", shared / "link.json", strangers_link,
         "follow link " + quoted(shared / "link.json") + ": " + (shared / "link.json").string() +
             " is another user's link, uid 4321; it is not followed: ask its owner, uid 4321, to remove it, " +
             elsewhere},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.plant(c.target);
        EXPECT_IN_CHILD([&] {
            test_support::become_nobody();
            std::string failures;
            const std::string replaced = refusal_of([&] { kimbly::platform::FileReplacement file(test_support::save_of(c.target)); });
            if (replaced != c.refused) failures += "replaced: " + replaced + "\n";
            const std::string in_place = refusal_of([&] { kimbly::platform::create_live_file(*test_support::save_of(c.target), 8192); });
            if (in_place != c.refused) failures += "in place: " + in_place + "\n";
            return failures;
        });
        fs::remove(c.target);
    }
    // In a sticky folder the replacement is refused by the rename's rule
    // first, the file written in place by its owner's.
    roots_file(shared / "open.json", fs::perms(0666));
    EXPECT_IN_CHILD([&] {
        test_support::become_nobody();
        std::string failures;
        const std::string replaced = refusal_of([&] { kimbly::platform::FileReplacement file(test_support::save_of(shared / "open.json")); });
        const std::string ask = "ask its owner, root (uid 0), to remove it, " + elsewhere;
        if (replaced != "rename " + quoted(shared / "open.json") +
                            ": it is another user's file in a sticky folder, which only they or the folder's owner "
                            "may replace; " + ask) {
            failures += "replaced: " + replaced + "\n";
        }
        const std::string in_place = refusal_of([&] { kimbly::platform::create_live_file(*test_support::save_of(shared / "open.json"), 8192); });
        if (in_place != "open " + quoted(shared / "open.json") + not_theirs + "; " + ask) {
            failures += "in place: " + in_place + "\n";
        }
        return failures;
    });
}

}  // namespace

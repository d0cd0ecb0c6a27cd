// What a refused save tells the user to do, from the facts the platform
// layer gives: whether the system lets the user remove what is in the way
// decides between removing it, asking its owner and saving elsewhere, for
// a save replaced or written in place alike; and the way out given passes
// when it is taken.
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "kimbly/platform/files/file_replacement.hpp"
#include "kimbly/platform/files/live_file.hpp"
#include "kimbly/save_advice.hpp"
#include "platform/file_steps.hpp"
#include "test_support/accounts.hpp"
#include "test_support/capabilities.hpp"
#include "test_support/child_check.hpp"
#include "test_support/files.hpp"
#include "test_support/private_disk.hpp"
#include "test_support/scratch_folder.hpp"

namespace {

namespace fs = std::filesystem;

// A user who is neither root nor nobody, whom the user database may not know.
constexpr uid_t STRANGER = 4321;

const std::string SAVE_ELSEWHERE_TEXT = "or save to another file";

std::string refusal_of(const std::function<void()>& save) {
    try {
        kimbly::advising(save);
    } catch (const pakko::IoError& error) {
        return error.what();
    }
    return "";
}

std::string replaced_refusal(const fs::path& target) {
    return refusal_of([&] { kimbly::platform::FileReplacement file(test_support::save_of(target)); });
}

std::string written_refusal(const fs::path& target) {
    return refusal_of([&] { kimbly::platform::create_live_file(*test_support::save_of(target), 8192); });
}

std::string quoted_file(const fs::path& file) { return fmt::format("{:?}", file.string()); }

// What a save of `target` made either way throws against what was
// expected, as lines for a failed check to show; empty when both match.
std::string refusals_unlike(const fs::path& target, const std::string& replaced, const std::string& written) {
    std::string failures;
    if (const std::string got = replaced_refusal(target); got != replaced) failures += "replaced: " + got + "\n";
    if (const std::string got = written_refusal(target); got != written) failures += "in place: " + got + "\n";
    return failures;
}

// A save of `target` made either way, once the way out was taken; what it
// threw, as lines for a failed check to show.
std::string saves_failing(const fs::path& target) {
    using kimbly::platform::file_steps::thrown_by;
    std::string failures;
    if (const std::string thrown = thrown_by([&] { kimbly::platform::file_steps::replace(target, "replaced"); });
        !thrown.empty()) {
        failures += "replaced once the way out was taken: " + thrown + "\n";
    }
    if (const std::string thrown = thrown_by([&] { kimbly::platform::file_steps::write_live(target, "live"); });
        !thrown.empty()) {
        failures += "in place once the way out was taken: " + thrown + "\n";
    }
    return failures;
}

TEST(SaveAdvice, TheWayOutFollowsWhetherTheUserMayRemoveWhatIsInTheWay) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root, to act as nobody among other users' files";
    test_support::ScratchFolder scratch("save_advice_");
    fs::permissions(scratch.path(), fs::perms(0755));
    // Nobody's own folder, a folder every user may write, with the sticky
    // bit, and root's, which nobody may only pass through.
    const fs::path own = scratch.path() / "own";
    const fs::path shared = scratch.path() / "shared";
    const fs::path roots = scratch.path() / "roots";
    for (const fs::path& folder : {own, shared, roots}) fs::create_directory(folder);
    ASSERT_EQ(::chown(own.c_str(), test_support::NOBODY, test_support::NOBODY), 0);
    fs::permissions(shared, fs::perms(01777));
    fs::permissions(roots, fs::perms(0755));
    const auto roots_file = [](const fs::path& file, fs::perms mode) {
        std::ofstream(file) << "root's";
        fs::permissions(file, mode);
    };
    const auto strangers_link = [](const fs::path& link) {
        fs::create_symlink("/dev/null", link);
        ASSERT_EQ(::lchown(link.c_str(), STRANGER, STRANGER), 0);
    };
    const std::string denied = ": Permission denied (os error 13); it belongs to root (uid 0)";
    const std::string roots_open_file = ": it belongs to root (uid 0); ";
    const std::string taken = "a file saved in its place would be yours, and they would lose it as theirs: ";
    const std::string filled = "your save, written into it, would be in their file, for them to read and change: ";
    const std::string ask_root = "ask its owner, root (uid 0), to remove it, " + SAVE_ELSEWHERE_TEXT;
    const std::string remove_first = "remove it first, " + SAVE_ELSEWHERE_TEXT;
    const std::string closed_folder = "you may not change its folder: save to another file";
    struct Case {
        const char* name;
        fs::path target;
        std::function<void(const fs::path&)> plant;
        std::string replaced;
        std::string written = {};  // when it differs from `replaced`
    };
    const Case cases[] = {
        {"another user's private file in the user's folder", own / "private.json",
         [&](const fs::path& file) { roots_file(file, fs::perms(0600)); },
         "open " + quoted_file(own / "private.json") + denied + ": " + remove_first},
        // Were its owner to open it to the user, it would still be theirs:
        // only its removal makes way.
        {"another user's private file in a shared folder", shared / "private.json",
         [&](const fs::path& file) { roots_file(file, fs::perms(0600)); },
         "open " + quoted_file(shared / "private.json") + denied + ": " + ask_root},
        {"another user's private file in their folder", roots / "private.json",
         [&](const fs::path& file) { roots_file(file, fs::perms(0600)); },
         "open " + quoted_file(roots / "private.json") + denied + ": " + closed_folder},
        {"another user's file open to the user, in the user's folder", own / "open.json",
         [&](const fs::path& file) { roots_file(file, fs::perms(0666)); },
         "open " + quoted_file(own / "open.json") + roots_open_file + taken + remove_first,
         "open " + quoted_file(own / "open.json") + roots_open_file + filled + remove_first},
        // In a sticky folder the replacement is refused by the rename's rule
        // first, the file written in place by its owner's.
        {"another user's file open to the user, in a shared folder", shared / "open.json",
         [&](const fs::path& file) { roots_file(file, fs::perms(0666)); },
         "rename " + quoted_file(shared / "open.json") +
             ": it is another user's file in a sticky folder, which only they or the folder's owner may replace; " +
             ask_root,
         "open " + quoted_file(shared / "open.json") + roots_open_file + filled + ask_root},
        {"another user's file open to the user, in their folder", roots / "open.json",
         [&](const fs::path& file) { roots_file(file, fs::perms(0666)); },
         "open " + quoted_file(roots / "open.json") + roots_open_file + taken + closed_folder,
         "open " + quoted_file(roots / "open.json") + roots_open_file + filled + closed_folder},
        {"another user's link in the user's folder", own / "link.json", strangers_link,
         "follow link " + quoted_file(own / "link.json") + ": " + (own / "link.json").string() +
             " is another user's link, uid 4321; it is not followed: remove it, " + SAVE_ELSEWHERE_TEXT},
        // A link planted where the user may not remove it is named, never
        // followed to where its owner aimed it.
        {"another user's link in a shared folder", shared / "link.json", strangers_link,
         "follow link " + quoted_file(shared / "link.json") + ": " + (shared / "link.json").string() +
             " is another user's link, uid 4321; it is not followed: ask its owner, uid 4321, to remove it, " +
             SAVE_ELSEWHERE_TEXT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.plant(c.target);
        EXPECT_IN_CHILD([&] {
            test_support::become_nobody();
            return refusals_unlike(c.target, c.replaced, c.written.empty() ? c.replaced : c.written);
        });
        fs::remove(c.target);
    }
}

// A teammate's file open to the whole team is still the teammate's: a save
// over it is refused with why (it would no longer be theirs, or it would
// hold the user's save) and the way out, which passes once taken: the user
// removes it where the team's folder lets members remove each other's
// files, the teammate does where its sticky bit keeps them to their own.
TEST(SaveAdvice, ATeammatesFileIsRefusedWithAWayOutThatPasses) {
    if (auto why = test_support::why_no_team_accounts()) GTEST_SKIP() << *why;
    const test_support::TeamAccounts team;
    const test_support::Account& user = team.first();
    const test_support::Account& teammate = team.second();
    test_support::ScratchFolder scratch("save_advice_team_");
    fs::permissions(scratch.path(), fs::perms(0755));
    const fs::path folder = scratch.path() / "team";
    const fs::path target = folder / "results.json";
    const std::string owner = fmt::format("{} (uid {})", teammate.name, teammate.uid);
    const std::string belongs = "open " + quoted_file(target) + ": it belongs to " + owner + "; ";
    const std::string taken = "a file saved in its place would be yours, and they would lose it as theirs: ";
    const std::string filled = "your save, written into it, would be in their file, for them to read and change: ";
    const std::string remove_first = "remove it first, " + SAVE_ELSEWHERE_TEXT;
    const std::string ask = "ask its owner, " + owner + ", to remove it, " + SAVE_ELSEWHERE_TEXT;
    struct Case {
        const char* name;
        fs::perms folder_mode;
        std::string replaced;
        std::string written;
        const test_support::Account& removes;
    };
    const Case cases[] = {
        {"a team's folder", fs::perms(02770), belongs + taken + remove_first, belongs + filled + remove_first, user},
        {"a team's folder with the sticky bit", fs::perms(03770),
         "rename " + quoted_file(target) +
             ": it is another user's file in a sticky folder, which only they or the folder's owner may replace; " + ask,
         belongs + filled + ask, teammate},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::create_directory(folder);
        ASSERT_EQ(::chown(folder.c_str(), 0, team.team()), 0);
        fs::permissions(folder, c.folder_mode);
        std::ofstream(target) << "the teammate's";
        ASSERT_EQ(::chown(target.c_str(), teammate.uid, team.team()), 0);
        fs::permissions(target, fs::perms(0666));
        EXPECT_IN_CHILD([&] {
            test_support::become(user, team.team());
            return refusals_unlike(target, c.replaced, c.written);
        });
        EXPECT_EQ(test_support::read_file(target), "the teammate's");
        EXPECT_IN_CHILD([&] {
            test_support::become(c.removes, team.team());
            std::error_code failed;
            fs::remove(target, failed);
            return failed ? "the way out failed: " + failed.message() + "\n" : std::string();
        });
        EXPECT_IN_CHILD([&] {
            test_support::become(user, team.team());
            return saves_failing(target);
        });
        struct stat saved {};
        ASSERT_EQ(::stat(target.c_str(), &saved), 0);
        EXPECT_EQ(saved.st_uid, user.uid);
        EXPECT_EQ(test_support::read_file(target), "live");
        fs::remove_all(folder);
    }
}

// Where a folder's bits and the system disagree on whether its entries may
// be removed (a root whose powers are split, a file system mounted
// read-only), the way out follows the system, and passes once taken.
TEST(SaveAdvice, TheWayOutFollowsTheSystemWhereTheBitsWouldMislead) {
    if (auto why = test_support::why_not_root()) GTEST_SKIP() << *why;
    test_support::ScratchFolder scratch("save_advice_system_");
    fs::permissions(scratch.path(), fs::perms(0755));
    const fs::path nobodys = scratch.path() / "nobody's";
    const fs::path mounted = scratch.path() / "mounted";
    const fs::path elsewhere = scratch.path() / "elsewhere.json";
    const auto nobodys_entry = [](const fs::path& entry) {
        ASSERT_EQ(::lchown(entry.c_str(), test_support::NOBODY, test_support::NOBODY), 0) << entry;
    };
    const auto link_of_nobodys = [&](const fs::path& link) {
        fs::create_symlink("/dev/null", link);
        nobodys_entry(link);
    };
    const std::string nobody = "nobody (uid 65534)";
    const auto link_refused = [&](const fs::path& link, const std::string& way_out) {
        return "follow link " + quoted_file(link) + ": " + link.string() + " is another user's link, " + nobody +
               "; it is not followed: " + way_out;
    };
    struct Case {
        const char* name;
        std::function<void()> set_up;  // in the parent, as root with every power
        std::function<std::string()> become;  // in the child; what failed
        fs::path target;
        std::string replaced;
        std::string written;
        // The way out, taken in the child; then a save of `saved` passes.
        std::function<void()> take_way_out;
        fs::path saved;
    };
    const fs::path nobodys_file = nobodys / "results.json";
    const fs::path nobodys_link = nobodys / "link.json";
    const fs::path mounted_link = mounted / "link.json";
    const std::string belongs = "open " + quoted_file(nobodys_file) + ": it belongs to " + nobody + "; ";
    const std::string others_file_replaced =
        belongs + "a file saved in its place would be yours, and they would lose it as theirs: remove it first, " +
        SAVE_ELSEWHERE_TEXT;
    const std::string others_file_written =
        belongs + "your save, written into it, would be in their file, for them to read and change: remove it first, " +
        SAVE_ELSEWHERE_TEXT;
    const auto nobodys_file_there = [&] {
        std::ofstream(nobodys_file) << "nobody's";
        nobodys_entry(nobodys_file);
    };
    const auto remove_nobodys_file = [&] { fs::remove(nobodys_file); };
    const auto root_without = [](std::vector<int> powers) {
        return [powers] {
            for (const int power : powers) test_support::drop_effective_capability(power);
            return std::string();
        };
    };
    const Case cases[] = {
        // Nobody's folder is closed to root by its bits, not to a root that
        // passes permissions. A file put in the place of nobody's is theirs
        // only when it is given to them (CAP_CHOWN) and then given their
        // mode and ACL (CAP_FOWNER, on a file no longer root's).
        {"a root that passes permissions yet may neither give files away nor act as any owner", nobodys_file_there,
         root_without({CAP_FOWNER, CAP_CHOWN}), nobodys_file, others_file_replaced, others_file_written,
         remove_nobodys_file, nobodys_file},
        {"a root that may act as any owner yet not give files away", nobodys_file_there, root_without({CAP_CHOWN}),
         nobodys_file, others_file_replaced, others_file_written, remove_nobodys_file, nobodys_file},
        {"a root that may give files away yet not act as their owner", nobodys_file_there, root_without({CAP_FOWNER}),
         nobodys_file, others_file_replaced, others_file_written, remove_nobodys_file, nobodys_file},
        // One that may act as any owner may still not write into a folder
        // closed to it: nobody removing the link would not make way.
        {"a root that may act as any owner yet not pass permissions", [&] { link_of_nobodys(nobodys_link); },
         root_without({CAP_DAC_OVERRIDE}), nobodys_link,
         link_refused(nobodys_link, "you may not change its folder: save to another file"), "", [] {}, elsewhere},
        // Root's own folder, which its bits let root change.
        {"a folder mounted read-only", [&] { link_of_nobodys(mounted_link); },
         [&] {
             if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                 ::mount(mounted.c_str(), mounted.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
                 ::mount(nullptr, mounted.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
                 return std::string("no read-only mount: ") + std::strerror(errno) + "\n";
             }
             return std::string();
         },
         mounted_link, link_refused(mounted_link, "its file system is read-only: save to another file"), "", [] {},
         elsewhere},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const fs::path& folder : {nobodys, mounted}) fs::create_directory(folder);
        nobodys_entry(nobodys);
        c.set_up();
        EXPECT_IN_CHILD([&] {
            if (std::string failed = c.become(); !failed.empty()) return failed;
            std::string failures = refusals_unlike(c.target, c.replaced, c.written.empty() ? c.replaced : c.written);
            c.take_way_out();
            return failures + saves_failing(c.saved);
        });
        for (const fs::path& made : {nobodys, mounted, elsewhere}) fs::remove_all(made);
    }
}

}  // namespace

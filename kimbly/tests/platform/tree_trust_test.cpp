// Who could change a tree: the folders from the root down to it and every
// entry in it, judged as a careful server judges what it runs. Root plays
// the user, nobody a teammate once a folder gives its group (nogroup,
// nobody's own) write, and daemon a stranger.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "kimbly/platform/folder.hpp"
#include "kimbly/platform/tree_trust.hpp"
#include "test_support/private_disk.hpp"
#include "test_support/scratch_folder.hpp"

namespace fs = std::filesystem;

namespace {

using kimbly::platform::Folder;
using test_support::NOBODY;

constexpr uid_t STRANGER = 1;

void own(const fs::path& path, uid_t user, gid_t group) { ASSERT_EQ(::lchown(path.c_str(), user, group), 0) << path; }
void mode(const fs::path& path, mode_t bits) { ASSERT_EQ(::chmod(path.c_str(), bits), 0) << path; }

TEST(TreeTrust, JudgesTheWayDownAndEveryEntry) {
    if (auto why = test_support::why_not_root()) GTEST_SKIP() << *why;
    test_support::ScratchFolder scratch("kimbly-trust-");
    const fs::path way = scratch / "way";
    const fs::path package = way / "package";
    const std::string shown_way = "\"" + way.string() + "\"";
    const std::string file = "\"" + (package / "sub" / "file").string() + "\"";
    struct Case {
        std::string name;
        std::function<void()> set_up;
        std::string distrust;  // empty when the tree may be trusted
    };
    const Case cases[] = {
        {"the user's own", [] {}, ""},
        {"a folder on the way of a stranger's", [&] { own(way, STRANGER, 0); },
         shown_way + " is owned by daemon (uid 1), who could replace what it holds; generate into a folder of your own"},
        {"a folder on the way anyone may write", [&] { mode(way, 0777); },
         shown_way + ", owned by root (uid 0), is writable by everyone; run `chmod o-w " + shown_way + "`"},
        {"the same with the sticky bit", [&] { mode(way, 01777); }, ""},
        {"a group given write on the way takes in its members, not others", [&] {
             own(way, 0, STRANGER);
             mode(way, 0775);
             own(package, NOBODY, NOBODY);
         },
         "\"" + package.string() +
             "\" is owned by nobody (uid 65534), who could replace what it holds; generate into a folder of your own"},
        {"a teammate cannot give another group write", [&] {
             own(way, 0, NOBODY);
             mode(way, 02775);
             own(package, NOBODY, STRANGER);
             mode(package, 0775);
         },
         "\"" + package.string() + "\", owned by nobody (uid 65534), is writable by the group daemon (gid 1), whose "
         "members may not change it; run `chmod g-w \"" + package.string() + "\"`"},
        {"a teammate's file, the team given write on the way", [&] {
             own(way, 0, NOBODY);
             mode(way, 02775);
             own(package / "sub" / "file", NOBODY, NOBODY);
             mode(package / "sub" / "file", 0664);
         },
         ""},
        {"the same file, no team given write", [&] { own(package / "sub" / "file", NOBODY, NOBODY); },
         file + " is owned by nobody (uid 65534); generate into a folder of your own"},
        {"a file anyone may write", [&] { mode(package / "sub" / "file", 0666); },
         file + ", owned by root (uid 0), is writable by everyone; run `chmod o-w " + file + "`"},
        {"a file a group outside the team may write", [&] {
             own(package / "sub" / "file", 0, STRANGER);
             mode(package / "sub" / "file", 0664);
         },
         file + ", owned by root (uid 0), is writable by the group daemon (gid 1), whose members may not change it; "
                "run `chmod g-w " + file + "`"},
        {"a stranger's link", [&] {
             fs::create_symlink("file", package / "sub" / "link");
             own(package / "sub" / "link", STRANGER, STRANGER);
         },
         "\"" + (package / "sub" / "link").string() +
             "\" is owned by daemon (uid 1); generate into a folder of your own"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(way);
        fs::create_directories(package / "sub");
        std::ofstream(package / "sub" / "file") << "text";
        mode(way, 0755);
        c.set_up();
        const auto distrust = kimbly::platform::judge_package_tree(Folder::open(package));
        EXPECT_EQ(distrust ? distrust->text() : "", c.distrust);
    }
}

}  // namespace

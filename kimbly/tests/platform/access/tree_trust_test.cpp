// Who could change a tree: the folders from the root down to it, every
// entry in it, and where its links lead, judged as a careful server judges
// what it runs, with all the system keeps (bits, ACLs, the sticky bit).
// Root plays the user, nobody a teammate once a folder gives its group
// (nogroup, nobody's own) write, and daemon a stranger; a team made for the
// test plays a team whose member is not root.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "kimbly/platform/files/folder.hpp"
#include "platform/paths/folder_opening.hpp"
#include "kimbly/platform/access/tree_trust.hpp"
#include "kimbly/shell_quote.hpp"
#include "test_support/accounts.hpp"
#include "test_support/acls.hpp"
#include "test_support/log_capture.hpp"
#include "test_support/private_disk.hpp"
#include "test_support/scratch_folder.hpp"

namespace fs = std::filesystem;

namespace {

using kimbly::platform::Folder;
using test_support::NOBODY;

// A uid the expected messages name daemon (uid 1); cases also pass it as a gid, which they name
// the group daemon (gid 1).
constexpr uid_t STRANGER = 1;

// lchown changes the owner of a link itself rather than of what it leads to, which the case of a
// stranger's link relies on; a failed ASSERT here ends only this helper, not the calling test.
void own(const fs::path& path, uid_t user, gid_t group) { ASSERT_EQ(::lchown(path.c_str(), user, group), 0) << path; }
// chmod follows links, so it is only given folders and files here.
void mode(const fs::path& path, mode_t bits) { ASSERT_EQ(::chmod(path.c_str(), bits), 0) << path; }

// Paths in the expected messages appear in fmt's debug form, in double quotes with escapes.
std::string quoted(const fs::path& path) { return fmt::format("{:?}", path.string()); }
// The remedy a message suggests, in backquotes, with the path shell-quoted as the layer quotes it.
std::string command(std::string_view words, const fs::path& path) {
    return fmt::format("`{} {}`", words, kimbly::shell_quoted(path.string()));
}

using test_support::acl_bytes;
using test_support::set_acl;
// ACCESS names the ACL that governs the entry itself; DEFAULTS names the one that what is made in
// a folder inherits.
constexpr const char* ACCESS = test_support::ACCESS_ACL;
constexpr const char* DEFAULTS = test_support::DEFAULT_ACL;
constexpr auto USER = test_support::AclName::Kind::User;
constexpr auto GROUP = test_support::AclName::Kind::Group;

// Gives the empty string when the judge finds no distrust, so the result compares directly with
// Case::distrust.
std::string judged(const fs::path& package) {
    const auto distrust = kimbly::platform::judge_package_tree(Folder::open(package));
    return distrust ? distrust->text() : "";
}

// Each case builds scratch/way/package/sub/file and scratch/outside/util.cpp, with root as the
// user, then changes one thing and expects one refusal or none.
class TreeTrust : public ::testing::Test {
protected:
    void SetUp() override {
        // Handing entries to other users with lchown needs root.
        if (auto why = test_support::why_not_root()) GTEST_SKIP() << *why;
        // The scratch folder lies on the way down to every tree, so only its owner may write it;
        // otherwise each case would be refused there rather than at what it sets up.
        mode(scratch_.path(), 0755);
        // Holds the reason ACLs cannot be set on this disk, if any; the cases that need them are
        // then left out.
        no_acls_ = test_support::why_no_acls(scratch_.path());
    }

    // The way, the package with a file in a folder of its own, and a
    // folder outside them, afresh.
    void make_tree() {
        // Clears what an earlier case left, including the open folder a link case makes, so that
        // each case starts from the same tree.
        for (const fs::path& made : {way_, outside_, scratch_ / "open"}) fs::remove_all(made);
        // Creating package/sub makes way and package as well.
        fs::create_directories(package_ / "sub");
        fs::create_directories(outside_);
        // The temporary stream writes and closes at the end of the statement.
        std::ofstream(file_) << "text";
        std::ofstream(outside_ / "util.cpp") << "text";
        // The way starts at 0755 whatever the umask gave it, so a case's change of its mode is the
        // only one.
        mode(way_, 0755);
    }

    test_support::ScratchFolder scratch_{"kimbly-trust-"};
    const fs::path way_ = scratch_ / "way";
    const fs::path package_ = way_ / "package";
    const fs::path file_ = package_ / "sub" / "file";
    const fs::path outside_ = scratch_ / "outside";
    std::optional<std::string> no_acls_;
};

// A case's set_up runs after the tree is rebuilt; a case with needs_acls is skipped where ACLs
// cannot be set.
struct Case {
    std::string name;
    std::function<void()> set_up;
    std::string distrust;  // empty when the tree may be trusted
    bool needs_acls = false;
};

TEST_F(TreeTrust, JudgesTheWayDownEveryEntryAndWhereItsLinksLead) {
    const std::string way = quoted(way_);
    const std::string package = quoted(package_);
    const std::string file = quoted(file_);
    // The link most link cases make, beside the file in package/sub.
    const fs::path link = package_ / "sub" / "util.cpp";
    const std::string leads = quoted(link) + " leads to ";
    const std::string util = quoted(outside_ / "util.cpp");
    // The second argument is the ACL's mask: 6 lets the named entry's read and write through,
    // while the same entry under mask 4 loses its write, as a later case expects.
    const std::string nobody_writes = acl_bytes(0644, 6, {{USER, NOBODY, 6}});
    const Case cases[] = {
        {"the user's own", [] {}, ""},
        {"a folder on the way of a stranger's", [&] { own(way_, STRANGER, 0); },
         way + " is owned by daemon (uid 1), who could replace what it holds; use a folder owned by root or by you"},
        {"a folder on the way anyone may write", [&] { mode(way_, 0777); },
         way + ", owned by root (uid 0), is writable by everyone; run " + command("chmod o-w", way_)},
        {"the same with the sticky bit", [&] { mode(way_, 01777); }, ""},
        {"a group given write on the way takes in its members, not others",
         [&] {
             // Group daemon gets write on the way, and the way itself is not refused for it;
             // nobody is not a member of that group, so the package nobody owns is refused as a
             // stranger's.
             own(way_, 0, STRANGER);
             mode(way_, 0775);
             own(package_, NOBODY, NOBODY);
         },
         package + " is owned by nobody (uid 65534), who could replace what it holds; use a folder owned by root or "
                   "by you"},
        {"a teammate cannot give another group write",
         [&] {
             // The setgid way gives its group, nobody's own, write, which makes nobody a teammate;
             // giving the group daemon write on the package still reaches people outside the team.
             own(way_, 0, NOBODY);
             mode(way_, 02775);
             own(package_, NOBODY, STRANGER);
             mode(package_, 0775);
         },
         package + ", owned by nobody (uid 65534), is writable by the group daemon (gid 1), whose members may not "
                   "change it; run " + command("chmod g-w", package_)},
        {"a teammate's file, the team given write on the way",
         [&] {
             // The same teammate's file, writable only by the team's group, passes.
             own(way_, 0, NOBODY);
             mode(way_, 02775);
             own(file_, NOBODY, NOBODY);
             mode(file_, 0664);
         },
         ""},
        {"the same file, no team given write", [&] { own(file_, NOBODY, NOBODY); },
         file + " is owned by nobody (uid 65534); remove it"},
        {"a file anyone may write", [&] { mode(file_, 0666); },
         file + ", owned by root (uid 0), is writable by everyone; run " + command("chmod o-w", file_)},
        {"a file a group outside the team may write",
         [&] {
             // The file is root's, but its group bits let the members of daemon write it.
             own(file_, 0, STRANGER);
             mode(file_, 0664);
         },
         file + ", owned by root (uid 0), is writable by the group daemon (gid 1), whose members may not change it; "
                "run " + command("chmod g-w", file_)},
        {"a stranger's link",
         [&] {
             // A relative link to the file beside it; only the link's owner is at fault here.
             fs::create_symlink("file", package_ / "sub" / "link");
             own(package_ / "sub" / "link", STRANGER, STRANGER);
         },
         quoted(package_ / "sub" / "link") + " is owned by daemon (uid 1); remove it"},
        // The group bits of a file with an ACL are its mask: the ACL tells who writes.
        {"a file an ACL lets another user write", [&] { set_acl(file_, ACCESS, nobody_writes); },
         file + ", owned by root (uid 0), is writable through its ACL by nobody (uid 65534); run " +
             command("setfacl -x u:nobody", file_),
         true},
        {"the same, its mask keeping writes away", [&] { set_acl(file_, ACCESS, acl_bytes(0644, 4, {{USER, NOBODY, 6}})); },
         "", true},
        {"a file an ACL lets a group outside the team write",
         [&] { set_acl(file_, ACCESS, acl_bytes(0644, 6, {{GROUP, STRANGER, 6}})); },
         file + ", owned by root (uid 0), is writable through its ACL by the group daemon (gid 1), whose members may "
                "not change it; run " + command("setfacl -x g:daemon", file_),
         true},
        {"a folder on the way an ACL lets another user write",
         [&] { set_acl(way_, ACCESS, acl_bytes(0755, 7, {{USER, NOBODY, 7}})); },
         way + ", owned by root (uid 0), is writable through its ACL by nobody (uid 65534); run " +
             command("setfacl -x u:nobody", way_),
         true},
        // What is made in it would take the other user's write.
        {"a package whose default ACL gives another user write",
         [&] { set_acl(package_, DEFAULTS, acl_bytes(0755, 7, {{USER, NOBODY, 7}})); },
         package + ", owned by root (uid 0), gives write on every entry made in it, through its default ACL, to "
                   "nobody (uid 65534); run " + command("setfacl -d -x u:nobody", package_),
         true},
        {"a link to a stranger's file elsewhere",
         [&] {
             // An absolute link out of the package: the file it reaches is judged, and the remedy
             // is to remove the link, not to mend the file.
             fs::create_symlink(outside_ / "util.cpp", link);
             own(outside_ / "util.cpp", NOBODY, NOBODY);
         },
         leads + util + ", which is owned by nobody (uid 65534); remove the link"},
        {"a link to a file anyone may write",
         [&] {
             // Resolved from package/sub, the three steps up lead through package and way to
             // scratch, so this reaches the same outside/util.cpp as the absolute form.
             fs::create_symlink("../../../outside/util.cpp", link);
             mode(outside_ / "util.cpp", 0666);
         },
         leads + util + ", which, owned by root (uid 0), is writable by everyone; run " +
             command("chmod o-w", outside_ / "util.cpp")},
        {"a link through a folder a stranger owns",
         [&] {
             // The file is root's, but a folder on the way to it is a stranger's, so that folder
             // is named.
             fs::create_symlink(outside_ / "util.cpp", link);
             own(outside_, STRANGER, STRANGER);
         },
         leads + quoted(outside_) + ", which is owned by daemon (uid 1), who could replace what it holds; remove "
                                    "the link"},
        {"a link through a link of a stranger's",
         [&] {
             // A link to a link: hop is reached in the middle of the chain and named, though the
             // file at the end is sound.
             fs::create_symlink(outside_ / "util.cpp", scratch_ / "hop");
             own(scratch_ / "hop", STRANGER, STRANGER);
             fs::create_symlink(scratch_ / "hop", link);
         },
         leads + quoted(scratch_ / "hop") + ", which is owned by daemon (uid 1); remove the link"},
        {"a link to a file an ACL lets another user write",
         [&] {
             fs::create_symlink(outside_ / "util.cpp", link);
             set_acl(outside_ / "util.cpp", ACCESS, nobody_writes);
         },
         leads + util + ", which, owned by root (uid 0), is writable through its ACL by nobody (uid 65534); run " +
             command("setfacl -x u:nobody", outside_ / "util.cpp"),
         true},
        {"a link to a folder holding a stranger's file",
         [&] {
             // Everything reached through a linked folder is judged, so a file inside it can
             // refuse the whole tree.
             fs::create_directory_symlink(outside_, package_ / "lib");
             own(outside_ / "util.cpp", NOBODY, NOBODY);
         },
         quoted(package_ / "lib") + " leads to " + util + ", which is owned by nobody (uid 65534); remove the link"},
        {"a link to nothing yet, where anyone may make it",
         [&] {
             // The target does not exist yet; whoever may create it in the open folder decides
             // what the link will read, so that folder is named.
             fs::create_directory(scratch_ / "open");
             mode(scratch_ / "open", 0777);
             fs::create_symlink(scratch_ / "open" / "util.cpp", link);
         },
         leads + quoted(scratch_ / "open") + ", which, owned by root (uid 0), is writable by everyone; run " +
             command("chmod o-w", scratch_ / "open")},
        {"links to the user's own files, and back into the package",
         [&] {
             // The up link leads from sub back to package, making a loop; the case expects a plain
             // verdict of trust.
             fs::create_symlink(outside_ / "util.cpp", link);
             fs::create_directory_symlink("..", package_ / "sub" / "up");
             fs::create_directory_symlink(outside_, package_ / "lib");
         },
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Skipped cases leave no trace until the skip at the end, which comes after every other
        // case has run.
        if (c.needs_acls && no_acls_) continue;
        // Each case gets a fresh tree, so changes to owners, modes and ACLs do not carry into the
        // next.
        make_tree();
        c.set_up();
        EXPECT_EQ(judged(package_), c.distrust);
    }
    if (no_acls_) GTEST_SKIP() << "the ACL cases: " << *no_acls_;
}

// A folder that holds a tree made again is judged by what it holds, its
// sticky bit included, as every folder on the way is, and by what its
// default ACL gives what is made in it.
TEST_F(TreeTrust, TheFolderHoldingATreeMadeAgainIsJudgedWithItsStickyBit) {
    // The holder is judged as the last folder on a way, with WayEnd::Holder, rather than as a
    // package.
    const fs::path holder = scratch_ / "holder";
    const std::string shown = quoted(holder);
    const Case cases[] = {
        {"sticky, as /tmp", [&] { mode(holder, 01777); }, ""},
        {"anyone's to write", [&] { mode(holder, 0777); },
         shown + ", owned by root (uid 0), is writable by everyone; run " + command("chmod o-w", holder)},
        {"sticky, giving another user write on what is made in it",
         [&] {
             mode(holder, 01777);
             set_acl(holder, DEFAULTS, acl_bytes(0755, 7, {{USER, NOBODY, 7}}));
         },
         shown + ", owned by root (uid 0), gives write on every entry made in it, through its default ACL, to nobody "
                 "(uid 65534); run " + command("setfacl -d -x u:nobody", holder),
         true},
    };
    // Opens the path as a folder and judges the way down to it; an empty result means it is
    // trusted.
    const auto judge_holder = [](const fs::path& folder) {
        kimbly::platform::Trust trust;
        const auto distrust = trust.judge_way_to(kimbly::platform::open_folder_path(folder), folder,
                                                 kimbly::platform::WayEnd::Holder);
        return distrust ? distrust->text() : "";
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needs_acls && no_acls_) continue;
        // Made again for each case, so a default ACL from an earlier case is gone.
        fs::remove_all(holder);
        fs::create_directory(holder);
        c.set_up();
        EXPECT_EQ(judge_holder(holder), c.distrust);
    }
    // The system's own shared folders, where they are as the system sets them.
    for (const fs::path shared : {"/tmp", "/var/tmp", "/dev/shm"}) {
        // stat follows links; only a root-owned folder whose mode is exactly sticky plus
        // everyone's rwx is judged, and one set differently is left alone.
        struct stat status {};
        if (::stat(shared.c_str(), &status) != 0 || (status.st_mode & 07777) != 01777 || status.st_uid != 0) continue;
        EXPECT_EQ(judge_holder(shared), "") << shared;
    }
    if (no_acls_) GTEST_SKIP() << "the ACL cases: " << *no_acls_;
}

// A member of a team who is not root reads what would help them: a
// teammate's entry is theirs to mend, or the reader's to remove; a folder
// a teammate owns is theirs, and another folder would do.
TEST_F(TreeTrust, ARefusalNamesWhatTheReaderCanDo) {
    // The team accounts come from test_support and may be missing where they cannot be made.
    if (auto why = test_support::why_no_team_accounts()) GTEST_SKIP() << *why;
    const test_support::TeamAccounts team;
    const test_support::Account& teammate = team.first();
    const std::string owner = fmt::format("{} (uid {})", teammate.name, teammate.uid);
    const std::string file = quoted(file_);
    // Gives an entry to the teammate and the team's group.
    const auto teams = [&](const fs::path& path) { own(path, teammate.uid, team.team()); };
    const Case cases[] = {
        {"a teammate's file, writable by the teammate's own group",
         [&] {
             // The teammate's own group has write, and the case expects no refusal.
             own(file_, teammate.uid, teammate.own_group);
             mode(file_, 0664);
         },
         ""},
        {"a teammate's file anyone may write",
         [&] {
             teams(file_);
             mode(file_, 0666);
         },
         file + ", owned by " + owner + ", is writable by everyone; ask its owner, " + owner + ", to run " +
             command("chmod o-w", file_) + ", or remove it"},
        {"a teammate's file an ACL lets a stranger write",
         [&] {
             teams(file_);
             set_acl(file_, ACCESS, acl_bytes(0664, 6, {{USER, STRANGER, 6}}));
         },
         file + ", owned by " + owner + ", is writable through its ACL by daemon (uid 1); ask its owner, " + owner +
             ", to run " + command("setfacl -x u:daemon", file_) + ", or remove it",
         true},
        {"a stranger's file in the team's package", [&] { own(file_, STRANGER, STRANGER); },
         file + " is owned by daemon (uid 1); remove it"},
        {"a team folder a teammate owns",
         [&] {
             // The way is given to a teammate: its owner could replace what it holds, so team
             // membership does not save it.
             teams(way_);
             mode(way_, 02775);
         },
         quoted(way_) + " is owned by " + owner +
             ", who could replace what it holds; use a folder owned by root or by you"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needs_acls && no_acls_) continue;
        make_tree();
        // Common to every case: a root-owned, setgid way the team may write, with package, sub and
        // file owned by the reader, the team's second member.
        own(way_, 0, team.team());
        mode(way_, 02775);
        // The set_up that follows changes one of these.
        for (const fs::path& made : {package_, package_ / "sub", file_}) own(made, team.second().uid, team.team());
        c.set_up();
        // The reader is become only in a child process, so the test process stays root for the
        // next case's lchown; logging there is off.
        IN_CHILD_WITH_LOG(kimbly::logger::LevelFilter::Off, [&] {
            test_support::become(team.second(), team.team());
            EXPECT_EQ(judged(package_), c.distrust);
        });
    }
    if (no_acls_) GTEST_SKIP() << "the ACL cases: " << *no_acls_;
}

}  // namespace

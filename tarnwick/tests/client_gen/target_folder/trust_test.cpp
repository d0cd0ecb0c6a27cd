// Who could change a package: the folders from the root down to it, every
// entry in it, and where its links lead, checked as a careful server checks
// what it runs, with all the system keeps (bits, ACLs, the sticky bit), and
// the words of the refusal. Root plays the user, nobody a teammate once a
// folder gives its group (nogroup, nobody's own) write, and daemon a
// stranger; a team made for the test plays a team whose members are not
// root, and `setfacl` sets the ACLs a team shares folders by.
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <kimbly/platform/access/user.hpp>
#include <kimbly/platform/files/folder.hpp>
#include <kimbly/shell_quote.hpp>

#include "tarnwick/client_gen/target_folder/trust.hpp"
#include "tarnwick/client_gen/target_folder/trust_advice.hpp"
#include "test_support/accounts.hpp"
#include "test_support/acls.hpp"
#include "test_support/folders.hpp"
#include "test_support/log_capture.hpp"
#include "test_support/private_disk.hpp"
#include "test_support/scratch_folder.hpp"

namespace fs = std::filesystem;

namespace {

using kimbly::platform::Folder;
using test_support::NOBODY;

constexpr uid_t STRANGER = 1;

void own(const fs::path& path, uid_t user, gid_t group) { ASSERT_EQ(::lchown(path.c_str(), user, group), 0) << path; }
void mode(const fs::path& path, mode_t bits) { ASSERT_EQ(::chmod(path.c_str(), bits), 0) << path; }

std::string quoted(const fs::path& path) { return fmt::format("{:?}", path.string()); }
std::string command(std::string_view words, const fs::path& path) {
    return fmt::format("`{} {}`", words, kimbly::shell_quoted(path.string()));
}

using test_support::acl_bytes;
using test_support::set_acl;
constexpr const char* ACCESS = test_support::ACCESS_ACL;
constexpr const char* DEFAULTS = test_support::DEFAULT_ACL;
constexpr auto USER = test_support::AclName::Kind::User;
constexpr auto GROUP = test_support::AclName::Kind::Group;

// Sets ACL entries as a user would, with setfacl's own words.
void setfacl(const std::string& arguments, const fs::path& path) {
    const std::string command = "setfacl " + arguments + " " + kimbly::shell_quoted(path.string());
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// A group id the group database has no entry for.
gid_t unknown_group() {
    gid_t group = 4321;
    while (::getgrgid(group) != nullptr) ++group;
    return group;
}

// A group the group database lists no member of, none giving it to a user
// as their own (staff, users on a Debian system), that the process is not
// in; none where there is no such group.
std::optional<gid_t> memberless_group() {
    std::vector<gid_t> listed_none;
    ::setgrent();
    while (const group* entry = ::getgrent()) {
        if (entry->gr_mem == nullptr || entry->gr_mem[0] == nullptr) listed_none.push_back(entry->gr_gid);
    }
    ::endgrent();
    for (const gid_t group : listed_none) {
        if (kimbly::platform::process_is_in_group(group)) continue;
        if (kimbly::platform::members_of(group).empty()) return group;
    }
    return std::nullopt;
}

// How a refusal names a user, and how setfacl names them.
std::string user_named(uid_t user) { return kimbly::platform::describe_user(user); }
std::string acl_user(uid_t user) { return "u:" + kimbly::platform::user_name(user).value_or(std::to_string(user)); }

std::string refusal(const fs::path& package) {
    const auto distrust = tarnwick::client_gen::distrust_in_package(test_support::open_folder(package));
    return distrust ? tarnwick::client_gen::distrust_text(*distrust) : "";
}

class PackageTrust : public ::testing::Test {
protected:
    void SetUp() override {
        if (auto why = test_support::why_not_root()) GTEST_SKIP() << *why;
        mode(scratch_.path(), 0755);
        no_acls_ = test_support::why_no_acls(scratch_.path());
        // Root joins nogroup, as a team's member joins its group: a folder
        // is a team's only to those who are in its group.
        groups_.resize(static_cast<std::size_t>(::getgroups(0, nullptr)));
        ASSERT_EQ(::getgroups(static_cast<int>(groups_.size()), groups_.data()), static_cast<int>(groups_.size()));
        std::vector<gid_t> joined = groups_;
        joined.push_back(NOBODY);
        ASSERT_EQ(::setgroups(joined.size(), joined.data()), 0);
    }

    void TearDown() override {
        if (!groups_.empty()) ::setgroups(groups_.size(), groups_.data());
    }

    // The way, the package with a file in a folder of its own, and a
    // folder outside them, afresh.
    void make_tree() {
        for (const fs::path& made : {way_, outside_, scratch_ / "open"}) fs::remove_all(made);
        fs::create_directories(package_ / "sub");
        fs::create_directories(outside_);
        std::ofstream(file_) << "text";
        std::ofstream(outside_ / "util.cpp") << "text";
        mode(way_, 0755);
    }

    test_support::ScratchFolder scratch_{"tarnwick-trust-"};
    std::vector<gid_t> groups_;  // the process's own before it joined nogroup
    const fs::path way_ = scratch_ / "way";
    const fs::path package_ = way_ / "package";
    const fs::path file_ = package_ / "sub" / "file";
    const fs::path outside_ = scratch_ / "outside";
    std::optional<std::string> no_acls_;
};

struct Case {
    std::string name;
    std::function<void()> set_up;
    std::string distrust;  // empty when the tree may be trusted
    bool needs_acls = false;
};

TEST_F(PackageTrust, ChecksTheWayDownEveryEntryAndWhereItsLinksLead) {
    const std::string way = quoted(way_);
    const std::string package = quoted(package_);
    const std::string file = quoted(file_);
    const fs::path link = package_ / "sub" / "util.cpp";
    const std::string leads = quoted(link) + " leads to ";
    const std::string util = quoted(outside_ / "util.cpp");
    const std::string nobody_writes = acl_bytes(0644, 6, {{USER, NOBODY, 6}});
    const gid_t unknown = unknown_group();
    const std::optional<gid_t> memberless = memberless_group();
    const Case cases[] = {
        {"the user's own", [] {}, ""},
        {"a folder on the way of a stranger's", [&] { own(way_, STRANGER, 0); },
         way + " is owned by daemon (uid 1), who could replace what it holds; use a folder of your own"},
        {"a folder on the way anyone may write", [&] { mode(way_, 0777); },
         way + ", owned by root (uid 0), is writable by everyone; run " + command("chmod o-w", way_)},
        {"the same with the sticky bit", [&] { mode(way_, 01777); }, ""},
        // A group the user is not in is no team, whoever owns the folder.
        {"root's folder on the way giving write to a group the user is not in",
         [&] {
             own(way_, 0, STRANGER);
             mode(way_, 0775);
         },
         way + ", owned by root (uid 0), is writable by the group daemon (gid 1), whose members are not trusted; "
               "run " + command("chmod g-w", way_)},
        {"the same by an ACL entry",
         [&] { setfacl("-m g:daemon:rwx", way_); },
         way + ", owned by root (uid 0), is writable through its ACL by the group daemon (gid 1), whose members are "
               "not trusted; run " + command("setfacl -x g:daemon", way_),
         true},
        {"the same, sticky, and the group's member's file in it",
         [&] {
             own(way_, 0, STRANGER);
             mode(way_, 01775);
             own(package_, STRANGER, STRANGER);
         },
         package + " is owned by daemon (uid 1), who could replace what it holds; use a folder of your own"},
        {"root's folder giving write to a group the database lists no one in",
         [&] {
             if (!memberless) return;
             own(way_, 0, *memberless);
             mode(way_, 02775);
         },
         memberless ? way + ", owned by root (uid 0), is writable by the group " +
                          kimbly::platform::describe_group(*memberless) + ", whose members are not trusted; run " +
                          command("chmod g-w", way_)
                    : ""},
        {"a teammate cannot give another group write",
         [&] {
             own(way_, 0, NOBODY);
             mode(way_, 02775);
             own(package_, NOBODY, STRANGER);
             mode(package_, 0775);
         },
         package + ", owned by nobody (uid 65534), is writable by the group daemon (gid 1), whose members are not "
                   "trusted; run " + command("chmod g-w", package_)},
        {"a teammate's file, the team given write on the way",
         [&] {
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
             own(file_, 0, STRANGER);
             mode(file_, 0664);
         },
         file + ", owned by root (uid 0), is writable by the group daemon (gid 1), whose members are not trusted; "
                "run " + command("chmod g-w", file_)},
        {"a stranger's link",
         [&] {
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
         file + ", owned by root (uid 0), is writable through its ACL by the group daemon (gid 1), whose members are "
                "not trusted; run " + command("setfacl -x g:daemon", file_),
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
             fs::create_symlink(outside_ / "util.cpp", link);
             own(outside_ / "util.cpp", NOBODY, NOBODY);
         },
         leads + util + ", which is owned by nobody (uid 65534); remove the link"},
        {"a link to a file anyone may write",
         [&] {
             fs::create_symlink("../../../outside/util.cpp", link);
             mode(outside_ / "util.cpp", 0666);
         },
         leads + util + ", which, owned by root (uid 0), is writable by everyone; run " +
             command("chmod o-w", outside_ / "util.cpp")},
        {"a link through a folder a stranger owns",
         [&] {
             fs::create_symlink(outside_ / "util.cpp", link);
             own(outside_, STRANGER, STRANGER);
         },
         leads + quoted(outside_) + ", which is owned by daemon (uid 1), who could replace what it holds; remove "
                                    "the link"},
        {"a link through a link of a stranger's",
         [&] {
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
             fs::create_directory_symlink(outside_, package_ / "lib");
             own(outside_ / "util.cpp", NOBODY, NOBODY);
         },
         quoted(package_ / "lib") + " leads to " + util + ", which is owned by nobody (uid 65534); remove the link"},
        {"a link to nothing yet, where anyone may make it",
         [&] {
             fs::create_directory(scratch_ / "open");
             mode(scratch_ / "open", 0777);
             fs::create_symlink(scratch_ / "open" / "util.cpp", link);
         },
         leads + quoted(scratch_ / "open") + ", which, owned by root (uid 0), is writable by everyone; run " +
             command("chmod o-w", scratch_ / "open")},
        // A sticky folder anyone may write is shared on purpose: only the link can go.
        {"a link to nothing yet in a shared sticky folder",
         [&] {
             fs::create_directory(scratch_ / "open");
             mode(scratch_ / "open", 01777);
             fs::create_symlink(scratch_ / "open" / "util.cpp", link);
         },
         leads + quoted(scratch_ / "open") + ", which, owned by root (uid 0), is writable by everyone; remove the "
                                             "link"},
        // Nobody can tell who belongs to a group the database does not know.
        {"a file whose group the database does not know",
         [&] {
             own(file_, 0, unknown);
             mode(file_, 0664);
         },
         file + ", owned by root (uid 0), is writable by the group gid " + std::to_string(unknown) +
             ", which the group database does not know, so no member of it is trusted; run " +
             command("chmod g-w", file_)},
        {"root's team folder of a group the database does not know",
         [&] {
             own(way_, 0, unknown);
             mode(way_, 02775);
         },
         way + ", owned by root (uid 0), is writable by the group gid " + std::to_string(unknown) +
             ", which the group database does not know, so no member of it is trusted; run " +
             command("chmod g-w", way_)},
        // Root's folder shared by an ACL is a team folder as one shared by its group is.
        {"root's folder an ACL shares with a group takes in its members",
         [&] {
             setfacl("-m g:nogroup:rwx", way_);
             own(package_, NOBODY, NOBODY);
         },
         "", true},
        {"a file an ACL lets many users write", [&] { setfacl("-m u:1:rw,u:2:rw,u:3:rw,u:4:rw", file_); },
         file + ", owned by root (uid 0), is writable through its ACL by 4 users and groups, none of them trusted, "
                "among them " + user_named(1) + ", " + user_named(2) + " and " + user_named(3) + "; run " +
             command(fmt::format("setfacl -x {},{},{},{}", acl_user(1), acl_user(2), acl_user(3), acl_user(4)), file_),
         true},
        {"a file everyone and an ACL's user may write",
         [&] {
             setfacl("-m u:1:rw", file_);
             setfacl("-m o::rw", file_);
         },
         file + ", owned by root (uid 0), is writable by everyone, and is writable through its ACL by " + user_named(1) +
             "; run " + command("setfacl -x " + acl_user(1), file_) + " and " + command("chmod o-w", file_),
         true},
        {"links to the user's own files, and back into the package",
         [&] {
             fs::create_symlink(outside_ / "util.cpp", link);
             fs::create_directory_symlink("..", package_ / "sub" / "up");
             fs::create_directory_symlink(outside_, package_ / "lib");
         },
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needs_acls && no_acls_) continue;
        make_tree();
        c.set_up();
        EXPECT_EQ(refusal(package_), c.distrust);
    }
    if (no_acls_) GTEST_SKIP() << "the ACL cases: " << *no_acls_;
}

// A folder that a package is made in is checked by what it holds, its
// sticky bit included, as every folder on the way is, and by what its
// default ACL gives what is made in it.
TEST_F(PackageTrust, TheFolderAPackageIsMadeInIsCheckedWithItsStickyBit) {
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
    const auto holder_refusal = [](const fs::path& folder) {
        tarnwick::client_gen::Trust trust;
        const auto distrust = trust.check_way_to(test_support::open_folder(folder).descriptor(), folder,
                                                 tarnwick::client_gen::LastFolder::HoldsThePackage);
        return distrust ? tarnwick::client_gen::distrust_text(*distrust) : "";
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needs_acls && no_acls_) continue;
        fs::remove_all(holder);
        fs::create_directory(holder);
        c.set_up();
        EXPECT_EQ(holder_refusal(holder), c.distrust);
    }
    // The system's own shared folders, where they are as the system sets them.
    for (const fs::path shared : {"/tmp", "/var/tmp", "/dev/shm"}) {
        struct stat status {};
        if (::stat(shared.c_str(), &status) != 0 || (status.st_mode & 07777) != 01777 || status.st_uid != 0) continue;
        EXPECT_EQ(holder_refusal(shared), "") << shared;
    }
    if (no_acls_) GTEST_SKIP() << "the ACL cases: " << *no_acls_;
}

// A group whose lookup fails could hold anyone: what it may write is
// refused, naming its gid and why its members are not known, where the same
// tree passes while the database can be read.
TEST_F(PackageTrust, AGroupWhoseLookupFailsIsNotTrusted) {
    constexpr gid_t NOGROUP = 65534;  // nobody's own
    const fs::path database = scratch_ / "database";
    fs::create_directory(database);
    const std::string unreadable =
        ", whose members the group database could not tell (Permission denied (os error 13)), so no member of it is "
        "trusted; run ";
    const Case cases[] = {
        {"a file its group may write, the root group",
         [&] {
             own(file_, 0, 0);
             mode(file_, 0664);
         },
         quoted(file_) + ", owned by root (uid 0), is writable by the group gid 0" + unreadable +
             command("chmod g-w", file_)},
        {"root's team folder",
         [&] {
             own(way_, 0, NOGROUP);
             mode(way_, 02775);
         },
         quoted(way_) + ", owned by root (uid 0), is writable by the group gid " + std::to_string(NOGROUP) +
             unreadable + command("chmod g-w", way_)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        make_tree();
        c.set_up();
        EXPECT_EQ(refusal(package_), "");
        IN_CHILD_WITH_LOG(kimbly::logger::LevelFilter::Off, [&] {
            test_support::break_group_database(database);
            EXPECT_EQ(refusal(package_), c.distrust);
        });
    }
}

// What is made in a team's folder is its group's to write whatever the
// umask: where that group cannot be trusted, the refusal says so, and
// offers no narrower umask, which would not take that write away.
TEST_F(PackageTrust, ATeamFolderGivesItsGroupWhatIsMadeInItWhateverTheUmask) {
    constexpr gid_t NOGROUP = 65534;  // which the process joined
    const fs::path database = scratch_ / "database";
    fs::create_directory(database);
    const fs::path holder = scratch_ / "holder";
    fs::create_directory(holder);
    own(holder, 0, NOGROUP);
    const std::string start = quoted(holder) + ", owned by root (uid 0), ";
    const std::string group = "the group gid 65534, whose members the group database could not tell (Permission "
                              "denied (os error 13)), so no member of it is trusted; run " +
                              command("chmod g-w", holder);
    struct TeamCase {
        const char* name;
        mode_t bits;
        mode_t umask;
        std::string distrust;
    };
    const TeamCase cases[] = {
        {"a team folder, a member's usual umask", 02775, 022, start + "is writable by " + group},
        // Its sticky bit keeps its group from what it holds, not from what it makes.
        {"a sticky one", 03775, 022, start + "gives write on every entry made in it, whatever the umask, to " + group},
        {"the same, the team's umask", 03775, 002,
         start + "gives write on every entry made in it, whatever the umask, to " + group},
    };
    const auto holder_refusal = [&] {
        const auto distrust = tarnwick::client_gen::Trust().check_way_to(
            test_support::open_folder(holder).descriptor(), holder, tarnwick::client_gen::LastFolder::HoldsThePackage);
        return distrust ? tarnwick::client_gen::distrust_text(*distrust) : "";
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        mode(holder, c.bits);
        IN_CHILD_WITH_LOG(kimbly::logger::LevelFilter::Off, [&] {
            ::umask(c.umask);
            // A team the database tells the members of.
            EXPECT_EQ(holder_refusal(), "");
            test_support::break_group_database(database);
            EXPECT_EQ(holder_refusal(), c.distrust);
        });
    }
}

// A member of a team who is not root reads what would help them: a
// teammate's entry is theirs to mend, or the reader's to remove where the
// system lets the reader, else those it lets are asked; a folder a
// teammate owns is theirs, and another folder would do.
TEST_F(PackageTrust, ARefusalNamesWhatTheReaderCanDo) {
    if (auto why = test_support::why_no_team_accounts()) GTEST_SKIP() << *why;
    const test_support::TeamAccounts team;
    const test_support::Account& teammate = team.first();
    const std::string owner = fmt::format("{} (uid {})", teammate.name, teammate.uid);
    const std::string file = quoted(file_);
    const auto teams = [&](const fs::path& path) { own(path, teammate.uid, team.team()); };
    const Case cases[] = {
        {"a teammate's file, writable by the teammate's own group",
         [&] {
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
        // A team needs no administrator: a member's folder shares as root's does.
        {"a team folder a teammate owns", [&] { teams(way_); }, ""},
        {"a teammate's folder an ACL shares with the team",
         [&] {
             own(way_, teammate.uid, teammate.own_group);
             mode(way_, 0755);
             setfacl("-m g:" + team.team_name() + ":rwx", way_);
         },
         "", true},
        {"a teammate's file in a folder a default ACL shares with the team",
         [&] {
             own(way_, teammate.uid, teammate.own_group);
             mode(way_, 0755);
             setfacl("-m g:" + team.team_name() + ":rwx,d:g:" + team.team_name() + ":rwx", way_);
             own(file_, teammate.uid, teammate.own_group);
             setfacl("-m g:" + team.team_name() + ":rw", file_);
         },
         "", true},
        {"a stranger's file in a teammate's folder an ACL shares",
         [&] {
             own(way_, teammate.uid, teammate.own_group);
             mode(way_, 0755);
             setfacl("-m g:" + team.team_name() + ":rwx", way_);
             own(file_, STRANGER, STRANGER);
         },
         file + " is owned by daemon (uid 1); remove it", true},
        // What the reader may not remove is asked of those the system would let.
        {"a stranger's file in a teammate's folder the reader may not write",
         [&] {
             own(package_ / "sub", teammate.uid, teammate.own_group);
             mode(package_ / "sub", 0755);
             own(file_, STRANGER, STRANGER);
         },
         file + " is owned by daemon (uid 1); ask " + owner + " to remove it"},
        {"a stranger's file in a teammate's sticky team folder",
         [&] {
             teams(package_ / "sub");
             mode(package_ / "sub", 01775);
             own(file_, STRANGER, STRANGER);
         },
         file + " is owned by daemon (uid 1); ask daemon (uid 1) or " + owner + " to remove it"},
        {"a stranger's folder the reader may not empty",
         [&] {
             fs::create_directory(package_ / "sub" / "theirs");
             std::ofstream(package_ / "sub" / "theirs" / "file") << "text";
             own(package_ / "sub" / "theirs", STRANGER, STRANGER);
         },
         quoted(package_ / "sub" / "theirs") +
             " is owned by daemon (uid 1), who could replace what it holds; ask them to remove it"},
        {"a teammate's file anyone may write, in a folder of theirs the reader may not write",
         [&] {
             own(package_ / "sub", teammate.uid, teammate.own_group);
             mode(package_ / "sub", 0755);
             teams(file_);
             mode(file_, 0666);
         },
         file + ", owned by " + owner + ", is writable by everyone; ask its owner, " + owner + ", to run " +
             command("chmod o-w", file_) + ", or ask them to remove it"},
        {"a teammate's link to a stranger's file, in a folder of theirs the reader may not write",
         [&] {
             own(package_ / "sub", teammate.uid, teammate.own_group);
             mode(package_ / "sub", 0755);
             fs::create_symlink(outside_ / "util.cpp", package_ / "sub" / "link");
             own(package_ / "sub" / "link", teammate.uid, teammate.own_group);
             own(outside_ / "util.cpp", STRANGER, STRANGER);
         },
         quoted(package_ / "sub" / "link") + " leads to " + quoted(outside_ / "util.cpp") +
             ", which is owned by daemon (uid 1); ask " + owner + " to remove the link"},
        // Giving the team write makes no stranger a teammate.
        {"a team folder a stranger owns", [&] { own(way_, STRANGER, team.team()); },
         quoted(way_) + " is owned by daemon (uid 1), who could replace what it holds; use a folder of your own"},
        {"a teammate's folder shared with a group the reader is not in",
         [&] { own(way_, teammate.uid, teammate.own_group); },
         quoted(way_) + " is owned by " + owner + ", who could replace what it holds; use a folder of your own"},
        {"root's folder anyone may write",
         [&] {
             own(way_, 0, 0);
             mode(way_, 0777);
         },
         quoted(way_) + ", owned by root (uid 0), is writable by everyone; ask its owner, root (uid 0), to run " +
             command("chmod o-w", way_) + ", or use a folder of your own"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needs_acls && no_acls_) continue;
        make_tree();
        own(way_, 0, team.team());
        mode(way_, 02775);
        for (const fs::path& made : {package_, package_ / "sub", file_}) own(made, team.second().uid, team.team());
        c.set_up();
        IN_CHILD_WITH_LOG(kimbly::logger::LevelFilter::Off, [&] {
            test_support::become(team.second(), team.team());
            EXPECT_EQ(refusal(package_), c.distrust);
        });
    }
    if (no_acls_) GTEST_SKIP() << "the ACL cases: " << *no_acls_;
}

}  // namespace

// A team shares a set-group-id folder its group may write; what a member's
// run makes there stays the team's whatever that member's umask, so that
// the owner and every teammate may change, remove and make it again.
// Anywhere else the umask, or a default ACL, decides as the system does.
// The team's members, made as users for the test, run the program as a
// user does: from a copy every user may run, each under a umask of their
// own.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <kimbly/shell_quote.hpp>

#include "program_process.hpp"
#include "team_members.hpp"
#include "test_support/acls.hpp"

namespace {

using namespace velmora_test;
using test_support::Account;

struct stat status_of(const fs::path& path) {
    struct stat status {};
    EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
    return status;
}

// Its permission bits, as chmod takes them: "2775".
std::string mode_of(const fs::path& path) { return fmt::format("{:04o}", status_of(path).st_mode & 07777); }

class TeamUmask : public TeamMembersTest {
protected:
    // The Python package, `args` starting with its target, made under `umask`.
    Outcome generate_as(const Account& member, const std::string& umask, std::vector<std::string> args) const {
        args.insert(args.end(), {"--client-gen-language", "Python"});
        return start_as(member, dir_, std::move(args), {.umask = umask}).wait();
    }
};

// Alice made her package in her team's folder with the team's umask 002;
// bob, with the usual 022, makes it again, builds it, or makes what she
// removed of it. All he made is the team's to write, none of it everyone's,
// and alice goes on editing it, removing from it and making it again.
TEST_F(TeamUmask, AMembersRunLeavesTheTeamsPackageTheTeams) {
    struct Case {
        std::string name;
        std::vector<std::string> bobs_args;
        std::string alice_first = {};  // her shell's command in the package before bob's run, or none
    };
    const Case cases[] = {
        {"made again", {}},
        {"made again and built", {"--client-gen-test-mode", "build"}},
        {"what she removed made again, her files kept", {"--client-gen-preserve-files"}, "rm -r model"},
    };
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path team = folder(fmt::format("team{}", ++number), alice().uid, team_->team(), 02775);
        const fs::path package = team / "pkg";
        const Outcome hers = generate_as(alice(), "002", {package.string()});
        ASSERT_EQ(hers.status, 0) << hers.err;
        const auto in_package = [&](const std::string& command) {
            return "cd " + kimbly::shell_quoted(package.string()) + " && " + command;
        };
        if (!c.alice_first.empty()) {
            ASSERT_TRUE(shell_as(alice(), in_package(c.alice_first)));
        }

        std::vector<std::string> args{package.string()};
        args.insert(args.end(), c.bobs_args.begin(), c.bobs_args.end());
        const Outcome his = generate_as(bob(), "022", args);
        ASSERT_EQ(his.status, 0) << his.err;
        EXPECT_TRUE(contains(his.err, "Success")) << his.err;
        // Each entry that is not the team's to write, or that everyone may
        // write, with its mode.
        std::vector<std::string> not_the_teams;
        int made_by_bob = 0;
        for (const auto& entry : fs::recursive_directory_iterator(package)) {
            const struct stat status = status_of(entry.path());
            const mode_t shared = S_ISDIR(status.st_mode) ? S_ISGID | S_IRWXG : S_IRGRP | S_IWGRP;
            made_by_bob += status.st_uid == bob().uid;
            if (status.st_gid != team_->team() || (status.st_mode & shared) != shared || (status.st_mode & S_IWOTH)) {
                not_the_teams.push_back(fs::relative(entry.path(), package).string() + " " + mode_of(entry.path()));
            }
        }
        EXPECT_EQ(not_the_teams, std::vector<std::string>{});
        EXPECT_GT(made_by_bob, 0);

        fs::path model_file;
        for (const auto& entry : fs::directory_iterator(package / "model")) {
            if (entry.is_regular_file()) model_file = entry.path();
        }
        ASSERT_FALSE(model_file.empty());
        EXPECT_TRUE(shell_as(alice(), in_package("echo '# mine' >> main.py")));
        EXPECT_TRUE(shell_as(alice(), "rm " + kimbly::shell_quoted(model_file.string())));
        const Outcome again = generate_as(alice(), "022", {package.string()});
        EXPECT_EQ(again.status, 0) << again.err;
        EXPECT_TRUE(contains(again.err, "Success")) << again.err;
        EXPECT_TRUE(fs::exists(model_file));
    }
}

// Where the folder is no team's, or a default ACL decides what is made in
// it, the modes are the umask's or the ACL's: a run shares nothing.
TEST_F(TeamUmask, ElsewhereTheUmaskOrTheDefaultAclDecides) {
    struct Case {
        std::string name;
        std::function<fs::path(const std::string&)> holder;  // made under the name given
        const Account* runner;
        std::string umask;
        std::string file;
        std::string folder;
        bool needs_acls = false;
    };
    const gid_t team = team_->team();
    const std::optional<std::string> no_setfacl = test_support::why_no_setfacl(dir_);
    const Case cases[] = {
        {"alice's own folder",
         [&](const std::string& name) { return folder(name, alice().uid, alice().own_group, 0755); }, &alice(), "022",
         "0644", "0755"},
        {"a set-group-id folder its group may not write",
         [&](const std::string& name) { return folder(name, alice().uid, team, 02755); }, &alice(), "022", "0644",
         "2755"},
        {"bob's set-group-id folder of alice's group, which bob is not in",
         [&](const std::string& name) { return folder(name, bob().uid, alice().own_group, 02775); }, &bob(), "022",
         "0644", "2755"},
        {"a team folder whose default ACL keeps the group from writing",
         [&](const std::string& name) {
             const fs::path made = folder(name, alice().uid, team, 02775);
             test_support::setfacl(made, "u::rwx,g::r-x,o::r-x", true);
             return made;
         },
         &bob(), "002", "0644", "2755", true},
    };
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needs_acls && no_setfacl) continue;
        const fs::path package = c.holder(fmt::format("case{}", ++number)) / "pkg";
        const Outcome outcome = generate_as(*c.runner, c.umask, {package.string()});
        ASSERT_EQ(outcome.status, 0) << outcome.err;
        EXPECT_EQ(mode_of(package / "main.py"), c.file);
        EXPECT_EQ(mode_of(package / "model"), c.folder);
        for (const auto& entry : fs::directory_iterator(package / "model")) {
            if (entry.is_regular_file()) {
                EXPECT_EQ(mode_of(entry.path()), c.file) << entry.path();
            }
        }
    }
    if (no_setfacl) GTEST_SKIP() << "the default ACL's case: " << *no_setfacl;
}

}  // namespace

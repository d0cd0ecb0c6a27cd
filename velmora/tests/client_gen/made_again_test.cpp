// A target folder that clean mode removes and makes again comes back with
// all it had of its own that the user may give it: its group, its mode less
// write for everyone, its access and default ACL and its other extended
// attributes, however it is named; what cannot be kept stops the run before
// anything is removed. A team's members, made as users for the test, run
// the program as a user does: from a copy every user may run.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <kimbly/platform/access/user.hpp>
#include <kimbly/shell_quote.hpp>

#include "program_process.hpp"
#include "test_support/accounts.hpp"
#include "test_support/acls.hpp"
#include "test_support/private_disk.hpp"
#include "test_support/program_copy.hpp"

namespace {

using namespace velmora_test;
using test_support::Account;

// What a folder made again must keep of its own, as root sees it.
struct Kept {
    uid_t owner = 0;
    gid_t group = 0;
    mode_t mode = 0;
    std::map<std::string, std::string> attributes;
    bool operator==(const Kept&) const = default;
};

Kept kept_of(const fs::path& folder) {
    struct stat status {};
    EXPECT_EQ(::stat(folder.c_str(), &status), 0) << folder;
    return {status.st_uid, status.st_gid, status.st_mode & 07777, test_support::extended_attributes(folder)};
}

std::ostream& operator<<(std::ostream& out, const Kept& kept) {
    out << fmt::format("uid {}, gid {}, mode {:04o}, attributes", kept.owner, kept.group, kept.mode);
    for (const auto& [name, value] : kept.attributes) out << " " << name << " (" << value.size() << " bytes)";
    return out;
}

std::set<fs::path> names_held(const fs::path& folder) {
    std::set<fs::path> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename());
    return names;
}

class FolderMadeAgain : public ProgramTest {
protected:
    void SetUp() override {
        if (auto why = test_support::why_no_team_accounts()) GTEST_SKIP() << *why;
        if (auto why = test_support::why_no_setfacl(dir_)) GTEST_SKIP() << *why;
        if (auto why = copy_.why_unreachable()) GTEST_SKIP() << *why;
        team_.emplace();
    }

    const Account& alice() const { return team_->first(); }
    const Account& bob() const { return team_->second(); }

    // `member`'s setpriv command line, in their own group and the team's.
    std::vector<std::string> as(const Account& member) const {
        return {"setpriv", fmt::format("--reuid={}", member.uid), fmt::format("--regid={}", member.own_group),
                fmt::format("--groups={},{}", member.own_group, team_->team())};
    }

    // Runs the client generation as `member`, with a home of their own.
    Outcome generate_as(const Account& member, std::vector<std::string> args) const {
        const fs::path home = dir_ / ("home-" + member.name);
        fs::create_directories(home);
        EXPECT_EQ(::chown(home.c_str(), member.uid, member.own_group), 0);
        args.insert(args.begin(), "--client-gen");
        return Process(dir_, std::move(args), {"HOME=" + home.string()}, std::nullopt, as(member), copy_.path()).wait();
    }

    // Whether the shell `script` succeeds as `member`.
    bool shell_as(const Account& member, const std::string& script) const {
        std::string command;
        for (const std::string& part : as(member)) command += part + " ";
        command += "sh -c " + kimbly::shell_quoted(script) + " >/dev/null 2>&1";
        return std::system(command.c_str()) == 0;
    }

    // A folder of `member`'s own, holding the target of a case.
    fs::path folder_of(const Account& member, const std::string& name) const {
        const fs::path folder = path(name);
        fs::create_directory(folder);
        EXPECT_EQ(::chown(folder.c_str(), member.uid, member.own_group), 0);
        EXPECT_EQ(::chmod(folder.c_str(), 0755), 0);
        return folder;
    }

    test_support::ProgramCopy copy_{EXE};
    std::optional<test_support::TeamAccounts> team_;
};

// The advised run's target, as the refusal words it: the folder a link
// leads to; empty when it is not offered.
fs::path folder_led_to(const std::string& refusal) {
    const std::string advice = "name the folder it leads to, \"";
    const auto start = refusal.find(advice);
    if (start == std::string::npos) return {};
    const auto from = start + advice.size();
    return refusal.substr(from, refusal.find('"', from) - from);
}

// Alice's folder, shared with bob by ACL entries or with the team by its
// group and the team's ACL entries, keeps them made again: by its name, by
// the run the refusal of her link to it advises, and built. Whoever they
// let in can still enter it and read what is made in it afterwards. Built,
// a folder that bob could change is refused before anything is removed:
// it is judged as it will be made again, with its ACL.
TEST_F(FolderMadeAgain, KeepsItsACLsAndAttributesHoweverItIsNamed) {
    enum class Sharing { WithBob, WithTheTeam };
    enum class Named { ByItsName, ByTheWayOutOfALink, ByItsNameBuilt };
    struct Case {
        std::string name;
        Sharing sharing;
        Named named;
        bool refused = false;
    };
    const Case cases[] = {
        {"her 0770 folder an ACL shares with bob, by its name", Sharing::WithBob, Named::ByItsName},
        {"the folder bob shares, by the way out of her link to it", Sharing::WithBob, Named::ByTheWayOutOfALink},
        {"the folder bob shares, built", Sharing::WithBob, Named::ByItsNameBuilt, true},
        {"her 2775 team folder with the team's ACL entries, by its name", Sharing::WithTheTeam, Named::ByItsName},
        {"her team folder, built", Sharing::WithTheTeam, Named::ByItsNameBuilt},
    };
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path holder = folder_of(alice(), fmt::format("case{}", ++number));
        const fs::path target = holder / "shared";
        fs::create_directory(target);
        const bool team = c.sharing == Sharing::WithTheTeam;
        ASSERT_EQ(::chown(target.c_str(), alice().uid, team ? team_->team() : alice().own_group), 0);
        ASSERT_EQ(::chmod(target.c_str(), team ? 02775 : 0770), 0);
        const std::vector<std::string> python{"--client-gen-language", "Python"};
        std::vector<std::string> args{target.string()};
        args.insert(args.end(), python.begin(), python.end());
        ASSERT_EQ(generate_as(alice(), args).status, 0);
        const std::string named = team ? "g:" + team_->team_name() : "u:" + bob().name;
        test_support::setfacl(target, fmt::format("{0}:rwx,d:{0}:rwx", named));
        ASSERT_EQ(::setxattr(target.c_str(), "user.x", "kept", 4, 0), 0);
        const Kept before = kept_of(target);
        ASSERT_EQ(before.attributes.size(), 3u) << before;

        std::set<fs::path> held{"shared"};
        if (c.named == Named::ByTheWayOutOfALink) {
            const fs::path link = holder / "link";
            fs::create_directory_symlink("shared", link);
            ASSERT_EQ(::lchown(link.c_str(), alice().uid, alice().own_group), 0);
            held.insert("link");
            std::vector<std::string> through{link.string()};
            through.insert(through.end(), python.begin(), python.end());
            const Outcome refusal = generate_as(alice(), through);
            EXPECT_EQ(refusal.status, 1) << refusal.err;
            const fs::path advised = folder_led_to(refusal.err);
            ASSERT_FALSE(advised.empty()) << refusal.err;
            args[0] = advised.string();
        } else if (c.named == Named::ByItsNameBuilt) {
            args.insert(args.end(), {"--client-gen-test-mode", "build"});
        }
        const Outcome outcome = generate_as(alice(), args);
        EXPECT_EQ(kept_of(target), before);
        EXPECT_EQ(names_held(holder), held);
        if (c.refused) {
            EXPECT_EQ(outcome.status, 1) << outcome.err;
            EXPECT_TRUE(contains(outcome.err, "Error: Refusing to build \"" + target.string() + "\": \"" +
                                                  target.string() + "\", owned by " + alice().name))
                << outcome.err;
            EXPECT_TRUE(contains(outcome.err, "is writable through its ACL by " + bob().name)) << outcome.err;
            EXPECT_FALSE(contains(outcome.err, "Removing")) << outcome.err;
            EXPECT_TRUE(fs::exists(target / "main.py"));
            continue;
        }
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        EXPECT_TRUE(contains(outcome.err, "Removing")) << outcome.err;
        EXPECT_TRUE(contains(outcome.err, "Success")) << outcome.err;
        // A file of hers under a private mask is bob's to read all the same:
        // the default ACL gives it him.
        const std::string later = kimbly::shell_quoted((target / "later").string());
        EXPECT_TRUE(shell_as(alice(), "umask 077 && echo later > " + later));
        EXPECT_TRUE(shell_as(bob(), "cd " + kimbly::shell_quoted(target.string()) + " && cat main.py later"));
    }
}

// What the folder made again cannot keep stops the run before anything is
// removed, saying what and why: a group she is not in, whose members would
// lose what it gave them, and an extended attribute she may not set. Nothing is left beside it.
TEST_F(FolderMadeAgain, WhatCannotBeKeptStopsTheRunBeforeAnythingIsRemoved) {
    struct Case {
        std::string name;
        std::function<void(const fs::path&)> set_up;
        std::string reason;
    };
    const Case cases[] = {
        {"bob's own group, which she is not in",
         [&](const fs::path& target) { ASSERT_EQ(::chown(target.c_str(), -1, bob().own_group), 0); },
         "its group, " + kimbly::platform::describe_group(bob().own_group) +
             ", cannot be kept on the folder made again, since you are not in it"},
        {"an attribute only the system may set",
         [](const fs::path& target) { ASSERT_EQ(::setxattr(target.c_str(), "security.velmora", "1", 1, 0), 0); },
         "its extended attribute \"security.velmora\" cannot be kept on the folder made again: Operation not "
         "permitted (os error 1)"},
    };
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path holder = folder_of(alice(), fmt::format("case{}", ++number));
        const fs::path target = holder / "clients";
        const std::vector<std::string> args{target.string(), "--client-gen-language", "Python"};
        ASSERT_EQ(generate_as(alice(), args).status, 0);
        write_file(target / "notes.txt", "mine");
        c.set_up(target);
        const Kept before = kept_of(target);
        const Outcome outcome = generate_as(alice(), args);
        EXPECT_EQ(outcome.status, 1) << outcome.err;
        EXPECT_TRUE(contains(outcome.err, "Error: Refusing to empty \"" + target.string() + "\": " + c.reason + "; "))
            << outcome.err;
        EXPECT_TRUE(contains(outcome.err, "--client-gen-preserve-files")) << outcome.err;
        EXPECT_FALSE(contains(outcome.err, "Removing")) << outcome.err;
        EXPECT_EQ(kept_of(target), before);
        EXPECT_EQ(read_file(target / "notes.txt"), "mine");
        EXPECT_TRUE(fs::exists(target / "main.py"));
        EXPECT_EQ(names_held(holder), std::set<fs::path>{"clients"});
    }
}

// A teammate who makes again her folder in a folder the team shares by ACL
// cannot give it her own group, which lets in nobody else: that group goes
// with her, as the folder does, and the folder made again is his, in his
// own group, with all the rest kept.
TEST_F(FolderMadeAgain, HerOwnGroupGoesWithHerFolder) {
    const fs::path holder = folder_of(alice(), "team");
    test_support::setfacl(holder, fmt::format("g:{0}:rwx,d:g:{0}:rwx", team_->team_name()));
    const fs::path target = holder / "clients";
    const std::vector<std::string> args{target.string(), "--client-gen-language", "Python"};
    ASSERT_EQ(generate_as(alice(), args).status, 0);
    ASSERT_EQ(::setxattr(target.c_str(), "user.x", "kept", 4, 0), 0);
    Kept expected = kept_of(target);
    ASSERT_EQ(expected.group, alice().own_group);
    const Outcome outcome = generate_as(bob(), args);
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    expected.owner = bob().uid;
    expected.group = bob().own_group;
    EXPECT_EQ(kept_of(target), expected);
}

}  // namespace

#pragma once
// The program run as the members of a team made for the test, as they run
// it on a shared machine: from a copy every user may run, since the build
// may lie where they cannot go, each with a home of their own.
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <kimbly/shell_quote.hpp>

#include "program_process.hpp"
#include "test_support/accounts.hpp"
#include "test_support/program_copy.hpp"

namespace velmora_test {

// Every entry below `top`, by its path from there.
inline std::set<fs::path> paths_below(const fs::path& top) {
    std::set<fs::path> entries;
    for (const auto& entry : fs::recursive_directory_iterator(top)) entries.insert(fs::relative(entry.path(), top));
    return entries;
}

// What a member's shell would give a command beyond their user and groups.
struct Launch {
    std::string umask = {};  // as `umask` takes it; the one inherited when empty
    fs::path from = {};      // the folder it starts in; the one inherited when empty
};

// What runs a command as `member`, in their own group and `team`.
inline std::vector<std::string> launcher_of(const test_support::Account& member, gid_t team,
                                            const Launch& launch = {}) {
    std::vector<std::string> line;
    if (!launch.from.empty()) line = {"env", "-C", launch.from.string()};
    line.insert(line.end(), {"setpriv", fmt::format("--reuid={}", member.uid),
                             fmt::format("--regid={}", member.own_group),
                             fmt::format("--groups={},{}", member.own_group, team)});
    if (!launch.umask.empty()) line.insert(line.end(), {"sh", "-c", "umask " + launch.umask + " && exec \"$@\"", "sh"});
    return line;
}

// A test whose team is alice, bob and, where the fixture asks, a third. A
// fixture that skips for reasons of its own does so before this SetUp, so
// that no accounts are made for a test that does not run.
class TeamMembersTest : public ProgramTest {
protected:
    explicit TeamMembersTest(bool third = false) : third_(third) {}

    void SetUp() override {
        if (auto why = test_support::why_no_team_accounts()) GTEST_SKIP() << *why;
        if (auto why = copy_.why_unreachable()) GTEST_SKIP() << *why;
        team_.emplace(third_);
    }

    const test_support::Account& alice() const { return team_->first(); }
    const test_support::Account& bob() const { return team_->second(); }

    std::vector<std::string> as(const test_support::Account& member, const Launch& launch = {}) const {
        return launcher_of(member, team_->team(), launch);
    }

    // Starts client generation as `member`, with a home of their own, as
    // the test's is not theirs to write; its output lands in `output` (a
    // name in the test's folder, or a path).
    Process start_as(const test_support::Account& member, const fs::path& output, std::vector<std::string> args,
                     const Launch& launch = {}, std::vector<std::string> env = {}) const {
        const fs::path home = path("home-" + member.name);
        fs::create_directories(home);
        EXPECT_EQ(::chown(home.c_str(), member.uid, member.own_group), 0);
        fs::create_directories(dir_ / output);
        args.insert(args.begin(), "--client-gen");
        env.push_back("HOME=" + home.string());
        return Process(dir_ / output, std::move(args), std::move(env), std::nullopt, as(member, launch), copy_.path());
    }

    // Whether the shell `script` succeeds as `member`, under the usual umask
    // 022 whatever the tests were started with.
    bool shell_as(const test_support::Account& member, const std::string& script) const {
        std::string command;
        for (const std::string& part : as(member, {.umask = "022"})) command += kimbly::shell_quoted(part) + " ";
        command += "sh -c " + kimbly::shell_quoted(script) + " >/dev/null 2>&1";
        return std::system(command.c_str()) == 0;
    }

    // Makes `where` (a name in the test's folder, or a path) a folder of
    // `owner`'s and `group`'s, set to `mode`.
    fs::path folder(const fs::path& where, uid_t owner, gid_t group, mode_t mode) const {
        const fs::path made = dir_ / where;
        fs::create_directories(made);
        EXPECT_EQ(::chown(made.c_str(), owner, group), 0);
        EXPECT_EQ(::chmod(made.c_str(), mode), 0);
        return made;
    }

    test_support::ProgramCopy copy_{EXE};
    std::optional<test_support::TeamAccounts> team_;

private:
    bool third_;
};

}  // namespace velmora_test

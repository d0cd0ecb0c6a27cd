// A run that empties a folder and a run on a folder inside it take turns,
// whichever began first: alice regenerates her team's folder X while bob,
// her teammate, plays the test game with the package in X/Python. Each is
// held still at its busiest moment until the other says whom it waits for;
// both then say "Success", and X ends holding whole packages only.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "client_gen/team_members.hpp"
#include "client_run.hpp"
#include "program_process.hpp"
#include "test_support/folder_changes.hpp"
#include "test_support/process_hold.hpp"
#include "test_support/waits.hpp"

namespace {

using namespace velmora_test;
using test_support::Account;

class NestedRuns : public TeamMembersTest {
protected:
    void SetUp() override {
        if (const auto taken = client_run::test_game_port_taken()) GTEST_SKIP() << *taken;
        TeamMembersTest::SetUp();
    }

    // Starts the program as `member`, with the team's usual umask, from a
    // folder of its own, `name`, where its output lands.
    Process start_as(const Account& member, const std::string& name, std::vector<std::string> args) const {
        return TeamMembersTest::start_as(member, name, std::move(args), {.umask = "002"},
                                         {"PYTHONDONTWRITEBYTECODE=1"});
    }
    std::string err_of(const std::string& name) const { return read_file(path(name) / "stderr.txt"); }
    bool says(const std::string& name, const std::string& words) const {
        return err_of(name).find(words) != std::string::npos;
    }

    // X, the team's folder of alice's, holding `junk` files to empty.
    fs::path team_folder(const std::string& name, int junk) const {
        const fs::path folder = path(name);
        for (int i = 0; i < junk; ++i) {
            const fs::path sub = folder / fmt::format("junk{}", i / 100);
            if (i % 100 == 0) fs::create_directories(sub);
            write_file(sub / std::to_string(i), "x");
        }
        fs::create_directories(folder);
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            EXPECT_EQ(::lchown(entry.path().c_str(), team_->first().uid, team_->team()), 0);
            if (entry.is_directory()) fs::permissions(entry.path(), fs::perms(02775));
        }
        EXPECT_EQ(::chown(folder.c_str(), team_->first().uid, team_->team()), 0);
        fs::permissions(folder, fs::perms(02775));
        return folder;
    }
};

TEST_F(NestedRuns, AnEmptyingOfXAndATestGameInXPythonTakeTurns) {
    const Account& alice = team_->first();
    const Account& bob = team_->second();
    // The whole packages, each made alone.
    const fs::path alone = team_folder("alone", 0);
    ASSERT_EQ(start_as(alice, "alone-run", {alone.string(), "--client-gen-language", "Python", "Ruby"}).wait().status,
              0)
        << err_of("alone-run");
    const auto python = paths_below(alone / "Python");
    const auto ruby = paths_below(alone / "Ruby");
    const std::vector<std::string> both{"--client-gen-language", "Python", "Ruby"};
    const std::vector<std::string> bobs{"--client-gen-language", "Python", "--client-gen-test-mode", "run"};

    for (const bool bob_first : {true, false}) {
        SCOPED_TRACE(bob_first ? "bob's test game first" : "alice's emptying first");
        const std::string tag = bob_first ? "b" : "a";
        const fs::path x = team_folder("x" + tag, bob_first ? 200 : 10000);
        std::vector<std::string> alices{x.string()};
        alices.insert(alices.end(), both.begin(), both.end());
        std::vector<std::string> bob_args{(x / "Python").string()};
        bob_args.insert(bob_args.end(), bobs.begin(), bobs.end());
        const std::string first_name = "first" + tag;
        const std::string second_name = "second" + tag;
        const test_support::FolderChanges emptied(x);
        Process first = bob_first ? start_as(bob, first_name, bob_args) : start_as(alice, first_name, alices);
        test_support::ProcessHold hold(first.pid());
        // Held still in the test game, or half-way through the emptying (the
        // moment the first folder of junk goes), however quick the machine.
        if (bob_first) {
            ASSERT_TRUE(test_support::FolderChanges(path(first_name)).wait_until([&] {
                return says(first_name, "Running...");
            })) << err_of(first_name);
        } else {
            ASSERT_TRUE(emptied.wait_for_a_removal()) << err_of(first_name);
        }
        ASSERT_TRUE(hold.hold()) << "it ended before it could be held: " << err_of(first_name);
        Process second = bob_first ? start_as(alice, second_name, alices) : start_as(bob, second_name, bob_args);
        EXPECT_TRUE(test_support::poll_until(
            [&] { return says(second_name, fmt::format("Waiting for process {}, run by ", first.pid())); }))
            << err_of(second_name);
        hold.let_go();
        const Outcome first_outcome = first.wait();
        const Outcome second_outcome = second.wait();
        for (const Outcome* outcome : {&first_outcome, &second_outcome}) EXPECT_TRUE(succeeded(*outcome));
        EXPECT_EQ(paths_below(x / "Python"), python);
        EXPECT_EQ(paths_below(x / "Ruby"), ruby);
        std::set<fs::path> top;
        for (const auto& entry : fs::directory_iterator(x)) top.insert(entry.path().filename());
        EXPECT_EQ(top, (std::set<fs::path>{"Python", "Ruby"}));
    }
}

}  // namespace

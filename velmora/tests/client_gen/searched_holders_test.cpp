// A target whose holding folder users may search but not list, as on a lab
// machine: alice's own folder in root's 0711 /scratch, her team's package in
// bob's 0711 home, a new package in a 1733 drop box, and "." from inside her
// folder there. Every mode runs there as in a 0755 folder; a folder on the
// way that she may not search at all stops the run, naming that folder.
// The team's members, made as users for the test, run the program as a
// user does: from a copy every user may run.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "program_process.hpp"
#include "test_support/accounts.hpp"
#include "test_support/program_copy.hpp"

namespace {

using namespace velmora_test;
using test_support::Account;

struct Mode {
    const char* test_mode;
    bool clean;
};

constexpr Mode MODES[] = {{"gen", true}, {"gen", false}, {"build", true}, {"build", false}};

std::string name_of(const Mode& mode) {
    return fmt::format("{}, {}", mode.test_mode, mode.clean ? "emptied" : "its files kept");
}

// The advised run's target, as a refusal words it: the folder by its own
// name; empty when that is not offered.
fs::path own_name_offered(const std::string& refusal) {
    const std::string advice = "name it by its own name, \"";
    const auto start = refusal.find(advice);
    if (start == std::string::npos) return {};
    const auto from = start + advice.size();
    return refusal.substr(from, refusal.find('"', from) - from);
}

class SearchedHolders : public ProgramTest {
protected:
    void SetUp() override {
        if (auto why = test_support::why_no_team_accounts()) GTEST_SKIP() << *why;
        if (auto why = copy_.why_unreachable()) GTEST_SKIP() << *why;
        team_.emplace();
    }

    const Account& alice() const { return team_->first(); }
    const Account& bob() const { return team_->second(); }

    // Makes `path` a folder of `owner`'s and `group`'s, set to `mode`.
    static void folder(const fs::path& path, uid_t owner, gid_t group, mode_t mode) {
        fs::create_directories(path);
        ASSERT_EQ(::chown(path.c_str(), owner, group), 0);
        ASSERT_EQ(::chmod(path.c_str(), mode), 0);
    }

    // Puts "notes.txt", not a file generation makes, into `target`, as
    // `owner` left it there.
    static void notes(const fs::path& target, uid_t owner, gid_t group) {
        write_file(target / "notes.txt", "mine");
        ASSERT_EQ(::chown((target / "notes.txt").c_str(), owner, group), 0);
        ASSERT_EQ(::chmod((target / "notes.txt").c_str(), 0664), 0);
    }

    // Alice generates the Python package into `target` from `from`, in
    // `mode`, in her own group and the team's. What the program writes to
    // its streams lands beside, never in the folder it starts from.
    Outcome generate(const fs::path& from, const fs::path& target, const Mode& mode) const {
        std::vector<std::string> args{"--client-gen",        target.string(), "--client-gen-language", "Python",
                                      "--client-gen-test-mode", mode.test_mode};
        if (!mode.clean) args.emplace_back("--client-gen-preserve-files");
        const fs::path home = dir_ / "home-alice";
        fs::create_directories(home);
        EXPECT_EQ(::chown(home.c_str(), alice().uid, alice().own_group), 0);
        const std::vector<std::string> as{"env",
                                          "-C",
                                          from.string(),
                                          "setpriv",
                                          fmt::format("--reuid={}", alice().uid),
                                          fmt::format("--regid={}", alice().own_group),
                                          fmt::format("--groups={},{}", alice().own_group, team_->team())};
        const fs::path output = dir_ / "output";
        fs::create_directories(output);
        return Process(output, std::move(args), {"HOME=" + home.string()}, std::nullopt, as, copy_.path()).wait();
    }

    // A run that passes, leaving the package, and "notes.txt" where the
    // files are kept.
    static void expect_passed(const Outcome& outcome, const fs::path& target, const Mode& mode, bool had_notes) {
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        EXPECT_TRUE(contains(outcome.err, "Success")) << outcome.err;
        EXPECT_TRUE(fs::exists(target / "main.py"));
        EXPECT_EQ(fs::exists(target / "notes.txt"), had_notes && !mode.clean);
    }

    test_support::ProgramCopy copy_{EXE};
    std::optional<test_support::TeamAccounts> team_;
};

// Each set-up made again for each mode: a run in one must not lean on
// what a run in another left.
TEST_F(SearchedHolders, EveryModeRunsAsInAnOpenFolder) {
    const gid_t team = team_->team();
    struct Case {
        std::string name;
        // Makes the folders; the target, which may not be there yet.
        std::function<fs::path(const fs::path& top)> set_up;
        bool had_notes = true;
    };
    const Case cases[] = {
        {"alice's own folder in root's 0711 folder",
         [&](const fs::path& top) {
             folder(top, 0, 0, 0711);
             folder(top / "alice", alice().uid, alice().own_group, 0755);
             notes(top / "alice", alice().uid, alice().own_group);
             return top / "alice";
         }},
        {"the team's package in bob's 0711 home, regenerated by alice",
         [&](const fs::path& top) {
             folder(top, bob().uid, bob().own_group, 0711);
             folder(top / "team-pkg", bob().uid, team, 02775);
             notes(top / "team-pkg", bob().uid, team);
             return top / "team-pkg";
         }},
        {"a new package in root's 1733 drop box",
         [&](const fs::path& top) {
             folder(top, 0, 0, 01733);
             return top / "pkg";
         },
         false},
    };
    for (const auto& c : cases) {
        for (const Mode& mode : MODES) {
            SCOPED_TRACE(c.name + ", " + name_of(mode));
            const fs::path top = path("holder");
            const fs::path target = c.set_up(top);
            expect_passed(generate(dir_, target, mode), target, mode, c.had_notes);
            fs::remove_all(top);
        }
    }
}

// "." from inside her folder in root's 0711 folder: kept, it is generated
// into; emptied, it is refused by design, and the run offered instead,
// weighed through the same folders, passes. So does the run by its own
// name that "alice/." from the 0711 folder is offered.
TEST_F(SearchedHolders, DotFromInsideRunsAndTheRunsItIsOfferedPass) {
    const fs::path scratch = path("scratch");
    const fs::path own = scratch / "alice";
    folder(scratch, 0, 0, 0711);
    folder(own, alice().uid, alice().own_group, 0755);
    for (const Mode& mode : MODES) {
        SCOPED_TRACE(name_of(mode));
        const Outcome outcome = generate(own, ".", mode);
        if (!mode.clean) {
            expect_passed(outcome, own, mode, false);
            continue;
        }
        EXPECT_EQ(outcome.status, 1) << outcome.err;
        const std::string offered = "keep its files with --client-gen-preserve-files";
        EXPECT_TRUE(contains(outcome.err, "Error: Refusing to empty \".\": it holds the current directory; "))
            << outcome.err;
        EXPECT_TRUE(contains(outcome.err, offered)) << outcome.err;
        expect_passed(generate(own, ".", {mode.test_mode, false}), own, mode, false);
        // From the folder holding it, "." names it too.
        const Outcome dotted = generate(scratch, "alice/.", mode);
        EXPECT_EQ(dotted.status, 1) << dotted.err;
        const fs::path by_name = own_name_offered(dotted.err);
        EXPECT_EQ(by_name, fs::canonical(own)) << dotted.err;
        if (by_name.empty()) continue;
        expect_passed(generate(scratch, by_name, mode), own, mode, false);
    }
}

// "closed", root's 0700 folder, lets alice neither list nor search it: the
// run stops before anything is made, named by that folder, whether the
// target is named by a path through it or as "." from inside it.
TEST_F(SearchedHolders, AFolderOnTheWayTheUserMayNotSearchIsNamed) {
    const fs::path closed = path("closed");
    const fs::path own = closed / "alice";
    folder(closed, 0, 0, 0700);
    folder(own, alice().uid, alice().own_group, 0755);
    notes(own, alice().uid, alice().own_group);
    const std::string denied = "\": Permission denied (os error 13)";
    struct Case {
        const char* name;
        fs::path from;
        fs::path target;
        std::string error;
    };
    const Case cases[] = {
        {"her folder in it", dir_, own, "Cannot look at \"" + own.string() + "\": open \"" + closed.string() + denied},
        {"a new folder further down", dir_, own / "new" / "pkg",
         "Cannot look at \"" + (own / "new" / "pkg").string() + "\": open \"" + closed.string() + denied},
        {"\".\" from inside her folder", own, ".",
         "Cannot look at \".\": open \"" + fs::canonical(closed).string() + denied},
    };
    for (const auto& c : cases) {
        for (const Mode& mode : MODES) {
            SCOPED_TRACE(std::string(c.name) + ", " + name_of(mode));
            const Outcome outcome = generate(c.from, c.target, mode);
            EXPECT_EQ(outcome.status, 1) << outcome.err;
            EXPECT_TRUE(contains(outcome.err, "Error: " + c.error)) << outcome.err;
            EXPECT_EQ(read_file(own / "notes.txt"), "mine");
            EXPECT_FALSE(fs::exists(own / "main.py"));
            EXPECT_FALSE(fs::exists(own / "new"));
        }
    }
}

}  // namespace

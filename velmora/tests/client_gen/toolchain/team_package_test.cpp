// A package folder a team shares (a set-group-id folder its group may
// write, files made with umask 002): a teammate's files in it are the
// team's, and the owner builds and runs it as their own; a stranger's file,
// or a folder everyone may write, stops it before anything is written.
// Root plays the owner, in the team's group as a member is, nobody the
// teammate (its own group is the team's), and daemon the stranger. The
// program runs from a copy every user may run: the build may lie where the
// team's members cannot go, such as a clone in root's home folder.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <kimbly/shell_quote.hpp>

#include "client_gen/team_members.hpp"
#include "client_gen/test_files.hpp"
#include "client_run.hpp"
#include "program_process.hpp"
#include "test_support/accounts.hpp"
#include "test_support/acls.hpp"
#include "test_support/folders.hpp"
#include "test_support/output_files.hpp"
#include "test_support/private_disk.hpp"
#include "test_support/program_copy.hpp"
#include "test_support/scratch_folder.hpp"

namespace {

namespace fs = std::filesystem;

using test_files::read_file;

constexpr uid_t STRANGER = 1;  // daemon, who belongs to no group of the team's

// The program with umask 002, as a team member runs it; its whole output.
struct TeamRun {
    bool succeeded;
    std::string output;
};

// `prefix` goes before the program's command: setpriv and env, for a team
// member. It runs `program` in the folder that holds `log`.
TeamRun run_with_umask(const fs::path& program, const std::string& umask, const fs::path& log,
                       std::vector<std::string> args, std::vector<std::string> prefix = {}) {
    args.insert(args.begin(), {"sh", "-c", "umask " + umask + " && exec \"$@\"", "sh", program.string(), "--client-gen"});
    prefix.insert(prefix.end(), args.begin(), args.end());
    const tarnwick::client_gen::Command command{prefix.front(), {prefix.begin() + 1, prefix.end()},
                                                test_support::open_folder(log.parent_path())};
    tarnwick::client_gen::Child child(test_support::output_in_files(command, log, log));
    const bool succeeded = child.wait().success();
    return {succeeded, read_file(log)};
}

// What runs the program as root in the group nogroup, nobody's own: a
// folder that gives that group write is then the team's.
std::vector<std::string> root_in_nogroup() {
    return {"setpriv", "--groups=0," + std::to_string(test_support::NOBODY)};
}

TeamRun run_with_team_umask(const fs::path& program, const fs::path& log, std::vector<std::string> args) {
    return run_with_umask(program, "002", log, std::move(args), root_in_nogroup());
}

// Runs the shell `script` as nobody with umask 002.
bool as_teammate(const std::string& script) {
    namespace platform = kimbly::platform;
    const tarnwick::client_gen::Command command{
        "setpriv", {"--reuid=65534", "--regid=65534", "--clear-groups", "sh", "-c", "umask 002 && " + script}};
    return tarnwick::client_gen::Child(command, {.output = platform::stdio::Null{}, .error = platform::stdio::Null{}})
        .wait()
        .success();
}

TEST(TeamPackage, ATeammatesFilesPassAndAStrangersStopTheRun) {
    if (auto why = test_support::why_not_root()) GTEST_SKIP() << *why;
    if (const auto taken = client_run::test_game_port_taken()) GTEST_SKIP() << *taken;
    test_support::ScratchFolder scratch("velmora_team_");
    ASSERT_EQ(::chmod(scratch.path().c_str(), 0755), 0);
    const test_support::ProgramCopy copy(VELMORA_EXE);
    const fs::path team = scratch / "team";
    fs::create_directory(team);
    ASSERT_EQ(::chown(team.c_str(), 0, test_support::NOBODY), 0);
    ASSERT_EQ(::chmod(team.c_str(), 02775), 0);
    const fs::path clients = team / "clients";
    const fs::path log = scratch / "log.txt";
    const std::vector<std::string> python{"--client-gen-language", "Python", "--client-gen-test-mode", "run"};

    auto generated = run_with_team_umask(copy.path(), log, {clients.string(), "--client-gen-language", "Python"});
    ASSERT_TRUE(generated.succeeded) << generated.output;
    // The teammate runs the package too, and leaves what a run leaves.
    ASSERT_TRUE(as_teammate("mkdir '" + (clients / "__pycache__").string() + "' && echo x > '" +
                            (clients / "__pycache__" / "model.cpython-311.pyc").string() + "' && echo log > '" +
                            (clients / "build.log").string() + "'"));
    struct stat pycache {};
    ASSERT_EQ(::stat((clients / "__pycache__").c_str(), &pycache), 0);
    ASSERT_EQ(pycache.st_uid, test_support::NOBODY);

    std::vector<std::string> kept{clients.string(), "--client-gen-preserve-files"};
    kept.insert(kept.end(), python.begin(), python.end());
    const TeamRun preserved = run_with_team_umask(copy.path(), log, kept);
    EXPECT_TRUE(preserved.succeeded) << preserved.output;
    EXPECT_NE(preserved.output.find("Success"), std::string::npos) << preserved.output;
    EXPECT_EQ(read_file(clients / "build.log"), "log\n");

    ASSERT_TRUE(as_teammate("echo log > '" + (clients / "build.log").string() + "'"));
    std::vector<std::string> again{clients.string()};
    again.insert(again.end(), python.begin(), python.end());
    const TeamRun cleaned = run_with_team_umask(copy.path(), log, again);
    EXPECT_TRUE(cleaned.succeeded) << cleaned.output;
    EXPECT_NE(cleaned.output.find("Success"), std::string::npos) << cleaned.output;
    EXPECT_FALSE(fs::exists(clients / "build.log"));

    // A package folder the teammate made is the team's too.
    ASSERT_TRUE(as_teammate("mkdir '" + (team / "theirs").string() + "'"));
    std::vector<std::string> theirs{(team / "theirs").string(), "--client-gen-preserve-files"};
    theirs.insert(theirs.end(), python.begin(), python.end());
    const TeamRun teammates = run_with_team_umask(copy.path(), log, theirs);
    EXPECT_TRUE(teammates.succeeded) << teammates.output;
    EXPECT_NE(teammates.output.find("Success"), std::string::npos) << teammates.output;

    // A stranger's file is no teammate's.
    std::ofstream(clients / "notes.txt") << "theirs";
    ASSERT_EQ(::chown((clients / "notes.txt").c_str(), STRANGER, STRANGER), 0);
    const TeamRun stranger = run_with_team_umask(copy.path(), log, kept);
    EXPECT_FALSE(stranger.succeeded);
    EXPECT_NE(stranger.output.find("Error: Refusing to build \"" + clients.string() + "\": \"" +
                                   (clients / "notes.txt").string() + "\" is owned by daemon (uid 1); remove it"),
              std::string::npos)
        << stranger.output;
    EXPECT_EQ(stranger.output.find("Generating"), std::string::npos) << stranger.output;

    // Nor is everyone a teammate: a package in a folder anyone may write
    // is refused before the old one is removed.
    const fs::path open = scratch / "open";
    fs::create_directories(open / "clients");
    std::ofstream(open / "clients" / "kept.txt") << "mine";
    ASSERT_EQ(::chmod(open.c_str(), 0777), 0);
    std::vector<std::string> in_open{(open / "clients").string()};
    in_open.insert(in_open.end(), python.begin(), python.end());
    const TeamRun everyone = run_with_team_umask(copy.path(), log, in_open);
    EXPECT_FALSE(everyone.succeeded);
    EXPECT_NE(everyone.output.find("Error: Refusing to build \"" + (open / "clients").string() + "\": \"" +
                                   open.string() + "\", owned by root (uid 0), is writable by everyone; run `chmod o-w '" +
                                   open.string() + "'`"),
              std::string::npos)
        << everyone.output;
    EXPECT_EQ(read_file(open / "clients" / "kept.txt"), "mine");
}

// One generation and run, a turn in a set-up's target, over what the one before
// it left there.
struct Turn {
    std::string language;
    int member = 0;     // the team member, 1 or 2, who runs it; root when 0
    bool kept = false;  // over the package there, its files kept
};

// Where a user or a team keeps packages, and the turns taken there.
struct SetUp {
    std::string name;
    std::function<fs::path()> place;  // makes what it needs, and names the target
    std::vector<Turn> turns;
    std::string umask = "022";
    bool root_in_nogroup = false;  // root takes its turns in the group nogroup
};

// A machine's folders as a user and a team keep them, in a scratch folder
// every user may enter, with the team's two members where they can be made
// and the program copy that every user may run.
class TeamMachine {
public:
    TeamMachine() {
        EXPECT_EQ(::chmod(scratch_.path().c_str(), 0755), 0);
        no_team_ = test_support::why_no_team_accounts();
        if (!no_team_) no_team_ = test_support::why_no_acls(scratch_.path());
        if (!no_team_) no_team_ = copy_.why_unreachable();
        if (!no_team_) team_.emplace();
    }

    const fs::path& scratch() const { return scratch_.path(); }
    // Why the team's set-ups cannot run here; none when they can.
    const std::optional<std::string>& no_team() const { return no_team_; }

    // A folder of the first member's own, as her home or ~/contest is.
    fs::path hers(const char* name) const {
        const fs::path folder = scratch() / name;
        fs::create_directory(folder);
        EXPECT_EQ(::chown(folder.c_str(), team_->first().uid, team_->first().own_group), 0);
        EXPECT_EQ(::chmod(folder.c_str(), 0755), 0);
        return folder;
    }
    // A folder the first member made for the team and shared by its group,
    // or by an ACL, and the target `bots` in it.
    fs::path shared_by_group(const char* name) const {
        const fs::path folder = hers(name);
        EXPECT_EQ(::chown(folder.c_str(), team_->first().uid, team_->team()), 0);
        EXPECT_EQ(::chmod(folder.c_str(), 02775), 0);
        return folder / "bots";
    }
    fs::path shared_by_acl(const char* name) const {
        const fs::path folder = hers(name);
        const std::string group = team_->team_name();
        const std::string command = "setfacl -m g:" + group + ":rwx,d:g:" + group + ":rwx '" + folder.string() + "'";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return folder / "bots";
    }

    // Makes each set-up's place and makes its runs there in turn, those of
    // the team's members where they can be made.
    void run(const std::vector<SetUp>& set_ups) const {
        for (const auto& set_up : set_ups) {
            const bool by_members = std::any_of(set_up.turns.begin(), set_up.turns.end(), [](const Turn& run) {
                return run.member != 0;
            });
            if (by_members && !team_) continue;
            const fs::path target = set_up.place();
            // Whose it is: whoever made it, before the turns or in the
            // first; emptied or kept, it stays theirs.
            std::optional<uid_t> owner;
            if (struct stat there {}; ::stat(target.c_str(), &there) == 0) owner = there.st_uid;
            for (const Turn& run : set_up.turns) {
                SCOPED_TRACE(set_up.name + " in " + run.language +
                             (run.member != 0 ? " by member " + std::to_string(run.member) : "") +
                             (run.kept ? ", files kept" : ""));
                const uid_t runner = run.member == 0 ? 0 : member(run.member).uid;
                std::vector<std::string> args{target.string(), "--client-gen-language", run.language,
                                              "--client-gen-test-mode", "run"};
                if (run.kept) args.push_back("--client-gen-preserve-files");
                const std::vector<std::string> as =
                    run.member == 0 && set_up.root_in_nogroup ? root_in_nogroup() : as_member(run.member);
                const TeamRun generated = run_with_umask(copy_.path(), set_up.umask, scratch() / "log.txt", args, as);
                EXPECT_TRUE(generated.succeeded) << generated.output;
                EXPECT_NE(generated.output.find("Success"), std::string::npos) << generated.output;
                if (!owner) owner = runner;
                struct stat made {};
                EXPECT_EQ(::stat(target.c_str(), &made), 0);
                EXPECT_EQ(made.st_uid, *owner);
            }
            if (target.parent_path() == "/tmp" || target.parent_path() == "/var/tmp") fs::remove_all(target);
        }
    }

private:
    const test_support::Account& member(int number) const {
        return number == 1 ? team_->first() : team_->second();
    }

    // What runs the program as the team's member `number`, with a home of
    // its own for the tool chains' caches; nothing for root (0).
    std::vector<std::string> as_member(int number) const {
        if (number == 0) return {};
        const test_support::Account& account = member(number);
        const fs::path home = scratch() / ("home-" + account.name);
        fs::create_directories(home);
        EXPECT_EQ(::chown(home.c_str(), account.uid, account.own_group), 0);
        return {"setpriv",
                "--reuid=" + std::to_string(account.uid),
                "--regid=" + std::to_string(account.own_group),
                "--groups=" + std::to_string(account.own_group) + "," + std::to_string(team_->team()),
                "env",
                "HOME=" + home.string()};
    }

    test_support::ScratchFolder scratch_{"velmora_everyday_", test_support::Leftover::KeptOnFailure};
    test_support::ProgramCopy copy_{VELMORA_EXE};
    std::optional<test_support::TeamAccounts> team_;
    std::optional<std::string> no_team_;
};

// Where a user or a team keeps packages every day, each generated and run:
// every language at least once, C++ (the costly one) where a team's umask
// or its ACL leaves the most for the judgement to see. A team without an
// administrator shares a folder one member made, by its group or by an
// ACL: the members take turns in one package folder, each removing and
// making again what the other made.
TEST(TeamPackage, EverydayFoldersPass) {
    if (auto why = test_support::why_not_root()) GTEST_SKIP() << *why;
    if (const auto taken = client_run::test_game_port_taken()) GTEST_SKIP() << *taken;
    const TeamMachine machine;
    const fs::path home = machine.scratch() / "home";
    const std::string own_name = "velmora-everyday-" + std::to_string(::getpid());
    // Made by hand first, as the second run would find it made.
    const auto made = [](const fs::path& target) {
        fs::create_directory(target);
        return target;
    };
    const auto home_of_mode = [&](mode_t mode) {
        fs::create_directories(home);
        EXPECT_EQ(::chmod(home.c_str(), mode), 0);
        return home / "bots";
    };
    // Each member in turn, so that each makes again what the other made.
    const std::vector<Turn> members_take_turns{{"Python", 1}, {"Go", 2}, {"Cpp", 1}};
    machine.run({
        {"~/bots, the home folder 0755", [&] { return home_of_mode(0755); }, {{"Go"}}},
        {"~/bots, the home folder 0700", [&] { return home_of_mode(0700); }, {{"Python"}}},
        {"/tmp/x", [&] { return made(fs::path("/tmp") / own_name); }, {{"Go"}}},
        {"/var/tmp/x", [&] { return made(fs::path("/var/tmp") / own_name); }, {{"Python"}}},
        {"through a link in the home folder to a folder of the user's",
         [&] {
             fs::create_directories(machine.scratch() / "projects");
             home_of_mode(0755);
             fs::create_directory_symlink(machine.scratch() / "projects", home / "projects");
             return home / "projects" / "bots";
         },
         {{"Python"}}},
        {"a root:team 2775 folder, root in the team, umask 002",
         [&] {
             const fs::path team = machine.scratch() / "team";
             fs::create_directories(team);
             EXPECT_EQ(::chown(team.c_str(), 0, test_support::NOBODY), 0);
             EXPECT_EQ(::chmod(team.c_str(), 02775), 0);
             return team / "bots";
         },
         {{"Cpp"}, {"Go"}},
         "002",
         true},
        {"a member's 2775 team folder, umask 002", [&] { return machine.shared_by_group("members"); },
         members_take_turns, "002"},
        {"a member's folder an ACL shares", [&] { return machine.shared_by_acl("acl"); }, members_take_turns},
    });
    if (machine.no_team()) GTEST_SKIP() << "the team members' folders: " << *machine.no_team();
}

// A team folder that a member keeps in a folder of her own (her home, her
// ~/contest) serves both members as it serves her: her folders above it
// give her nothing more than the team folder does. Each builds over the
// package the other made, its files kept, and makes it again.
TEST(TeamPackage, AMembersTeamFolderInHerOwnFolderServesBothMembers) {
    if (auto why = test_support::why_no_team_accounts()) GTEST_SKIP() << *why;
    if (const auto taken = client_run::test_game_port_taken()) GTEST_SKIP() << *taken;
    const TeamMachine machine;
    if (machine.no_team()) GTEST_SKIP() << *machine.no_team();
    const std::vector<Turn> members_share_packages{{"Python", 1}, {"Python", 2, true}, {"Go", 2}, {"Go", 1, true}};
    // C++, the costly one, where the team's umask leaves the most to judge.
    std::vector<Turn> with_cpp = members_share_packages;
    with_cpp.insert(with_cpp.end(), {{"Cpp", 1}, {"Cpp", 2, true}});
    machine.run({
        {"a member's 2775 team folder in her 0755 home, umask 002",
         [&] {
             machine.hers("her_home");
             return machine.shared_by_group("her_home/team");
         },
         with_cpp, "002"},
        {"a folder an ACL shares in a member's ~/contest",
         [&] {
             machine.hers("her_acl_home");
             machine.hers("her_acl_home/contest");
             return machine.shared_by_acl("her_acl_home/contest/team");
         },
         members_share_packages},
    });
}

// What the tools of a test mode make in the package, run by bob, a member
// of alice's team, under the usual umask 022: the build's and the
// interpreter's files. In alice's 2775 team folder they are as the team's
// own umask 002 leaves them (a tool that sets a file's mode itself, as
// CMake does with what it configures from its templates, keeps its own),
// so alice edits and removes them and makes her package again in a clean
// run; in bob's own 0755 folder they are as 022 leaves them.
class TeamToolOutput : public velmora_test::TeamMembersTest {
protected:
    void SetUp() override {
        if (const auto taken = client_run::test_game_port_taken()) GTEST_SKIP() << *taken;
        TeamMembersTest::SetUp();
    }

    // Runs client generation as `member` under `umask` into `package`, its
    // output kept under `name`: whether it says "Success".
    testing::AssertionResult generate(const test_support::Account& member, const std::string& umask,
                                      const std::string& name, const fs::path& package, const std::string& language,
                                      const std::vector<std::string>& more = {}) const {
        std::vector<std::string> args{package.string(), "--client-gen-language", language};
        args.insert(args.end(), more.begin(), more.end());
        // Python writes its caches, whatever the tests were started with.
        const velmora_test::Outcome outcome =
            start_as(member, name, args, {.umask = umask}, {"PYTHONDONTWRITEBYTECODE="}).wait();
        if (outcome.status == 0 && outcome.err.find("Success") != std::string::npos) {
            return testing::AssertionSuccess();
        }
        return testing::AssertionFailure() << "exit status " << outcome.status << "\n" << outcome.err;
    }

    // The package `owner` generates in `holder`, and what bob's run of
    // `bobs_args` under `umask` makes there beyond it, each entry by its
    // path in the package with its status.
    struct Made {
        fs::path package;
        std::set<fs::path> generated = {};
        std::map<fs::path, struct stat> by_tools = {};
    };
    Made made_by_bobs_tools(const test_support::Account& owner, const fs::path& holder, const std::string& language,
                            const std::vector<std::string>& bobs_args, const std::string& umask) const {
        Made made{.package = holder / "pkg"};
        const std::string tag = holder.filename().string();
        EXPECT_TRUE(generate(owner, "022", "made-" + tag, made.package, language));
        made.generated = velmora_test::paths_below(made.package);
        EXPECT_TRUE(generate(bob(), umask, "tested-" + tag, made.package, language, bobs_args));
        for (const fs::path& entry : velmora_test::paths_below(made.package)) {
            if (made.generated.contains(entry)) continue;
            struct stat status {};
            EXPECT_EQ(::lstat((made.package / entry).c_str(), &status), 0) << entry;
            made.by_tools.emplace(entry, status);
        }
        return made;
    }
};

TEST_F(TeamToolOutput, IsTheTeamsInATeamFolderAndTheUmasksElsewhere) {
    struct Case {
        std::string name;
        std::string language;
        std::vector<std::string> bobs_args;
        bool in_team_folder;  // alice's 2775 team folder, else bob's own 0755 folder
        fs::path tools_own;   // an entry the tools make, by its path in the package
    };
    const std::vector<std::string> build{"--client-gen-test-mode", "build"};
    const std::vector<std::string> run{"--client-gen-test-mode", "run"};
    std::vector<std::string> kept_build = build;
    kept_build.push_back("--client-gen-preserve-files");
    const Case cases[] = {
        {"C++ built over the files kept", "Cpp", kept_build, true, "CMakeFiles"},
        {"C++ built in the folder emptied", "Cpp", build, true, "CMakeCache.txt"},
        {"Python run", "Python", run, true, "__pycache__"},
        {"Python run in bob's own folder", "Python", run, false, "__pycache__"},
    };
    const gid_t team = team_->team();
    // The modes bob's tools leave under the team's own umask, by language.
    std::map<std::string, std::map<fs::path, mode_t>> teams_umask;
    const auto under_teams_umask = [&](const Case& c) -> const std::map<fs::path, mode_t>& {
        std::map<fs::path, mode_t>& modes = teams_umask[c.language];
        if (modes.empty()) {
            const fs::path holder = folder("team-umask-" + c.language, alice().uid, team, 02775);
            const Made made = made_by_bobs_tools(alice(), holder, c.language, c.bobs_args, "002");
            for (const auto& [entry, status] : made.by_tools) modes.emplace(entry, status.st_mode & 07777);
        }
        return modes;
    };
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string tag = std::to_string(++number);
        const fs::path holder = c.in_team_folder ? folder("team" + tag, alice().uid, team, 02775)
                                                 : folder("bobs" + tag, bob().uid, bob().own_group, 0755);
        const Made made =
            made_by_bobs_tools(c.in_team_folder ? alice() : bob(), holder, c.language, c.bobs_args, "022");
        ASSERT_TRUE(made.by_tools.contains(c.tools_own));
        // Each entry the tools made that is not as the folder has it made, with its mode.
        std::vector<std::string> otherwise;
        for (const auto& [entry, status] : made.by_tools) {
            const mode_t mode = status.st_mode & 07777;
            bool as_made = (mode & (S_IWGRP | S_IWOTH)) == 0;
            if (c.in_team_folder) {
                const std::map<fs::path, mode_t>& modes = under_teams_umask(c);
                const auto teams = modes.find(entry);
                // What the tools make in one run and not in another (a temporary file) is left out.
                as_made = status.st_gid == team && (teams == modes.end() || teams->second == mode);
            }
            if (!as_made) otherwise.push_back(fmt::format("{} {:04o}", entry.string(), mode));
        }
        EXPECT_EQ(otherwise, std::vector<std::string>{});
        if (!c.in_team_folder) continue;

        // A file bob's tools made that the team may write, and one in a folder they made.
        const auto is_file = [](const auto& made_entry) { return S_ISREG(made_entry.second.st_mode); };
        const auto edited = std::find_if(made.by_tools.begin(), made.by_tools.end(), [&](const auto& entry) {
            return is_file(entry) && (entry.second.st_mode & S_IWGRP) != 0;
        });
        const auto removed = std::find_if(made.by_tools.begin(), made.by_tools.end(), [&](const auto& entry) {
            return is_file(entry) && made.by_tools.contains(entry.first.parent_path());
        });
        ASSERT_NE(edited, made.by_tools.end());
        ASSERT_NE(removed, made.by_tools.end());
        const auto shown = [&](const fs::path& entry) { return kimbly::shell_quoted((made.package / entry).string()); };
        EXPECT_TRUE(shell_as(alice(), "echo '# hers' >> " + shown(edited->first))) << edited->first;
        EXPECT_TRUE(shell_as(alice(), "rm " + shown(removed->first))) << removed->first;
        EXPECT_TRUE(generate(alice(), "022", "again" + tag, made.package, c.language));
        EXPECT_EQ(velmora_test::paths_below(made.package), made.generated);
    }
}

}  // namespace

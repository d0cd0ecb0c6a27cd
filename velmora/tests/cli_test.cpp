// The program as a process: command line, exit statuses, messages on
// standard error and the files it writes.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <linux/capability.h>
#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <kimbly/platform/processes/child.hpp>
#include <kimbly/thread.hpp>
#include <pakko/json.hpp>
#include <pakko/pakko.hpp>
#include <tarnwick/lib/config_file.hpp>
#include <tarnwick/lib/messages.hpp>
#include <tarnwick/lib/results.hpp>
#include <tarnwick/net/tcp_listener.hpp>
#include <tarnwick/net/tcp_stream.hpp>

#include <test_support/accounts.hpp>
#include <test_support/log_capture.hpp>
#include <test_support/private_disk.hpp>
#include <test_support/program_copy.hpp>
#include <test_support/waits.hpp>

#include "program_process.hpp"
#include "scripted_client.hpp"
#include "velmora/game.hpp"
#include "test_support/folders.hpp"

namespace {

using namespace velmora_test;
using namespace std::chrono_literals;
// Runs the built program as a child process and checks what it leaves behind: exit statuses, text
// on standard output and standard error, and the files it saves or must not touch. Each test
// builds a configuration with the fixture's config and match_config, then starts the executable
// through run or Process and compares status, err and files with the expected values, usually one
// table row per case under SCOPED_TRACE. Cases that drop a capability, change user or make a mount
// run their body through IN_CHILD_WITH_LOG, and later steps in the same test still chown, set
// permissions and read files as the test's own user. Cases that need root are skipped one by one
// when why_not_root gives a reason, and the test is marked skipped only after the other cases have
// run. The helpers above the tests capture output written into a socket, let another user change a
// file while the program waits, and build a match that waits for a TCP player.
class CliTest : public ProgramTest {};

// Runs the program in `dir` with standard output a socket, as under a
// service manager, and returns what it wrote there once it ended well.
std::string printed_into_a_socket(const fs::path& dir, const std::vector<std::string>& args) {
    // One end becomes the program's standard output and the other is read here; both start at -1
    // so that a failed socketpair leaves descriptors that no call below can use.
    int ends[2] = {-1, -1};
    // EXPECT rather than ASSERT, because a fatal assertion cannot return from a function that
    // returns a string; after a failure the calls below fail on -1 and an empty string is
    // returned.
    EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
    // The test's own standard output is kept here and put back once the child has inherited the
    // socket; dup2 does not copy SOCK_CLOEXEC to descriptor 1, so the child keeps that end across
    // exec.
    const int own_output = ::dup(STDOUT_FILENO);
    ::dup2(ends[0], STDOUT_FILENO);
    ::close(ends[0]);
    // Held in an optional so that a failed spawn leaves no child to wait for, while the reading
    // below still runs and ends.
    std::optional<kimbly::platform::Child> program;
    try {
        // The third argument is the opened folder `dir`; the arguments are passed to the
        // executable as given.
        program.emplace(kimbly::platform::Command{EXE.string(), args, test_support::open_folder(dir)});
    } catch (const pakko::IoError& error) {
        // A spawn error becomes a test failure instead of escaping the function; no writer then
        // holds the socket, so recv below returns 0 at once.
        ADD_FAILURE() << error.what();
    }
    // Only the program holds the socket's end now: its end is the end of the data.
    ::dup2(own_output, STDOUT_FILENO);
    ::close(own_output);
    // recv returns 0 once every write end is closed, which happens when the program exits or
    // closes its output, and -1 on error; either ends the loop, which appends only the bytes
    // actually received.
    std::string printed;
    char chunk[8192];
    ssize_t got = 0;
    while ((got = ::recv(ends[1], chunk, sizeof chunk, 0)) > 0) printed.append(chunk, static_cast<std::size_t>(got));
    ::close(ends[1]);
    // The child is waited for only after all its output has been read: waiting first could leave
    // it blocked on a full socket buffer while the test waits for it.
    if (program) {
        const auto status = program->wait();
        // text() describes how the program ended, so the failure shows whether it exited with a
        // status or was killed by a signal.
        EXPECT_TRUE(status.success()) << status.text();
    }
    return printed;
}

// Who changes a save's place while the program runs.
enum class ActingUser {
    // The test's own user, with no identity change before `change` runs.
    User,
    // No supplementary groups, with group and user id both NOBODY.
    Nobody,
    // Nobody, in the team's group.
    TeamMate,
};
// Given as the group of the team folders by chown and as a TeamMate's only supplementary group, so
// that a TeamMate may write wherever that group may.
constexpr gid_t TEAM_GROUP = 4242;

// Runs `change` in a process of its own as `who`, as another user would
// while the program waits or plays; true when it went through.
bool changed_by(ActingUser who, const std::function<void()>& change) {
    // A forked child changes its identity, because setuid cannot be undone in the test process,
    // which must go on as its own user.
    const pid_t child = ::fork();
    if (child == 0) {
        // Stays false if `change` throws (a filesystem error, or the system_error that pipe_at
        // throws), so the child exits with 1; a failed identity change exits with 2, and the
        // parent treats both as false.
        bool done = false;
        try {
            const gid_t groups[] = {TEAM_GROUP};
            // setgroups and setgid must come before setuid: once the user id is NOBODY the process
            // may no longer change its groups. A TeamMate keeps exactly TEAM_GROUP, while Nobody
            // passes a count of 0 and keeps no supplementary group.
            if (who != ActingUser::User && (::setgroups(who == ActingUser::TeamMate ? 1 : 0, groups) != 0 ||
                                     ::setgid(test_support::NOBODY) != 0 || ::setuid(test_support::NOBODY) != 0)) {
                ::_exit(2);
            }
            // Runs with the chosen identity; _exit below skips atexit handlers and the flushing of
            // stdio buffers the child shares with the test.
            change();
            // Set only when `change` returned without throwing.
            done = true;
        } catch (...) {
        }
        ::_exit(done ? 0 : 1);
    }
    // False when fork failed (child is -1), when waitpid fails, or when the child exited non-zero;
    // for example, mkfifo on a name that already exists throws, and the child exits with 1.
    int status = 0;
    // The raw wait status is decoded by ExitStatus, so a child killed by a signal also counts as
    // failure.
    return child > 0 && ::waitpid(child, &status, 0) == child &&
           kimbly::platform::ExitStatus::of_wait_status(status).success();
}

// The match's configuration for a TCP player that waits three seconds at
// most for its program, and a second player that does nothing.
std::string awaited_player(std::uint16_t port) {
    // Doubled braces are literal braces in fmt and {} is the port, so port 40000 gives {"Tcp":
    // {"port": 40000, "accept_timeout": 3}}, {"Empty": null}; the second argument of match_config
    // is the seed, read back as 3 from the results in a later test.
    return match_config(fmt::format(R"({{"Tcp": {{"port": {}, "accept_timeout": 3}}}}, {{"Empty": null}})", port), 3, 3);
}

// Two built-in players in batch mode: the results, the seed and the game log are checked, then the
// log is replayed and written through a socket.
TEST_F(CliTest, BatchMatchOfBuiltInPlayersWritesResultsAndGameLogThatRepeats) {
    // match_config with only the players uses a seed that the results report as 7.
    const auto cfg = config("match.json", match_config(R"("QuickStart", "QuickStart")"));
    auto played = run({"--batch-mode", "--config", cfg, "--save-replay", path("match.log").string(),
                       "--save-results", path("results.json").string()});
    // Later steps read the saved files, so a non-zero status ends the test here.
    ASSERT_EQ(played.status, 0) << played.err;
    const Results results = read_results(path("results.json"));
    // Neither built-in player crashed, and neither has a comment.
    EXPECT_EQ(results.players, (std::vector<tarnwick::PlayerResult>{{false, std::nullopt}, {false, std::nullopt}}));
    EXPECT_EQ(results.seed, std::optional<std::uint64_t>(7));
    // One entry in results for each of the two players.
    ASSERT_EQ(results.results.size(), 2u);
    EXPECT_GT(fs::file_size(path("match.log")), 0u);

    // Played again with the same seed: the same log, byte for byte.
    auto again = run({"--batch-mode", "--config", cfg, "--save-replay", path("again.log").string()});
    // A second fresh match with the same seed must write a byte-identical log; this is what makes
    // the log usable for --repeat.
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(read_file(path("again.log")), read_file(path("match.log")));
    // Standard output a socket has no name to open it by: the log goes
    // through the program's own descriptor.
    const std::string printed = printed_into_a_socket(
        dir_, {"--log-level", "warn", "--batch-mode", "--config", cfg, "--save-replay", "/dev/stdout"});
    // EXPECT_TRUE instead of EXPECT_EQ, so that a mismatch reports the byte count rather than
    // printing two binary logs.
    EXPECT_TRUE(printed == read_file(path("match.log"))) << printed.size() << " bytes printed";

    // --repeat replays the saved log in place of the players' decisions, and its results must
    // equal those of the match that was recorded.
    auto repeated = run({"--batch-mode", "--config", cfg, "--repeat", path("match.log").string(), "--save-results",
                         path("repeated.json").string()});
    // Without a zero status, repeated.json may be missing or stale.
    ASSERT_EQ(repeated.status, 0) << repeated.err;
    const Results replayed = read_results(path("repeated.json"));
    EXPECT_EQ(replayed.results, results.results);
    // A repeated match records no seed, because the log supplies the game.
    EXPECT_EQ(replayed.seed, std::nullopt);
}

// Ordinary command lines: status 0 when the program succeeds, 1 for argument errors, and 101 for
// the stops that later tests show beginning with "panicked at '".
TEST_F(CliTest, CommandLineOutcomes) {
    // A QuickStart player and an Empty one with seed 3; the expected "Processed 2 ticks" trace
    // line goes with the third argument, 2.
    const auto cfg = config("match.json", match_config(R"("QuickStart", {"Empty": null})", 3, 2));
    // One command line with its expected status and the text that standard output and standard
    // error must each contain.
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out_part;
        std::string err_part;
    };
    // The batch-mode rows without --config show that the other save and repeat options do not
    // stand in for it, and that logging turned off still prints the reason.
    const Case cases[] = {
        {{"--version"}, 0, "velmora 1.3.0", ""},
        {{"--help"}, 0, "--config", ""},
        {{"--log-level", "verbose"}, 1, "",
         "attempted to convert a string that doesn't match an existing log level"},
        {{"--no-such-option"}, 1, "", ""},
        {{"--batch-mode"}, 101, "", "Batch mode can only be used with --config option"},
        // Logging off still tells why the program stopped.
        {{"--log-level", "off", "--batch-mode"}, 101, "", "Batch mode can only be used with --config option"},
        {{"--batch-mode", "--repeat", "some.log"}, 101, "", "Batch mode can only be used with --config option"},
        {{"--batch-mode", "--save-results", "r.json", "--save-replay", "r.log"}, 101, "",
         "Batch mode can only be used with --config option"},
        {{"--log-level", "TRACE", "--batch-mode", "--config", cfg}, 0, "", "Processed 2 ticks"},
        {{"--log-level", "warn", "--batch-mode", "--config", cfg}, 0, "", ""},
        // Nothing to keep there: the results are printed, not replaced.
        {{"--batch-mode", "--config", cfg, "--save-results", "/dev/stdout"}, 0, "\"results\": [", ""},
        // A device holds nothing to lose: both saves may go there.
        {{"--batch-mode", "--config", cfg, "--save-replay", "/dev/null", "--save-results", "/dev/null"}, 0, "", ""},
    };
    // Every row runs the program afresh; a failing row does not stop the later ones.
    for (const auto& c : cases) {
        // Failures carry the command line joined by spaces, for example "--batch-mode --config
        // <cfg>".
        SCOPED_TRACE(fmt::format("{}", fmt::join(c.args, " ")));
        auto outcome = run(c.args);
        EXPECT_EQ(outcome.status, c.status) << outcome.err;
        EXPECT_TRUE(contains(outcome.out, c.out_part)) << outcome.out;
        // The standard error text is streamed on failure, so a wrong message can be seen in full.
        EXPECT_TRUE(contains(outcome.err, c.err_part)) << outcome.err;
    }
    // Trace lines appear only when asked for.
    EXPECT_FALSE(contains(run({"--batch-mode", "--config", cfg}).err, "Processed"));
}

// Client generation options are refused during argument parsing with status 1, even when nothing
// would use them, and no target folder is made.
TEST_F(CliTest, ClientGenerationOptionsAreCheckedWhileParsing) {
    // The prefix of the message printed for any unaccepted test mode.
    const std::string mode_error = "Only gen | build[-docker] | run[-docker]";
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string err_part;
    };
    // "Run" and "run " are refused, so the test mode is matched case-sensitively and without
    // trimming.
    const Case cases[] = {
        {{"--client-gen-test-mode", "Run"}, 1, mode_error},
        {{"--client-gen-test-mode", "run "}, 1, mode_error},
        {{"--client-gen-test-mode", ""}, 1, mode_error},
        {{"--client-gen-options", "[]"}, 1, "invalid type: sequence, expected a map"},
        {{"--client-gen-options", "1"}, 1, "invalid type: integer `1`, expected a map"},
        {{"--client-gen-options", "{"}, 1, "syntax error while parsing object key"},
        // Without --client-gen, valid values have no effect.
        {{"--client-gen-test-mode", "run-docker", "--client-gen-options", "{}", "--batch-mode"}, 101,
         "Batch mode can only be used with --config option"},
        // Language names are matched exactly.
        {{"--client-gen", "clients", "--client-gen-language", "cpp", "--client-gen-options", "{}"}, 1,
         "Error: Unknown language \"cpp\""},
        {{"--client-gen", "clients", "--client-gen-options", R"({"Cpp": {}})"}, 1,
         "Error: Failed to parse gen options of Cpp: invalid type: map, expected unit"},
        // Options are for a language that is generated, named exactly.
        {{"--client-gen", "clients", "--client-gen-language", "Python", "--client-gen-options", R"({"python": {}})"}, 1,
         "Error: Gen options for the unknown language \"python\"; the known languages are Cpp, CSharp, "},
        {{"--client-gen", "clients", "--client-gen-language", "Python", "--client-gen-options",
          R"({"Cplusplus": {}})"},
         1, "Error: Gen options for the unknown language \"Cplusplus\""},
        {{"--client-gen", "clients", "--client-gen-language", "Python", "--client-gen-options", R"({"Cpp": null})"}, 1,
         "Error: Gen options for Cpp, which is not generated; the languages generated are Python\n"},
        {{"--client-gen", "."}, 1, "Error: Refusing to empty \".\": it holds the current directory"},
    };
    // Every row runs the program once; each needs status and message only.
    for (const auto& c : cases) {
        SCOPED_TRACE(fmt::format("{}", fmt::join(c.args, " ")));
        auto outcome = run(c.args);
        EXPECT_EQ(outcome.status, c.status) << outcome.err;
        EXPECT_TRUE(contains(outcome.err, c.err_part)) << outcome.err;
    }
    // Even the rows naming "clients" as the target leave no folder behind, so every check happens
    // before the target is made or emptied.
    EXPECT_FALSE(fs::exists(path("clients")));
}

// Generation into a folder that already holds a file, first for one language and then for all of
// them.
TEST_F(CliTest, ClientGenerationWritesTheSelectedPackages) {
    // The target already exists with a file of its own, so preserving and emptying it can both be
    // observed.
    fs::create_directories(path("clients"));
    write_file(path("clients/old.txt"), "");
    // One language goes into the target itself; a name given twice is one.
    auto outcome = run({"--client-gen", "clients", "--client-gen-language", "Cpp", "--client-gen-language", "Cpp",
                        "--client-gen-preserve-files"});
    // Cpp named twice is generated once, and straight into the target, since it is the only
    // language.
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    // An empty options map is reported as "()".
    EXPECT_TRUE(contains(outcome.err, "Generating Cpp with options ()")) << outcome.err;
    // --client-gen-preserve-files keeps files already in the target.
    EXPECT_TRUE(fs::exists(path("clients/old.txt")));
    EXPECT_TRUE(fs::exists(path("clients/model/PlayerView.hpp")));
    // The test strategy replaces the template.
    EXPECT_TRUE(contains(read_file(path("clients/MyStrategy.cpp")), "validAutoAttackTargets"));

    // A misspelt field changes nothing, but it is named.
    outcome = run({"--client-gen", "clients", "--client-gen-language", "Python", "--client-gen-options",
                   R"({"Python": {"compilr": "PyPy"}})"});
    // A misspelt field is a warning, not a failure; the message lists the fields the language does
    // accept.
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_TRUE(contains(outcome.err, "Ignoring the unknown field \"compilr\" in the gen options of Python; its fields "
                                      "are compiler, pakko\n"))
        << outcome.err;
    // The known field keeps its default, printed as CPython, since the misspelt name set nothing.
    EXPECT_TRUE(contains(outcome.err, "compiler: CPython")) << outcome.err;

    // Without --client-gen-language and without preserving, the target is emptied and each
    // language goes into a subfolder named after it.
    outcome = run({"--client-gen", "clients"});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_FALSE(fs::exists(path("clients/old.txt")));
    EXPECT_TRUE(fs::exists(path("clients/Cpp/CMakeLists.txt")));
}

// Every row is a configuration, a file or a save target that stops the program with status 101;
// the checks confirm that it stopped before waiting for any player and changed no file.
TEST_F(CliTest, StopsOnBadConfigurationsAndFiles) {
    // Valid JSON that is not a game state, used as a state to load, a log to repeat and a save
    // target whose contents must survive.
    write_file(path("state.json"), "{\"not\": \"a state\"}");
    struct Case {
        std::string name;
        std::string config;  // empty: no file
        std::vector<std::string> extra;
        std::string message;
        bool folder = false;  // the configuration path names a folder
        // The match runs on a full disk of its own in folder "disk" (root
        // only), whose "results.json" holds the results of an earlier match.
        bool full_disk = false;
    };
    // Its name holds a space, and the messages show it quoted by the {:?} format.
    const auto state_folder = path("state folder");
    fs::create_directories(state_folder);
    // The mount point for the full-disk row; it exists for every row so that the list of files
    // compared stays the same.
    fs::create_directories(path("disk"));
    // Written into the full disk's results.json before the run; a failed results save must leave
    // it whole.
    const std::string earlier_results = "the results of an earlier match";
    // A player that would keep the program waiting: the save targets are
    // checked before any player is created.
    const auto tcp_port = tarnwick::net::TcpListener::bind("127.0.0.1", 0).local_port();
    // Only the port number is kept from a listener that is destroyed at the end of its statement;
    // a TCP player on it would keep the program waiting, so these rows must stop before that.
    const auto waiting = match_config(fmt::format(R"({{"Tcp": {{"port": {}}}}}, {{"Empty": null}})", tcp_port));
    // A folder that does not exist, used as the parent of the save targets.
    const auto no_folder = path("no/folder");
    // Other names of files the program reads, and of a file not made yet.
    const auto config_file = path("config.json").string();
    // The log to repeat in several rows, and the target that the links below lead to.
    const auto state = path("state.json").string();
    // A relative link target resolves inside the test folder, beside the link.
    fs::create_symlink("state.json", path("state link"));
    // Same inode under another name, so a check by path text alone would not see that the two are
    // one file.
    fs::create_hard_link(path("state.json"), path("state hard link"));
    // A dangling link to a file no row creates beforehand, so it stands for a save that is not
    // made yet.
    fs::create_symlink("fresh.log", path("fresh link"));
    const auto pipe = path("pipe");
    // A named pipe; the program must refuse it as both saves, since a reader would get the two
    // mixed.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // The {:?} format quotes and escapes the path as the program's messages do.
    const auto quoted = [](const std::string& path) { return fmt::format("{:?}", path); };
    // Builds the "same file" message; same_file("/t/state link", "--repeat", "/t/state.json")
    // gives: open "/t/state link": it is the same file as --repeat "/t/state.json".
    const auto same_file = [](const std::string& target_path, const std::string& other, const std::string& other_path) {
        return fmt::format("open {:?}: it is the same file as {} {:?}", target_path, other, other_path);
    };
    // How a configuration that cannot be loaded is told.
    const std::string config_fault = "Could not load config: " + quoted(config_file) + ": ";
    // What the folder holds, less the program's own output.
    const auto files = [&] {
        // Names in the test folder, collected so that a row which leaves a file behind, or removes
        // one, fails.
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_)) names.insert(entry.path().filename());
        // These two files are where Process puts the program's output, so they change on every run
        // and are left out.
        names.erase("stdout.txt");
        names.erase("stderr.txt");
        return names;
    };
    // Two rows have a failure as the only expectation, because their messages only need to begin
    // with config_fault.
    const Case cases[] = {
        {"missing", "", {}, "Could not open file: \"" + config_file + "\": No such file or directory (os error 2)"},
        // A folder opens; reading its bytes is what fails.
        {"folder", "", {}, config_fault + "Is a directory (os error 21)", true},
        {"Empty with a number", match_config(R"("QuickStart", {"Empty": 5})"), {},
         config_fault + "invalid type: integer `5`, expected unit struct EmptyPlayerOptions"},
        {"Empty with an object", match_config(R"("QuickStart", {"Empty": {}})"), {},
         config_fault + "invalid type: map, expected unit struct EmptyPlayerOptions"},
        {"unknown player with null", match_config(R"("QuickStart", {"Robot": null})"), {},
         config_fault + "unknown variant `Robot`, expected one of `Keyboard`, `QuickStart`, `Tcp`, `Empty`"},
        {"player as a number", match_config(R"("QuickStart", 5)"), {},
         config_fault + "invalid type: integer `5`, expected variant identifier"},
        {"player with two names", match_config(R"({"Keyboard": null, "QuickStart": null})"), {},
         config_fault + "invalid type: map, expected variant identifier"},
        {"Keyboard with an object", match_config(R"("QuickStart", {"Keyboard": {}})"), {},
         config_fault + "invalid type: map, expected unit"},
        {"QuickStart with an array", match_config(R"("QuickStart", {"QuickStart": []})"), {},
         config_fault + "invalid type: sequence, expected unit"},
        {"Round1 with an array", R"({"game": {"Create": {"Round1": []}}, "players": []})", {},
         config_fault + "invalid type: sequence, expected unit"},
        {"unknown preset", R"({"game": {"Create": "Robot"}, "players": []})", {},
         config_fault + "unknown variant `Robot`, expected one of `Round1`, `Round2`, `Finals`, `Custom`"},
        {"preset as a number", R"({"game": {"Create": 1}, "players": []})", {},
         config_fault + "invalid type: integer `1`, expected variant identifier"},
        {"unknown game start", R"({"game": {"Robot": null}, "players": []})", {},
         config_fault + "unknown variant `Robot`, expected one of `LoadFrom`, `Create`"},
        {"game start as a list", R"({"game": [], "players": []})", {},
         config_fault + "invalid type: sequence, expected variant identifier"},
        {"not json", "{players", {}, config_fault},
        {"bare Empty", match_config(R"("QuickStart", "Empty")"), {}, config_fault},
        {"unknown player", match_config(R"("QuickStart", "Robot")"), {},
         config_fault + "unknown variant `Robot`, expected one of `Keyboard`, `QuickStart`, `Tcp`, `Empty`"},
        {"bare Tcp", match_config(R"("QuickStart", "Tcp")"), {}, config_fault},
        {"negative seed", R"({"seed": -1, "game": {"Create": "Round1"}, "players": []})", {}, config_fault},
        {"port too big", match_config(R"({"Tcp": {"port": 70000}})"), {}, config_fault},
        // Refused before any port is bound, naming the option.
        {"negative time-out", match_config(R"({"Tcp": {"port": 31999, "timeout": -1}})"), {},
         config_fault + "`timeout` of -1 seconds is below the shortest time-out, 0.001 seconds"},
        {"negative accept time-out", match_config(R"({"Tcp": {"port": 31999, "accept_timeout": -5}})"), {},
         config_fault + "`accept_timeout` of -5 seconds is below the shortest time-out, 0.001 seconds"},
        {"five players", match_config(R"({"Empty": null}, {"Empty": null}, {"Empty": null}, {"Empty": null}, {"Empty": null})"), {},
         "The configuration has 5 players, at most 4 can play"},
        {"missing state", R"({"game": {"LoadFrom": "nowhere.json"}, "players": [{"Empty": null}]})", {},
         "Failed to read file: "},
        {"bad state", fmt::format(R"({{"game": {{"LoadFrom": "{}"}}, "players": [{{"Empty": null}}]}})",
                                  path("state.json").string()),
         {}, "Failed to parse file: "},
        {"state is a folder", fmt::format(R"({{"game": {{"LoadFrom": "{}"}}, "players": [{{"Empty": null}}]}})",
                                          state_folder.string()),
         {}, "Failed to parse file: " + quoted(state_folder.string()) + ": Is a directory (os error 21)"},
        {"missing game log", match_config(R"({"Empty": null}, {"Empty": null})"), {"--repeat", path("nothing.log").string()},
         "Failed to open game log file: "},
        {"replay folder missing", waiting, {"--save-replay", (no_folder / "match.log").string()},
         "Failed to create replay file: open \"" + (no_folder / "match.log").string() +
             "\": No such file or directory"},
        {"results folder missing", waiting, {"--save-results", (no_folder / "results.json").string()},
         "Failed to create results file: create temporary file \"" + (no_folder / "results.json").string() +
             "\": No such file or directory"},
        // A folder takes no save, however it is named: judged as the save
        // would judge it, before any player waits.
        {"results onto a folder", waiting, {"--save-results", state_folder.string()},
         "Failed to create results file: open " + quoted(state_folder.string()) + ": Is a directory (os error 21)"},
        {"results onto a folder named with a slash", waiting, {"--save-results", state_folder.string() + "/"},
         "Failed to create results file: open " + quoted(state_folder.string() + "/") +
             ": Is a directory (os error 21)"},
        // The game log's file, made by its check, goes when a later check stops the program.
        {"the game log's file made, then the results refused", waiting,
         {"--save-replay", path("fresh.log").string(), "--save-results", state_folder.string()},
         "Failed to create results file: open " + quoted(state_folder.string()) + ": Is a directory (os error 21)"},
        {"game log onto a folder", waiting, {"--save-replay", state_folder.string() + "/"},
         "Failed to create replay file: open " + quoted(state_folder.string() + "/") +
             ": Is a directory (os error 21)"},
        // Checking the targets creates no file and empties none.
        {"targets checked, then the game log to repeat missing", match_config(R"({"Empty": null}, {"Empty": null})"),
         {"--save-replay", path("state.json").string(), "--save-results", path("new.json").string(), "--repeat",
          path("nothing.log").string()},
         "Failed to open game log file: "},
        {"full disk for the results", match_config(R"({"Empty": null}, {"Empty": null})"),
         {"--save-results", path("disk/results.json").string()},
         "Failed to write results: write \"" + path("disk/results.json").string() + "\": No space left on device",
         false, true},
        // The initial state is written at once, before any tick.
        {"full disk for the game log", match_config(R"({"Empty": null}, {"Empty": null})"),
         {"--save-replay", "/dev/full"},
         "Failed to write replay: write \"/dev/full\": No space left on device (os error 28)"},
        // A save onto a file the program reads, or onto the other save,
        // would destroy it: refused before any player waits.
        {"game log onto the configuration", waiting, {"--save-replay", config_file},
         "Failed to create replay file: " + same_file(config_file, "--config", config_file)},
        {"results onto the game log to repeat", waiting, {"--repeat", state, "--save-results", state},
         "Failed to create results file: " + same_file(state, "--repeat", state)},
        {"game log onto the game log to repeat, through a link", waiting,
         {"--repeat", state, "--save-replay", path("state link").string()},
         "Failed to create replay file: " + same_file(path("state link").string(), "--repeat", state)},
        {"results onto the replay, by a hard link", waiting,
         {"--replay", state, "--save-results", path("state hard link").string()},
         "Failed to create results file: " + same_file(path("state hard link").string(), "--replay", state)},
        {"both saves onto one existing file", waiting,
         {"--save-replay", state, "--save-results", path("state link").string()},
         "Failed to create replay file: " + same_file(state, "--save-results", path("state link").string())},
        {"game log onto the game state to load",
         fmt::format(R"({{"game": {{"LoadFrom": "{}"}}, "players": [{{"Tcp": {{"port": {}}}}}]}})", state, tcp_port),
         {"--save-replay", path("state hard link").string()},
         "Failed to create replay file: " +
             same_file(path("state hard link").string(), "LoadFrom of --config", state)},
        {"both saves onto one new file", waiting,
         {"--save-replay", path("fresh.log").string(), "--save-results", path("fresh.log").string()},
         "Failed to create replay file: " +
             same_file(path("fresh.log").string(), "--save-results", path("fresh.log").string())},
        // A pipe is one file: its reader would get the log and the results run together.
        {"both saves into one pipe", waiting, {"--save-replay", pipe.string(), "--save-results", pipe.string()},
         "Failed to create replay file: " + same_file(pipe.string(), "--save-results", pipe.string())},
        {"both saves onto one new file, one through a link", waiting,
         {"--save-replay", path("fresh link").string(), "--save-results", path("fresh.log").string()},
         "Failed to create replay file: " +
             same_file(path("fresh link").string(), "--save-results", path("fresh.log").string())},
    };
    // Empty when the test runs as root; otherwise the reason, used to skip the full-disk row.
    const auto not_root = test_support::why_not_root();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the full-disk row needs root, to mount its disk.
        if (c.full_disk && not_root) continue;
        const auto file = path("config.json");
        // remove_all, because the folder row leaves config.json as a directory.
        fs::remove_all(file);
        // An empty configuration means no file at all, which gives the "missing" row.
        if (!c.config.empty()) write_file(file, c.config);
        // For the folder row, config.json is a directory that opens but cannot be read.
        if (c.folder) fs::create_directories(file);
        std::vector<std::string> args{"--batch-mode", "--config", file.string()};
        // Each row's own options go after the common batch-mode ones.
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        // The run and its checks, run inline or inside a child; rows read by reference in either
        // case.
        const auto stop = [&] {
            if (c.full_disk) {
                // A 64 KiB disk of its own at "disk", which is then written and filled so that the
                // next write there fails.
                test_support::mount_private_disk(path("disk"), 64 * 1024);
                write_file(path("disk/results.json"), earlier_results);
                test_support::fill_disk(path("disk"));
            }
            // Taken just before the run: for example, fresh.log, made by the game log's check,
            // must be gone again when the results check stops the program.
            const auto files_before = files();
            const auto state_before = read_file(path("state.json"));
            // The time limit bounds a program that would otherwise wait for the TCP player.
            auto outcome = Process(dir_, args).wait_at_most(std::chrono::seconds(60));
            EXPECT_EQ(outcome.status, 101);
            EXPECT_TRUE(contains(outcome.err, c.message)) << outcome.err;
            // The waiting message would mean the check came after the player was already being
            // awaited.
            EXPECT_FALSE(contains(outcome.err, "Waiting for connection")) << outcome.err;
            EXPECT_EQ(files(), files_before);
            EXPECT_EQ(read_file(path("state.json")), state_before);
            // The folder row's path cannot be read as a file.
            if (!c.folder) {
                EXPECT_EQ(read_file(file), c.config);
            }
            if (c.full_disk) {
                // The failed write must not have replaced or cut the earlier results.
                EXPECT_EQ(read_file(path("disk/results.json")), earlier_results);
            }
        };
        // The mount is made inside the child, and logging is off there.
        if (c.full_disk) {
            IN_CHILD_WITH_LOG(kimbly::logger::LevelFilter::Off, stop);
        } else {
            stop();
        }
    }
    // The skip is reported after the loop, so a run that is not root still checks every other row.
    if (not_root) GTEST_SKIP() << *not_root;
}

// A save that could only fail once the match is over, or that would land on
// a file the match reads by a name the user gave it for a descriptor, stops
// the program at start-up, naming why, before any player is waited for.
TEST_F(CliTest, StartUpRefusesSavesThatCouldOnlyFailAfterTheMatch) {
    // The TCP player on this port keeps a run waiting, which no row may reach.
    const auto tcp_port = tarnwick::net::TcpListener::bind("127.0.0.1", 0).local_port();
    const auto cfg = config("config.json", match_config(fmt::format(R"({{"Tcp": {{"port": {}}}}}, {{"Empty": null}})", tcp_port)));
    // The log to repeat; its content is compared after every row.
    write_file(path("repeated.log"), "a game log to repeat");
    const auto socket_file = path("socket");
    // A bound Unix socket leaves a socket file at its path; open() on such a file fails with
    // ENXIO, which the program reports as "No such device or address (os error 6)".
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // snprintf truncates and terminates a path longer than sun_path instead of overflowing it.
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socket_file.c_str());
    ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    const auto shared = path("shared");
    fs::create_directory(shared);
    // Sticky and writable by all, like a shared temporary folder: a file in it may be deleted or
    // replaced only by its owner, the folder's owner, or a process with CAP_FOWNER.
    fs::permissions(shared, fs::perms(01777));
    write_file(shared / "results.json", "another user's results");
    // Any user may write this file in place, but the sticky bit forbids replacing it by rename.
    fs::permissions(shared / "results.json", fs::perms(0666));
    if (!test_support::why_not_root()) {
        // Both owned by nobody, so that neither the folder nor the file is the user's; only root
        // may chown.
        ASSERT_EQ(::chown(shared.c_str(), test_support::NOBODY, test_support::NOBODY), 0);
        ASSERT_EQ(::chown((shared / "results.json").c_str(), test_support::NOBODY, test_support::NOBODY), 0);
    }
    const auto pipe = path("pipe");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // The file under the mount, which must keep this text.
    write_file(path("mounted.json"), "the results of an earlier match");
    // Bind-mounted over mounted.json in its row.
    write_file(path("elsewhere.json"), "a file mounted over it");
    // A team's folder, whose group may write the results of root, a teammate.
    const auto team = path("team");
    // Owned by root, with TEAM_GROUP as its group when the test runs as root.
    fs::create_directory(team);
    write_file(team / "results.json", "a teammate's results");
    if (!test_support::why_not_root()) {
        ASSERT_EQ(::chown(team.c_str(), 0, TEAM_GROUP), 0);
        ASSERT_EQ(::chown((team / "results.json").c_str(), 0, TEAM_GROUP), 0);
        // The setgid bit makes new files inherit the folder's group, and 0775 lets the group
        // create and remove files there.
        fs::permissions(team, fs::perms(02775));
        // Group-writable, so a TeamMate may write into root's file.
        fs::permissions(team / "results.json", fs::perms(0664));
    }
    const auto quoted = [](const fs::path& path) { return fmt::format("{:?}", path.string()); };
    // The test process's own standard output through /proc; nobody lacks the right to open another
    // user's /proc descriptors.
    const std::string others_descriptor = fmt::format("/proc/{}/fd/1", ::getpid());
    // How the teammate's file is named in both of its rows, which then say what the save would do
    // to it.
    const std::string teammates_file = "open " + quoted(team / "results.json") + ": it belongs to root (uid 0); ";
    // Closes both teammate messages.
    const std::string remove_first = ": remove it first, or save to another file";
    // Runs the program with the shell's redirection `redirect` of its descriptors.
    const auto redirected = [](const std::string& redirect) {
        // With sh -c, "$0" and "$@" are the words after the script, so the program path and its
        // arguments must follow it; exec replaces the shell, and the program keeps the descriptors
        // set by `redirect`, for example ">&-" closes standard output and "5<>config.json" opens
        // config.json read-write on descriptor 5.
        return std::vector<std::string>{"sh", "-c", "exec \"$0\" \"$@\" " + redirect};
    };
    // Empty when root, otherwise the reason that skips every row needing a Before step.
    const auto not_root = test_support::why_not_root();
    // Nobody runs a copy it can reach: the build may lie in a folder closed
    // to it, such as root's home folder.
    std::optional<test_support::ProgramCopy> copy;
    // The copy is made only as root, which is also the condition for every row that runs as
    // nobody.
    if (!not_root) copy.emplace(EXE);
    // Empty when nobody can reach and run the copy; otherwise the reason those rows are skipped.
    const auto unreachable = copy ? copy->why_unreachable() : std::nullopt;
    // Where a relative save lands: the copy's folder, which is not nobody's.
    const fs::path programs_folder = copy ? fs::canonical(copy->path().parent_path()) : fs::path();
    // What a row's child does before it starts the program.
    enum class Before {
        // Run in the test process with no change.
        Nothing,
        // The superuser without its right to replace other users' files,
        // so that the program runs as a user who may write a file but not
        // replace it.
        LoseTheRightToReplace,
        // A new mount namespace in which elsewhere.json is bind-mounted over mounted.json.
        MountOverTheResults,
        // Nobody, in the team's group, where it may write the program's
        // output too.
        BecomeATeamMate,
        // Nobody, who may not open the test's own descriptors.
        BecomeNobody,
    };
    // One refused save, with the message expected and the optional way of starting the program.
    struct Case {
        const char* name;
        std::vector<std::string> extra;
        std::string message;
        // Empty means the executable is started directly, not through the shell.
        std::vector<std::string> launcher = {};
        // Any value other than Nothing needs root and runs in a child.
        Before before = Before::Nothing;
    };
    // The first three rows start the program through the shell, so the descriptor it inherits, not
    // a name, leads to the file.
    const Case cases[] = {
        {"standard output closed when the program started", {"--save-replay", "/dev/fd/1", "--save-results", "/dev/stdout"},
         "Failed to create replay file: open \"/dev/fd/1\": Bad file descriptor (os error 9)", redirected(">&-")},
        {"the results onto the configuration, through a descriptor", {"--save-results", "/proc/self/fd/5"},
         "Failed to create results file: open \"/proc/self/fd/5\": it is the same file as --config " + quoted(cfg),
         redirected("5<>config.json")},
        {"the results onto the game log to repeat, through standard output",
         {"--repeat", path("repeated.log").string(), "--save-results", "/dev/stdout"},
         "Failed to create results file: open \"/dev/stdout\": it is the same file as --repeat " +
             quoted(path("repeated.log")),
         redirected("1<>repeated.log")},
        {"the results onto a socket", {"--save-results", socket_file.string()},
         "Failed to create results file: open " + quoted(socket_file) + ": No such device or address (os error 6)"},
        {"the game log onto a socket", {"--save-replay", socket_file.string()},
         "Failed to create replay file: open " + quoted(socket_file) + ": No such device or address (os error 6)"},
        // Opened, it would keep the program waiting for a reader, with no word.
        {"the results into a pipe that no program reads from", {"--save-results", pipe.string()},
         "Failed to create results file: open " + quoted(pipe) + ": it is a pipe that no program reads from"},
        {"the game log into a pipe that no program reads from", {"--save-replay", pipe.string()},
         "Failed to create replay file: open " + quoted(pipe) + ": it is a pipe that no program reads from"},
        {"another user's file in a sticky folder", {"--save-results", (shared / "results.json").string()},
         "Failed to create results file: rename " + quoted(shared / "results.json") +
             ": it is another user's file in a sticky folder, which only they or the folder's owner may replace",
         {}, Before::LoseTheRightToReplace},
        // Every save refuses another user's file, written in place or
        // replaced, saying what it would do to it.
        {"a teammate's file in the team's folder", {"--save-results", (team / "results.json").string()},
         "Failed to create results file: " + teammates_file +
             "a file saved in its place would be yours, and they would lose it as theirs" + remove_first,
         {}, Before::BecomeATeamMate},
        {"a teammate's file in the team's folder, as the game log", {"--save-replay", (team / "results.json").string()},
         "Failed to create replay file: " + teammates_file +
             "your save, written into it, would be in their file, for them to read and change" + remove_first,
         {}, Before::BecomeATeamMate},
        // What another process's descriptor leads to is opened as the save
        // would open it; nobody may not open the test's.
        {"the results onto another user's process's descriptor", {"--save-results", others_descriptor},
         "Failed to create results file: open " + quoted(others_descriptor) + ": Permission denied (os error 13)", {},
         Before::BecomeNobody},
        {"the game log onto another user's process's descriptor", {"--save-replay", others_descriptor},
         "Failed to create replay file: open " + quoted(others_descriptor) + ": Permission denied (os error 13)", {},
         Before::BecomeNobody},
        // Named where it was looked for, and why there.
        {"a relative game log, in the program's folder that the user may not write", {"--save-replay", "game.log"},
         "Failed to create replay file: open " + quoted(programs_folder / "game.log") +
             ": Permission denied (os error 13) (a relative path is taken from the program's folder)",
         {}, Before::BecomeNobody},
        {"relative results, in the program's folder that the user may not write", {"--save-results", "results.json"},
         "Failed to create results file: create temporary file " + quoted(programs_folder / "results.json") +
             ": no temporary file can be made in " + quoted(programs_folder) +
             ": Permission denied (os error 13) (a relative path is taken from the program's folder)",
         {}, Before::BecomeNobody},
        {"a file mounted over its name", {"--save-results", path("mounted.json").string()},
         "Failed to create results file: rename " + quoted(path("mounted.json")) +
             ": it is a mount point, which cannot be replaced",
         {}, Before::MountOverTheResults},
    };
    // The shared files are checked after every row, whoever ran it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every Before step needs root, so without root only the plain rows run.
        if (c.before != Before::Nothing && not_root) continue;
        // These two rows run the copy, as a user other than the test's.
        const bool as_nobody = c.before == Before::BecomeATeamMate || c.before == Before::BecomeNobody;
        // Without a reachable copy, nobody could not start the program at all.
        if (as_nobody && unreachable) continue;
        std::vector<std::string> args{"--batch-mode", "--config", cfg};
        // The save options of the row follow the common ones.
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        // Made again by whoever runs the program: nobody's, left from the
        // case before, is not root's to write.
        fs::remove(path("stdout.txt"));
        // Removed too, so that the user running the program creates both again.
        fs::remove(path("stderr.txt"));
        const auto stop = [&] {
            if (as_nobody) fs::permissions(dir_, fs::perms(0777));
            if (c.before == Before::LoseTheRightToReplace) {
                // Dropping CAP_FOWNER from the bounding set means the program, though root, gets
                // no CAP_FOWNER after exec, so it may write the sticky folder's file but not
                // replace it.
                ASSERT_EQ(::prctl(PR_CAPBSET_DROP, CAP_FOWNER, 0, 0, 0), 0);
            } else if (c.before == Before::BecomeATeamMate) {
                // A one-element group list, set before setgid and setuid for the reason given in
                // changed_by.
                ASSERT_EQ(::setgroups(1, &TEAM_GROUP), 0);
                ASSERT_EQ(::setgid(test_support::NOBODY), 0);
                ASSERT_EQ(::setuid(test_support::NOBODY), 0);
            } else if (c.before == Before::BecomeNobody) {
                test_support::become_nobody();
            } else if (c.before == Before::MountOverTheResults) {
                // A mount namespace of this child, so that the bind mount is never seen by the
                // test process.
                ASSERT_EQ(::unshare(CLONE_NEWNS), 0);
                // Making every mount private stops the bind mount from propagating to the
                // namespace it was copied from.
                ASSERT_EQ(::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr), 0);
                // Where no mount can be made, the case cannot be played.
                if (::mount(path("elsewhere.json").c_str(), path("mounted.json").c_str(), nullptr, MS_BIND, nullptr) != 0) {
                    // The row then ends with no run and no failure.
                    return;
                }
            }
            // as_nobody implies root, so copy was made and copy->path() is present.
            auto outcome = Process(dir_, args, {}, std::nullopt, c.launcher, as_nobody ? copy->path() : EXE)
                               .wait_at_most(std::chrono::seconds(60));
            // Every refusal here is a fatal stop with status 101.
            EXPECT_EQ(outcome.status, 101);
            EXPECT_TRUE(contains(outcome.err, c.message)) << outcome.err;
            // The check must come before the TCP player is awaited.
            EXPECT_FALSE(contains(outcome.err, "Waiting for connection")) << outcome.err;
        };
        if (c.before == Before::Nothing) {
            // Plain rows run in the test process.
            stop();
        } else {
            // Rows that change identity, capabilities or mounts run in a child, because none of
            // these can be undone.
            IN_CHILD_WITH_LOG(kimbly::logger::LevelFilter::Off, stop);
        }
        // After every row, each file that a refused save named still holds what it held.
        EXPECT_EQ(read_file(path("config.json")), read_file(cfg));
        EXPECT_EQ(read_file(path("repeated.log")), "a game log to repeat");
        EXPECT_EQ(read_file(shared / "results.json"), "another user's results");
        EXPECT_EQ(read_file(path("mounted.json")), "the results of an earlier match");
        EXPECT_EQ(read_file(team / "results.json"), "a teammate's results");
        // Closed again after each row, since the next row may need the test's usual permissions.
        fs::permissions(dir_, fs::perms(0755));
    }
    ::close(listener);
    // Reported after every row has run, as in the tests above.
    if (not_root) GTEST_SKIP() << *not_root;
    // Given only as root, because without a copy the rows as nobody were skipped.
    if (unreachable) GTEST_SKIP() << "skipped the cases run as nobody: " << *unreachable;
}

// Both saves land in the folders judged when the program started, wherever
// they went: another user who owns a folder on the way and moves it, with a
// link to a folder of the user's in its place, turns neither save there,
// and the program says where they lie now. A folder removed takes what was
// written into it along: the program says so, and ends as after a failure.
TEST_F(CliTest, TheSavesLandInTheFoldersJudgedAtStartUpWhereverTheyWent) {
    // Every row needs chown to nobody.
    if (const auto why = test_support::why_not_root()) GTEST_SKIP() << *why;
    // Nobody's folder, with the folder D that holds both saves.
    const auto nobodys = path("NP");
    const auto folder = nobodys / "D";
    const auto results = folder / "res.json";
    const auto log = folder / "live.log";
    // 0700 and the user's own, so it stands for a private folder; no save may reach it.
    const auto private_folder = path("private");
    fs::create_directory(private_folder);
    fs::permissions(private_folder, fs::perms(0700));
    // The canonical path of D after nobody renames it to Dx, which is how the program names it in
    // its messages.
    const fs::path moved = fs::canonical(dir_) / "NP" / "Dx";
    const auto quoted = [](const fs::path& file) { return fmt::format("{:?}", file.string()); };
    // Nobody owns NP, so it may rename D and place there a link to the user's private folder under
    // the old name.
    const auto move_and_link = [&] {
        fs::rename(folder, nobodys / "Dx");
        fs::create_directory_symlink(private_folder, folder);
    };
    // Removes D and everything in it, including a game log's file already opened.
    const auto remove_folder = [&] { fs::remove_all(folder); };
    // Both saves in D; the replay rows use the log alone.
    const std::vector<std::string> both = {"--save-results", results.string(), "--save-replay", log.string()};
    // With both saves given, both lines must appear.
    const std::vector<std::string> told_moved = {
        "Saved the results to " + quoted(moved / "res.json") + ": " + quoted(results) + " was moved there during the match",
        "Saved the game log to " + quoted(moved / "live.log") + ": " + quoted(log) + " was moved there during the match"};
    const std::string log_lost = " could not be saved there";
    enum class When { WhileAPlayerIsAwaited, DuringTheMatch };
    // One change made by nobody, at one moment, with the status and the lines expected.
    struct Case {
        const char* name;
        std::vector<std::string> saves;
        When when;
        std::function<void()> change;
        int status;
        std::vector<std::string> told;
    };
    // In the two move rows the program still succeeds; in the remove rows it ends with 101 and
    // says what was lost.
    const Case cases[] = {
        {"moved while a player is awaited", both, When::WhileAPlayerIsAwaited, move_and_link, 0, told_moved},
        {"moved during the match", both, When::DuringTheMatch, move_and_link, 0, told_moved},
        {"removed with the game log's file, while a player is awaited", {"--save-replay", log.string()},
         When::WhileAPlayerIsAwaited, remove_folder, 101,
         {"Failed to create replay file: " + quoted(log) + ": its folder " + quoted(folder) +
          " was removed before the match; the game log could not be saved there"}},
        {"removed with the game log, during the match", {"--save-replay", log.string()}, When::DuringTheMatch,
         remove_folder, 101,
         {"Failed to write replay: " + quoted(log) + ": its folder " + quoted(folder) +
          " was removed during the match; the game log could not be saved there"}},
        {"removed before the results are saved", {"--save-results", results.string()}, When::DuringTheMatch,
         remove_folder, 101,
         {"Failed to create results file: " + quoted(results) + ": its folder " + quoted(folder) +
          " was removed during the match; the results could not be saved there"}},
        {"the game log's file alone removed during the match", {"--save-replay", log.string()},
         When::DuringTheMatch, [&] { fs::remove(log); }, 101,
         {"Failed to write replay: " + quoted(log) +
          ": it was removed during the match; the game log could not be saved there"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Made again on every row, since the end of the row removes NP.
        fs::create_directories(folder);
        for (const auto& made : {nobodys, folder}) {
            // Nobody must own both folders, so that it may rename or remove D.
            ASSERT_EQ(::chown(made.c_str(), test_support::NOBODY, test_support::NOBODY), 0);
        }
        // A fresh port on every row, for the player the program waits for.
        const auto port = tarnwick::net::TcpListener::bind("127.0.0.1", 0).local_port();
        std::vector<std::string> args{"--batch-mode", "--config", config("config.json", awaited_player(port))};
        args.insert(args.end(), c.saves.begin(), c.saves.end());
        // So that polling sees only this run's output.
        fs::remove(path("stderr.txt"));
        Process program(dir_, args);
        // Once the waiting message appears, start-up has already judged the save targets.
        ASSERT_TRUE(test_support::poll_until(
            [&] { return contains(read_file(path("stderr.txt")), "Waiting for connection"); }, std::chrono::seconds(30)));
        // An empty thread, which a row without a client joins at once.
        kimbly::Thread client;
        if (c.when == When::WhileAPlayerIsAwaited) {
            // No client connects here, so the three-second accept_timeout of awaited_player ends
            // the wait once nobody has changed D.
            EXPECT_TRUE(changed_by(ActingUser::Nobody, c.change));
        } else {
            // The player program's first answer comes once the match has begun.
            auto changed = std::make_shared<bool>(false);
            // Called for each answer the client sends, so the change comes after the match has
            // begun and before it ends.
            const Answer change_first = [&, changed](tarnwick::net::TcpStream& stream) {
                if (!*changed) {
                    EXPECT_TRUE(changed_by(ActingUser::Nobody, c.change));
                }
                *changed = true;
                // Every answer, the first included, is an empty action.
                answer_empty_action(stream);
            };
            // The client plays to the end; `finished` is not checked in this test.
            client = kimbly::Thread("client", [&, change_first] {
                bool finished = false;
                play_client(port, ScriptedClient{"", std::nullopt, Ending::Finish, change_first}, &finished);
            });
        }
        // The client thread is joined only after the program ends.
        const auto outcome = program.wait_at_most(std::chrono::seconds(60));
        client.join();
        EXPECT_EQ(outcome.status, c.status) << outcome.err;
        for (const auto& told : c.told) {
            EXPECT_TRUE(contains(outcome.err, told)) << told << "\n" << outcome.err;
        }
        // Whatever happened, nothing reached the private folder through the link.
        EXPECT_TRUE(fs::is_empty(private_folder));
        if (c.status == 0) {
            // In the move rows both saves are found in Dx, the results with awaited_player's seed
            // of 3.
            EXPECT_EQ(read_results(moved / "res.json").seed, std::optional<std::uint64_t>(3));
            EXPECT_GT(fs::file_size(moved / "live.log"), 0u);
        }
        // NP is removed by the test user, which needs root if nobody's files remain.
        fs::remove_all(nobodys);
    }
}

// A path that the system takes whole is saved, however long: the temporary
// file is named within its folder, not by the whole path.
TEST_F(CliTest, ALongPathIsSaved) {
    // Seed 5 with a QuickStart and an Empty player.
    const auto cfg = config("match.json", match_config(R"("QuickStart", {"Empty": null})", 5, 2));
    fs::path folder = dir_;
    while (folder.native().size() + 201 < 4070) folder /= std::string(200, 'p');
    // Ends at a length from 3869 to 4069, because the loop stops only once adding 201 would reach
    // 4070.
    fs::create_directories(folder);
    // A name that brings the whole path to 4090 characters, below Linux's PATH_MAX of 4096; with
    // the folder at 4040, it is 49 characters, and at most 220, under NAME_MAX of 255.
    const auto results = folder / std::string(4090 - folder.native().size() - 1, 'r');
    // The game log gets a name of the same length, made of 'l'.
    const auto log = folder / std::string(4090 - folder.native().size() - 1, 'l');
    auto outcome = run({"--batch-mode", "--config", cfg, "--save-results", results.string(), "--save-replay", log.string()});
    // A temporary file named by the whole path, longer than the saved name, would pass the limit
    // and fail here.
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    // The results are read back from the long path itself.
    EXPECT_EQ(read_results(results).seed, std::optional<std::uint64_t>(5));
    EXPECT_GT(fs::file_size(log), 0u);
}

// What takes a save's name while a player is awaited is never what the
// save writes: the game log's file, opened or made at start-up, is held,
// and the results' name is judged again when they are saved. A pipe, a
// link or another user's file put there is never written, and never waited
// on; a game log whose file was taken away is refused before the match,
// never reported saved.
TEST_F(CliTest, WhatTakesASavesNameWhileAPlayerIsAwaitedIsNeverWritten) {
    // Seed 3, used to record a log that one row names for --repeat.
    const auto recorded = config("recorded.json", match_config(R"("QuickStart", "QuickStart")", 3, 3));
    // Records the log that repeated.log must keep after every row.
    ASSERT_EQ(run({"--batch-mode", "--config", recorded, "--save-replay", path("repeated.log").string()}).status, 0);
    const std::string repeated = read_file(path("repeated.log"));
    // Rows in which another user acts need root, and are skipped without it.
    const auto not_root = test_support::why_not_root();
    // A folder anybody may write, with the sticky bit, and a team's folder,
    // whose group (nobody's, here) may write the user's files.
    const auto shared = path("shared");
    const auto team = path("team");
    // Both folders are made before the permissions, which then apply to the folders only.
    fs::create_directories(shared);
    fs::create_directories(team);
    fs::permissions(shared, fs::perms(01777));
    // The user's file, which a teammate's link leads to in one row.
    write_file(path("keep.json"), "the user's own");
    if (!not_root) {
        // Root-owned with the team's group and set-group-id, so nobody as a TeamMate may create
        // and remove files in it.
        ASSERT_EQ(::chown(team.c_str(), 0, TEAM_GROUP), 0);
        fs::permissions(team, fs::perms(02775));
        // 0600, so only the user may read it, and a followed link would expose it.
        fs::permissions(path("keep.json"), fs::perms(0600));
    }
    const auto quoted = [](const fs::path& file) { return fmt::format("{:?}", file.string()); };
    // The message for a game log whose file was taken away before the match.
    const auto removed = [&](const fs::path& log) {
        return "Failed to create replay file: " + quoted(log) +
               ": it was removed before the match; the game log could not be saved there";
    };
    const auto cfg = path("config.json");
    // The returned function removes `file` and then calls `put`, both captured by value, in the
    // process of the user who acts.
    const auto in_its_place = [](const fs::path& file, const std::function<void()>& put) {
        return [file, put] {
            fs::remove(file);
            put();
        };
    };
    // mkfifo failure throws, so changed_by reports false, as in the row where the name already
    // holds the game log's file.
    const auto pipe_at = [](const fs::path& file) {
        return [file] {
            if (::mkfifo(file.c_str(), 0666) != 0) throw std::system_error(errno, std::generic_category());
        };
    };
    // One change made while a player is awaited, by whom, and what the run must end with.
    struct Case {
        const char* name;
        std::vector<std::string> saves;
        ActingUser who;
        std::function<void()> change;
        // Compared with changed_by's result, so an expected refusal is checked too.
        bool changed;  // whether `who` could make the change
        int status;
        std::string message;  // empty for none
        int signal = 0;  // sent to the program after the change, to stop it
        std::optional<std::string> there_before = std::nullopt;  // the saved file's content before start-up
    };
    // Rows that only send a signal change nothing.
    const auto nothing = [] {};
    // The signal rows expect 128 plus the signal, for example SIGINT (2) gives 130, the status a
    // shell gives a process killed by that signal.
    const Case cases[] = {
        // A stop before the match removes the game log's file that start-up
        // made, and ends the program as the signal does.
        {"SIGINT while a player is awaited", {"--save-replay", path("new.log").string()}, ActingUser::User, nothing,
         true, 128 + SIGINT, "", SIGINT},
        {"SIGTERM while a player is awaited", {"--save-replay", path("new.log").string()}, ActingUser::User, nothing,
         true, 128 + SIGTERM, "", SIGTERM},
        {"SIGHUP while a player is awaited", {"--save-replay", path("new.log").string()}, ActingUser::User, nothing,
         true, 128 + SIGHUP, "", SIGHUP},
        // A file that was there before is the user's, and stays as it was.
        {"SIGINT while a player is awaited, with a file there before", {"--save-replay", path("new.log").string()},
         ActingUser::User, nothing, true, 128 + SIGINT, "", SIGINT, "an older game log"},
        {"a hard link to the game log to repeat, in place of the game log's file",
         {"--repeat", path("repeated.log").string(), "--save-replay", path("new.log").string()}, ActingUser::User,
         in_its_place(path("new.log"), [&] { fs::create_hard_link(path("repeated.log"), path("new.log")); }), true,
         101, removed(path("new.log"))},
        {"a link to the configuration, under the results' name", {"--save-results", path("results.json").string()},
         ActingUser::User, [&] { fs::create_symlink(cfg, path("results.json")); }, true, 101,
         fmt::format("Failed to create results file: open {:?}: it is the same file as --config {:?}",
                     path("results.json").string(), cfg.string())},
        // The game log's file holds the name, which another may not take in a sticky folder.
        {"another user's pipe at the game log's name in a shared folder",
         {"--save-replay", (shared / "live.log").string()}, ActingUser::Nobody, pipe_at(shared / "live.log"), false, 0, ""},
        {"a teammate's pipe, which the teammate reads, in place of the game log's file",
         {"--save-replay", (team / "live.log").string()}, ActingUser::TeamMate,
         in_its_place(team / "live.log", pipe_at(team / "live.log")), true, 101, removed(team / "live.log")},
        {"a teammate's link to the user's private file, in place of the game log's file",
         {"--save-replay", (team / "live.log").string()}, ActingUser::TeamMate,
         in_its_place(team / "live.log", [&] { fs::create_symlink(path("keep.json"), team / "live.log"); }), true, 101,
         removed(team / "live.log")},
        {"a teammate's own file in place of the game log's file", {"--save-replay", (team / "live.log").string()},
         ActingUser::TeamMate, in_its_place(team / "live.log", [&] { write_file(team / "live.log", "the teammate's"); }),
         true, 101, removed(team / "live.log")},
    };
    // Each row gets its own port, configuration and program, and the files are cleaned at the end
    // of the row.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Nobody and TeamMate need root.
        if (c.who != ActingUser::User && not_root) continue;
        const auto port = tarnwick::net::TcpListener::bind("127.0.0.1", 0).local_port();
        // Written again on every row, because the port changes.
        write_file(cfg, awaited_player(port));
        // The configuration's text, which no row may change.
        const std::string config_text = read_file(cfg);
        std::vector<std::string> args{"--batch-mode", "--config", cfg.string()};
        args.insert(args.end(), c.saves.begin(), c.saves.end());
        // Each save option ends with its path, so saves.back() is the file this row watches.
        if (c.there_before) write_file(c.saves.back(), *c.there_before);
        // So that polling sees only this run's output.
        fs::remove(path("stderr.txt"));
        Process program(dir_, args);
        // Start-up is over once the waiting message appears: the game log's file is held and the
        // results' name is still to be judged.
        ASSERT_TRUE(test_support::poll_until(
            [&] { return contains(read_file(path("stderr.txt")), "Waiting for connection"); }, std::chrono::seconds(30)));
        // The change happens while the program waits for its player.
        EXPECT_EQ(changed_by(c.who, c.change), c.changed);
        if (c.signal != 0) {
            // The signal is sent only after the change, while the player is still awaited.
            ASSERT_EQ(::kill(program.pid(), c.signal), 0);
        }
        // The teammate reads the pipe.
        const fs::path& saved = c.saves.back();
        // Non-blocking, so that opening a pipe with no writer returns at once; this reader is what
        // would receive a game log written into it.
        const int reader = fs::is_fifo(saved) ? ::open(saved.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC) : -1;
        // The time limit catches a program left waiting on the pipe.
        const auto outcome = program.wait_at_most(std::chrono::seconds(60));
        EXPECT_EQ(outcome.status, c.status) << outcome.err;
        if (!c.message.empty()) {
            EXPECT_TRUE(contains(outcome.err, c.message)) << outcome.err;
        }
        if (reader >= 0) {
            char got[8] = {};
            // 0 means no writer and -1 with EAGAIN means an empty pipe; any byte means the game
            // log reached the pipe.
            EXPECT_LE(::read(reader, got, sizeof got), 0) << "the game log went into another user's pipe";
            ::close(reader);
        }
        if (c.status == 0) {
            // symlink_status, so a link at the name does not count as the game log's file.
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(saved)) && fs::file_size(saved) > 0)
                << "the game log is not in its file";
        }
        if (c.signal != 0) {
            if (c.there_before) {
                // A file the user already had is left as it was.
                EXPECT_EQ(read_file(saved), *c.there_before);
            } else {
                // A file that start-up made is removed when the signal stops the program.
                EXPECT_FALSE(fs::exists(fs::symlink_status(saved))) << "the game log's file was left behind";
            }
        }
        // No row may write into the log to repeat, the configuration or the user's file.
        EXPECT_EQ(read_file(path("repeated.log")), repeated);
        EXPECT_EQ(read_file(cfg), config_text);
        EXPECT_EQ(read_file(path("keep.json")), "the user's own");
        // Checked only where the teammate's own file is still in place.
        if (fs::is_regular_file(fs::symlink_status(team / "live.log")) && c.who == ActingUser::TeamMate) {
            EXPECT_EQ(read_file(team / "live.log"), "the teammate's");
        }
        // Clears every name a row may have used in all three folders, whichever row used it.
        for (const auto& folder : {dir_, shared, team}) {
            for (const auto& name : {"new.log", "results.json", "live.log"}) fs::remove(folder / name);
        }
    }
    if (not_root) GTEST_SKIP() << *not_root;
}

TEST_F(CliTest, RepeatWithMorePlayersThanTheLogStopsBeforeAnyPlayerIsCreated) {
    // A two-player match with seed 1, recorded for repeating.
    const auto two = config("two.json", match_config(R"("QuickStart", "QuickStart")", 1, 3));
    ASSERT_EQ(run({"--batch-mode", "--config", two, "--save-replay", path("two.log").string()}).status, 0);
    const auto tcp_port = tarnwick::net::TcpListener::bind("127.0.0.1", 0).local_port();
    // Three players, the third on TCP; creating it would start waiting for a connection.
    const auto three = config(
        "three.json", match_config(fmt::format(R"({{"Empty": null}}, {{"Empty": null}}, {{"Tcp": {{"port": {}}}}})", tcp_port), 1, 3));
    // The log's two players against the configuration's three must be found before any player is
    // created.
    auto outcome = run({"--batch-mode", "--config", three, "--repeat", path("two.log").string()});
    EXPECT_EQ(outcome.status, 101);
    EXPECT_TRUE(contains(outcome.err, "The configuration has 3 players, but the game log has only 2")) << outcome.err;
    // The TCP player is never created, so no wait appears.
    EXPECT_FALSE(contains(outcome.err, "Waiting for connection")) << outcome.err;
}

TEST_F(CliTest, RelativePathsAreTakenFromTheProgramsFolder) {
    // The development variable names a source folder whose "static" subfolder
    // becomes the working directory.
    fs::create_directories(path("source/static"));
    // The configuration lies only in source/static, so finding it proves the relative path is
    // taken from there.
    write_file(path("source/static/short.json"), match_config(R"("QuickStart", {"Empty": null})", 5, 2));
    // Relative --config and --save-results with the development variable set.
    auto outcome = run({"--batch-mode", "--config", "short.json", "--save-results", "results.json"},
                       {"VELMORA_DEV_SOURCE_DIR=" + path("source").string()});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    // The results land beside the configuration, not in the folder where the program started.
    EXPECT_TRUE(fs::exists(path("source/static/results.json")));
    EXPECT_FALSE(fs::exists(path("results.json")));
    // A file missing there is named where it was looked for.
    auto missing = run({"--batch-mode", "--config", "missing.json"}, {"VELMORA_DEV_SOURCE_DIR=" + path("source").string()});
    EXPECT_EQ(missing.status, 101);
    // The error shows the full path where the file was looked for.
    EXPECT_TRUE(contains(missing.err, "Could not open file: \"" + path("source/static/missing.json").string() +
                                          "\": No such file or directory (os error 2)"))
        << missing.err;

    // Without it, the executable's folder, wherever the program was started.
    const auto beside = EXE.parent_path() / fmt::format("cli_test_{}.json", ::getpid());
    write_file(beside, match_config(R"("QuickStart", {"Empty": null})", 5, 2));
    auto from_exe = run({"--batch-mode", "--config", beside.filename().string()});
    // Removed before the check, so a failing check does not leave the file in the build folder.
    fs::remove(beside);
    // The configuration was found beside the executable, away from where the program was started.
    EXPECT_EQ(from_exe.status, 0) << from_exe.err;
}

// A QuickStart player against a TCP player driven by a scripted client on the loopback address.
TEST_F(CliTest, TcpPlayersOverLoopback) {
    struct Case {
        std::string name;
        std::string tcp_extra;              // more keys of the Tcp entry
        std::optional<ScriptedClient> client;
        bool crashed;
        std::string comment_part;
        bool finish_received;
    };
    // A crashed player is recorded in the results and its comment, while the program still exits
    // with 0.
    const Case cases[] = {
        {"plays to the end", R"(, "token": "abc")", ScriptedClient{"abc", std::nullopt}, false, "", true},
        {"wrong token", R"(, "token": "abc")", ScriptedClient{"abd", std::nullopt}, true,
         "Player crashed: IO error: IO error: Token mismatch", false},
        {"goes silent", R"(, "timeout": 0.3)", ScriptedClient{"", 4, Ending::Silent}, true,
         "Player crashed: IO error: ", false},
        {"hangs up mid-match", "", ScriptedClient{"", 4, Ending::HangUp}, true, "Player crashed: IO error: ", false},
        {"never connects", R"(, "accept_timeout": 0.5)", std::nullopt, true,
         "Player crashed: IO error: IO error: connection reset", false},
    };
    // Each row gets its own port and program.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto port = tarnwick::net::TcpListener::bind("127.0.0.1", 0).local_port();
        // Seed 11; the Tcp entry gets the row's extra keys after its port.
        const auto cfg = config(
            "tcp.json", match_config(fmt::format(R"("QuickStart", {{"Tcp": {{"port": {}{}}}}})", port, c.tcp_extra),
                                     11, 12));
        // So that stale results from an earlier row cannot pass.
        fs::remove(path("results.json"));
        Process program(dir_, {"--batch-mode", "--config", cfg, "--save-results", path("results.json").string()});
        bool finished = false;
        kimbly::Thread client;
        // The "never connects" row starts no client and relies on its accept timeout.
        if (c.client) client = kimbly::Thread("client", [&] { play_client(port, *c.client, &finished); });
        auto outcome = program.wait();
        client.join();
        // A crashed player does not change the status.
        ASSERT_EQ(outcome.status, 0) << outcome.err;
        const Results results = read_results(path("results.json"));
        ASSERT_EQ(results.players.size(), 2u);
        // The built-in player never crashes in these rows.
        EXPECT_FALSE(results.players[0].crashed);
        EXPECT_EQ(results.players[1].crashed, c.crashed);
        // A player that played to the end has no comment.
        if (c.comment_part.empty()) {
            EXPECT_EQ(results.players[1].comment, std::nullopt);
        } else {
            EXPECT_TRUE(contains(results.players[1].comment.value_or(""), c.comment_part))
                << results.players[1].comment.value_or("(none)");
        }
        // Set by play_client when the client gets the end of the match, which happens only when it
        // played to the end.
        EXPECT_EQ(finished, c.finish_received);
        // The program announces the port it waits on for each TCP player.
        EXPECT_TRUE(contains(outcome.err, fmt::format("Waiting for connection on port {}", port))) << outcome.err;
    }
}

// Every input the program reads is named in its failure, quoted as the
// platform layer quotes paths; a configuration and the state it loads are
// refused once they hold more than any real one could.
TEST_F(CliTest, AnInputThatCannotBeReadIsNamed) {
    // Paths quoted as the program quotes them.
    const auto quoted = [](const fs::path& file) { return fmt::format("{:?}", file.string()); };
    // A configuration loading `state` with one Empty player; the state is substituted as given, so
    // a relative name stays relative.
    const auto loading = [](const std::string& state) {
        return fmt::format(R"({{"game": {{"LoadFrom": "{}"}}, "players": [{{"Empty": null}}]}})", state);
    };
    // Seed 7 with two Empty players, so that the match needs no client.
    const auto players = match_config(R"({"Empty": null}, {"Empty": null})", 7, 3);
    // A log whose last tick is cut off: the match stops when it gets there.
    ASSERT_EQ(run({"--batch-mode", "--config", config("whole.json", players), "--save-replay",
                   path("whole.log").string()})
                  .status,
              0);
    // The complete log, from which the cut one is made.
    const std::string whole = read_file(path("whole.log"));
    // Without its last 5 bytes, the log ends inside a tick, and reading fails there.
    write_file(path("cut.log"), whole.substr(0, whole.size() - 5));
    write_file(path("state.json"), "{\"not\": \"a state\"}");
    // /dev/zero never ends, so reading it must stop at MAX_CONFIG_BYTES.
    const std::string endless = fmt::format("more than {} bytes, the most it may hold", tarnwick::MAX_CONFIG_BYTES);
    // Another user's link in a folder every user may write (root only).
    const auto shared = path("shared");
    // A sticky folder every user may write, where only root can make a link that belongs to
    // another user.
    fs::create_directories(shared);
    fs::permissions(shared, fs::perms(01777));
    // Leads to a configuration that loads; only the link's owner matters.
    fs::create_symlink(path("whole.json"), shared / "config.json");
    // lchown changes the link itself, not what it leads to; it fails without root, and the row is
    // then skipped.
    const bool planted = ::lchown((shared / "config.json").c_str(), test_support::NOBODY, test_support::NOBODY) == 0;
    // One input that cannot be read, and the message the stop begins with.
    struct Case {
        std::string name;
        std::string config_path;  // --config
        std::vector<std::string> extra;
        std::string message;  // how the fatal stop begins
        bool needs_planted_link = false;
    };
    // Most messages end with a quote, which pins the end of the panic message: nothing may follow
    // the named error.
    const Case cases[] = {
        {"missing game log", config("players.json", players), {"--repeat", path("nothing.log").string()},
         "Failed to open game log file: open " + quoted(path("nothing.log")) + ": No such file or directory (os error 2)"},
        {"game log cut short", config("players.json", players), {"--repeat", path("cut.log").string()},
         "Failed to read game log: read " + quoted(path("cut.log")) + ": failed to fill whole buffer'"},
        {"configuration that does not parse", config("broken.json", "{players"), {},
         "Could not load config: " + quoted(path("broken.json")) + ": parse error at line 1"},
        {"endless configuration", "/dev/zero", {}, "Could not load config: \"/dev/zero\": " + endless + "'"},
        {"missing state", config("missing-state.json", loading("nowhere.json")), {},
         "Failed to read file: \"nowhere.json\": No such file or directory (os error 2)'"},
        {"state that does not parse", config("bad-state.json", loading(path("state.json").string())), {},
         "Failed to parse file: " + quoted(path("state.json")) + ": "},
        {"endless state", config("endless-state.json", loading("/dev/zero")), {},
         "Failed to parse file: \"/dev/zero\": " + endless + "'"},
        {"configuration through another user's link", (shared / "config.json").string(), {},
         "Could not open file: " + quoted(shared / "config.json") + ": " + (shared / "config.json").string() +
             " is another user's link, nobody (uid 65534); it is not followed: name what it leads to instead'",
         true},
    };
    // Each row runs the program once with its own arguments.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without the link made to belong to nobody, the row would test nothing.
        if (c.needs_planted_link && !planted) continue;
        std::vector<std::string> args{"--batch-mode", "--config", c.config_path};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        const auto outcome = run(args);
        EXPECT_EQ(outcome.status, 101);
        // The stop is a panic, and its message must begin with the case's text.
        EXPECT_TRUE(contains(outcome.err, "panicked at '" + c.message)) << outcome.err;
    }
    // Given only without root, after every other row has run.
    if (!planted) GTEST_SKIP() << "only root gives a link to another user: " << test_support::why_not_root().value_or("");
}

// Another user's pipes at the saves' names, in a folder anybody may write,
// would hand them the results and the whole game log: start-up refuses
// them as their files, naming them, before any player is awaited, and
// nothing reaches the pipes' reader.
TEST_F(CliTest, AnotherUsersPipeAtASavesNameIsRefusedBeforeAnyPlayerIsAwaited) {
    // Needs accounts for the team to play another user; skipped when there are none.
    if (auto why = test_support::why_no_team_accounts()) GTEST_SKIP() << *why;
    // A copy the team's user can reach and run.
    const test_support::ProgramCopy copy(EXE);
    if (auto why = copy.why_unreachable()) GTEST_SKIP() << *why;
    const test_support::TeamAccounts team;
    // A folder every user may write, with sticky bit, holding nobody's pipes under both save
    // names.
    const auto shared = path("S");
    const auto results = shared / "results.json";
    const auto log = shared / "game.log";
    fs::create_directory(shared);
    fs::permissions(shared, fs::perms(01777));
    std::vector<int> readers;
    for (const auto& pipe : {results, log}) {
        // 0622 lets any user write into the pipe, while only its owner may read from it.
        ASSERT_EQ(::mkfifo(pipe.c_str(), 0622), 0);
        ASSERT_EQ(::chown(pipe.c_str(), test_support::NOBODY, test_support::NOBODY), 0);
        // chmod again, because the mode given to mkfifo is reduced by the umask, while chmod sets
        // 0622 exactly.
        ASSERT_EQ(::chmod(pipe.c_str(), 0622), 0);
        // The test holds a reader on each pipe, so a save opened for writing would not block and
        // its bytes would arrive here.
        readers.push_back(::open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
        ASSERT_GE(readers.back(), 0);
    }
    const auto port = tarnwick::net::TcpListener::bind("127.0.0.1", 0).local_port();
    // The TCP player the program would wait for after start-up.
    const auto cfg = config("config.json", awaited_player(port));
    // The message for either pipe, naming nobody as owner twice.
    const auto refused = [](const fs::path& pipe) {
        return fmt::format("open {:?}: it is another user's pipe, nobody (uid 65534), in a folder they may write: a "
                           "save into it would go to them; ask its owner, nobody (uid 65534), to remove it, or save "
                           "to another file",
                           pipe.string());
    };
    struct Case {
        const char* name;
        std::vector<std::string> saves;
        std::string message;
    };
    // With both saves given, the game log's pipe is the one reported, although --save-results
    // comes first on the command line.
    const Case cases[] = {
        {"both saves", {"--save-results", results.string(), "--save-replay", log.string()},
         "Failed to create replay file: " + refused(log)},
        {"the results", {"--save-results", results.string()}, "Failed to create results file: " + refused(results)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args{"--batch-mode", "--config", cfg};
        args.insert(args.end(), c.saves.begin(), c.saves.end());
        // Removed so the team's user makes its own output files.
        fs::remove(path("stdout.txt"));
        fs::remove(path("stderr.txt"));
        // Lets the team's user create those files in the test folder; set back to 0755 after the
        // row.
        fs::permissions(dir_, fs::perms(0777));
        const auto save_as_the_user = [&] {
            // Changes the child to the team's first user and group before starting the program.
            test_support::become(team.first(), team.team());
            const auto outcome = Process(dir_, args, {}, std::nullopt, {}, copy.path()).wait_at_most(std::chrono::seconds(60));
            // Refused at start-up with status 101, before the player is awaited.
            EXPECT_EQ(outcome.status, 101);
            EXPECT_TRUE(contains(outcome.err, c.message)) << outcome.err;
            EXPECT_FALSE(contains(outcome.err, "Waiting for connection")) << outcome.err;
        };
        // Run in a child, since the identity change cannot be undone.
        IN_CHILD_WITH_LOG(kimbly::logger::LevelFilter::Off, save_as_the_user);
        fs::permissions(dir_, fs::perms(0755));
    }
    // After every row, no byte of either save reached the pipes' reader.
    for (const int reader : readers) {
        char got[8] = {};
        EXPECT_LE(::read(reader, got, sizeof got), 0) << "a save went into another user's pipe";
        ::close(reader);
    }
}

}  // namespace

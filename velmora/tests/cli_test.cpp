// The program as a process: command line, exit statuses, messages on
// standard error and the files it writes.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <kimbly/thread.hpp>
#include <pakko/json.hpp>
#include <pakko/pakko.hpp>
#include <tarnwick/lib/messages.hpp>
#include <tarnwick/lib/results.hpp>
#include <tarnwick/net/tcp_listener.hpp>
#include <tarnwick/net/tcp_stream.hpp>

#include <test_support/log_capture.hpp>
#include <test_support/private_disk.hpp>

#include "program_process.hpp"
#include "scripted_client.hpp"
#include "velmora/game.hpp"

namespace {

using namespace velmora_test;
using namespace std::chrono_literals;
class CliTest : public ProgramTest {};

TEST_F(CliTest, BatchMatchOfBuiltInPlayersWritesResultsAndGameLogThatRepeats) {
    const auto cfg = config("match.json", match_config(R"("QuickStart", "QuickStart")"));
    auto played = run({"--batch-mode", "--config", cfg, "--save-replay", path("match.log").string(),
                       "--save-results", path("results.json").string()});
    ASSERT_EQ(played.status, 0) << played.err;
    const Results results = read_results(path("results.json"));
    EXPECT_EQ(results.players, (std::vector<tarnwick::PlayerResult>{{false, std::nullopt}, {false, std::nullopt}}));
    EXPECT_EQ(results.seed, std::optional<std::uint64_t>(7));
    ASSERT_EQ(results.results.size(), 2u);
    EXPECT_GT(fs::file_size(path("match.log")), 0u);

    // Played again with the same seed: the same log, byte for byte.
    auto again = run({"--batch-mode", "--config", cfg, "--save-replay", path("again.log").string()});
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(read_file(path("again.log")), read_file(path("match.log")));

    auto repeated = run({"--batch-mode", "--config", cfg, "--repeat", path("match.log").string(), "--save-results",
                         path("repeated.json").string()});
    ASSERT_EQ(repeated.status, 0) << repeated.err;
    const Results replayed = read_results(path("repeated.json"));
    EXPECT_EQ(replayed.results, results.results);
    EXPECT_EQ(replayed.seed, std::nullopt);
}

TEST_F(CliTest, CommandLineOutcomes) {
    const auto cfg = config("match.json", match_config(R"("QuickStart", {"Empty": null})", 3, 2));
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out_part;
        std::string err_part;
    };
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
    for (const auto& c : cases) {
        SCOPED_TRACE(fmt::format("{}", fmt::join(c.args, " ")));
        auto outcome = run(c.args);
        EXPECT_EQ(outcome.status, c.status) << outcome.err;
        EXPECT_TRUE(contains(outcome.out, c.out_part)) << outcome.out;
        EXPECT_TRUE(contains(outcome.err, c.err_part)) << outcome.err;
    }
    // Trace lines appear only when asked for.
    EXPECT_FALSE(contains(run({"--batch-mode", "--config", cfg}).err, "Processed"));
}

TEST_F(CliTest, ClientGenerationOptionsAreCheckedWhileParsing) {
    const std::string mode_error = "Only gen | build[-docker] | run[-docker]";
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string err_part;
    };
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
        {{"--client-gen", "."}, 1, "Error: Refusing to remove .: it holds the current directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(fmt::format("{}", fmt::join(c.args, " ")));
        auto outcome = run(c.args);
        EXPECT_EQ(outcome.status, c.status) << outcome.err;
        EXPECT_TRUE(contains(outcome.err, c.err_part)) << outcome.err;
    }
    EXPECT_FALSE(fs::exists(path("clients")));
}

TEST_F(CliTest, ClientGenerationWritesTheSelectedPackages) {
    fs::create_directories(path("clients"));
    write_file(path("clients/old.txt"), "");
    // One language goes into the target itself; a name given twice is one.
    auto outcome = run({"--client-gen", "clients", "--client-gen-language", "Cpp", "--client-gen-language", "Cpp",
                        "--client-gen-preserve-files"});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_TRUE(contains(outcome.err, "Generating Cpp with options ()")) << outcome.err;
    EXPECT_TRUE(fs::exists(path("clients/old.txt")));
    EXPECT_TRUE(fs::exists(path("clients/model/PlayerView.hpp")));
    // The test strategy replaces the template.
    EXPECT_TRUE(contains(read_file(path("clients/MyStrategy.cpp")), "validAutoAttackTargets"));

    // A misspelt field changes nothing, but it is named.
    outcome = run({"--client-gen", "clients", "--client-gen-language", "Python", "--client-gen-options",
                   R"({"Python": {"compilr": "PyPy"}})"});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_TRUE(contains(outcome.err, "Ignoring the unknown field \"compilr\" in the gen options of Python; its fields "
                                      "are compiler, pakko\n"))
        << outcome.err;
    EXPECT_TRUE(contains(outcome.err, "compiler: CPython")) << outcome.err;

    outcome = run({"--client-gen", "clients"});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_FALSE(fs::exists(path("clients/old.txt")));
    EXPECT_TRUE(fs::exists(path("clients/Cpp/CMakeLists.txt")));
}

TEST_F(CliTest, StopsOnBadConfigurationsAndFiles) {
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
    const auto state_folder = path("state folder");
    fs::create_directories(state_folder);
    fs::create_directories(path("disk"));
    const std::string earlier_results = "the results of an earlier match";
    // A player that would keep the program waiting: the save targets are
    // checked before any player is created.
    const auto tcp_port = tarnwick::net::TcpListener::bind("127.0.0.1", 0).local_port();
    const auto waiting = match_config(fmt::format(R"({{"Tcp": {{"port": {}}}}}, {{"Empty": null}})", tcp_port));
    const auto no_folder = path("no/folder");
    // Other names of files the program reads, and of a file not made yet.
    const auto config_file = path("config.json").string();
    const auto state = path("state.json").string();
    fs::create_symlink("state.json", path("state link"));
    fs::create_hard_link(path("state.json"), path("state hard link"));
    fs::create_symlink("fresh.log", path("fresh link"));
    const auto same_file = [](const std::string& target, const std::string& target_path, const std::string& other,
                              const std::string& other_path) {
        return fmt::format("{} {:?} is the same file as {} {:?}", target, target_path, other, other_path);
    };
    // What the folder holds, less the program's own output.
    const auto files = [&] {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_)) names.insert(entry.path().filename());
        names.erase("stdout.txt");
        names.erase("stderr.txt");
        return names;
    };
    const Case cases[] = {
        {"missing", "", {}, "Could not open file: \"" + config_file + "\": No such file or directory (os error 2)"},
        // A folder opens; reading its bytes is what fails.
        {"folder", "", {}, "Could not load config: Is a directory (os error 21)", true},
        {"Empty with a number", match_config(R"("QuickStart", {"Empty": 5})"), {},
         "Could not load config: invalid type: integer `5`, expected unit struct EmptyPlayerOptions"},
        {"Empty with an object", match_config(R"("QuickStart", {"Empty": {}})"), {},
         "Could not load config: invalid type: map, expected unit struct EmptyPlayerOptions"},
        {"unknown player with null", match_config(R"("QuickStart", {"Robot": null})"), {},
         "Could not load config: unknown variant `Robot`, expected one of `Keyboard`, `QuickStart`, `Tcp`, `Empty`"},
        {"player as a number", match_config(R"("QuickStart", 5)"), {},
         "Could not load config: invalid type: integer `5`, expected variant identifier"},
        {"player with two names", match_config(R"({"Keyboard": null, "QuickStart": null})"), {},
         "Could not load config: invalid type: map, expected variant identifier"},
        {"Keyboard with an object", match_config(R"("QuickStart", {"Keyboard": {}})"), {},
         "Could not load config: invalid type: map, expected unit"},
        {"QuickStart with an array", match_config(R"("QuickStart", {"QuickStart": []})"), {},
         "Could not load config: invalid type: sequence, expected unit"},
        {"Round1 with an array", R"({"game": {"Create": {"Round1": []}}, "players": []})", {},
         "Could not load config: invalid type: sequence, expected unit"},
        {"unknown preset", R"({"game": {"Create": "Robot"}, "players": []})", {},
         "Could not load config: unknown variant `Robot`, expected one of `Round1`, `Round2`, `Finals`, `Custom`"},
        {"preset as a number", R"({"game": {"Create": 1}, "players": []})", {},
         "Could not load config: invalid type: integer `1`, expected variant identifier"},
        {"unknown game start", R"({"game": {"Robot": null}, "players": []})", {},
         "Could not load config: unknown variant `Robot`, expected one of `LoadFrom`, `Create`"},
        {"game start as a list", R"({"game": [], "players": []})", {},
         "Could not load config: invalid type: sequence, expected variant identifier"},
        {"not json", "{players", {}, "Could not load config: "},
        {"bare Empty", match_config(R"("QuickStart", "Empty")"), {}, "Could not load config: "},
        {"unknown player", match_config(R"("QuickStart", "Robot")"), {},
         "Could not load config: unknown variant `Robot`, expected one of `Keyboard`, `QuickStart`, `Tcp`, `Empty`"},
        {"bare Tcp", match_config(R"("QuickStart", "Tcp")"), {}, "Could not load config: "},
        {"negative seed", R"({"seed": -1, "game": {"Create": "Round1"}, "players": []})", {}, "Could not load config: "},
        {"port too big", match_config(R"({"Tcp": {"port": 70000}})"), {}, "Could not load config: "},
        // Refused before any port is bound, naming the option.
        {"negative time-out", match_config(R"({"Tcp": {"port": 31999, "timeout": -1}})"), {},
         "Could not load config: `timeout` of -1 seconds is below the shortest time-out, 0.001 seconds"},
        {"negative accept time-out", match_config(R"({"Tcp": {"port": 31999, "accept_timeout": -5}})"), {},
         "Could not load config: `accept_timeout` of -5 seconds is below the shortest time-out, 0.001 seconds"},
        {"five players", match_config(R"({"Empty": null}, {"Empty": null}, {"Empty": null}, {"Empty": null}, {"Empty": null})"), {},
         "The configuration has 5 players, at most 4 can play"},
        {"missing state", R"({"game": {"LoadFrom": "nowhere.json"}, "players": [{"Empty": null}]})", {},
         "Failed to read file: "},
        {"bad state", fmt::format(R"({{"game": {{"LoadFrom": "{}"}}, "players": [{{"Empty": null}}]}})",
                                  path("state.json").string()),
         {}, "Failed to parse file: "},
        {"state is a folder", fmt::format(R"({{"game": {{"LoadFrom": "{}"}}, "players": [{{"Empty": null}}]}})",
                                          state_folder.string()),
         {}, "Failed to parse file: Is a directory (os error 21)"},
        {"missing game log", match_config(R"({"Empty": null}, {"Empty": null})"), {"--repeat", path("nothing.log").string()},
         "Failed to open game log file: "},
        {"replay folder missing", waiting, {"--save-replay", (no_folder / "match.log").string()},
         "Failed to create replay file: \"" + (no_folder / "match.log").string() + "\": No such file or directory"},
        {"results folder missing", waiting, {"--save-results", (no_folder / "results.json").string()},
         "Failed to create results file: \"" + (no_folder / "results.json").string() + "\": No such file or directory"},
        // Checking the targets creates no file and empties none.
        {"targets checked, then the game log to repeat missing", match_config(R"({"Empty": null}, {"Empty": null})"),
         {"--save-replay", path("state.json").string(), "--save-results", path("new.json").string(), "--repeat",
          path("nothing.log").string()},
         "Failed to open game log file: "},
        {"full disk for the results", match_config(R"({"Empty": null}, {"Empty": null})"),
         {"--save-results", path("disk/results.json").string()},
         "Failed to write results: \"" + path("disk/results.json").string() + "\": No space left on device",
         false, true},
        // The initial state is written at once, before any tick.
        {"full disk for the game log", match_config(R"({"Empty": null}, {"Empty": null})"),
         {"--save-replay", "/dev/full"},
         "Failed to write replay: \"/dev/full\": No space left on device (os error 28)"},
        // A save onto a file the program reads, or onto the other save,
        // would destroy it: refused before any player waits.
        {"game log onto the configuration", waiting, {"--save-replay", config_file},
         "Failed to create replay file: " + same_file("--save-replay", config_file, "--config", config_file)},
        {"results onto the game log to repeat", waiting, {"--repeat", state, "--save-results", state},
         "Failed to create results file: " + same_file("--save-results", state, "--repeat", state)},
        {"game log onto the game log to repeat, through a link", waiting,
         {"--repeat", state, "--save-replay", path("state link").string()},
         "Failed to create replay file: " + same_file("--save-replay", path("state link").string(), "--repeat", state)},
        {"results onto the replay, by a hard link", waiting,
         {"--replay", state, "--save-results", path("state hard link").string()},
         "Failed to create results file: " +
             same_file("--save-results", path("state hard link").string(), "--replay", state)},
        {"both saves onto one existing file", waiting,
         {"--save-replay", state, "--save-results", path("state link").string()},
         "Failed to create results file: " +
             same_file("--save-results", path("state link").string(), "--save-replay", state)},
        {"game log onto the game state to load",
         fmt::format(R"({{"game": {{"LoadFrom": "{}"}}, "players": [{{"Tcp": {{"port": {}}}}}]}})", state, tcp_port),
         {"--save-replay", path("state hard link").string()},
         "Failed to create replay file: " +
             same_file("--save-replay", path("state hard link").string(), "LoadFrom of --config", state)},
        {"both saves onto one new file", waiting,
         {"--save-replay", path("fresh.log").string(), "--save-results", path("fresh.log").string()},
         "Failed to create results file: " + same_file("--save-results", path("fresh.log").string(), "--save-replay",
                                                       path("fresh.log").string())},
        {"both saves onto one new file, one through a link", waiting,
         {"--save-replay", path("fresh link").string(), "--save-results", path("fresh.log").string()},
         "Failed to create results file: " + same_file("--save-results", path("fresh.log").string(), "--save-replay",
                                                       path("fresh link").string())},
    };
    const auto not_root = test_support::why_not_root();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.full_disk && not_root) continue;
        const auto file = path("config.json");
        fs::remove_all(file);
        if (!c.config.empty()) write_file(file, c.config);
        if (c.folder) fs::create_directories(file);
        std::vector<std::string> args{"--batch-mode", "--config", file.string()};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        const auto stop = [&] {
            if (c.full_disk) {
                test_support::mount_private_disk(path("disk"), 64 * 1024);
                write_file(path("disk/results.json"), earlier_results);
                test_support::fill_disk(path("disk"));
            }
            const auto files_before = files();
            const auto state_before = read_file(path("state.json"));
            auto outcome = Process(dir_, args).wait_at_most(std::chrono::seconds(60));
            EXPECT_EQ(outcome.status, 101);
            EXPECT_TRUE(contains(outcome.err, c.message)) << outcome.err;
            EXPECT_FALSE(contains(outcome.err, "Waiting for connection")) << outcome.err;
            EXPECT_EQ(files(), files_before);
            EXPECT_EQ(read_file(path("state.json")), state_before);
            if (!c.folder) {
                EXPECT_EQ(read_file(file), c.config);
            }
            if (c.full_disk) {
                EXPECT_EQ(read_file(path("disk/results.json")), earlier_results);
            }
        };
        if (c.full_disk) {
            IN_CHILD_WITH_LOG(kimbly::logger::LevelFilter::Off, stop);
        } else {
            stop();
        }
    }
    if (not_root) GTEST_SKIP() << *not_root;
}

TEST_F(CliTest, RepeatWithMorePlayersThanTheLogStopsBeforeAnyPlayerIsCreated) {
    const auto two = config("two.json", match_config(R"("QuickStart", "QuickStart")", 1, 3));
    ASSERT_EQ(run({"--batch-mode", "--config", two, "--save-replay", path("two.log").string()}).status, 0);
    const auto tcp_port = tarnwick::net::TcpListener::bind("127.0.0.1", 0).local_port();
    const auto three = config(
        "three.json", match_config(fmt::format(R"({{"Empty": null}}, {{"Empty": null}}, {{"Tcp": {{"port": {}}}}})", tcp_port), 1, 3));
    auto outcome = run({"--batch-mode", "--config", three, "--repeat", path("two.log").string()});
    EXPECT_EQ(outcome.status, 101);
    EXPECT_TRUE(contains(outcome.err, "The configuration has 3 players, but the game log has only 2")) << outcome.err;
    EXPECT_FALSE(contains(outcome.err, "Waiting for connection")) << outcome.err;
}

TEST_F(CliTest, RelativePathsAreTakenFromTheProgramsFolder) {
    // The development variable names a source folder whose "static" subfolder
    // becomes the working directory.
    fs::create_directories(path("source/static"));
    write_file(path("source/static/short.json"), match_config(R"("QuickStart", {"Empty": null})", 5, 2));
    auto outcome = run({"--batch-mode", "--config", "short.json", "--save-results", "results.json"},
                       {"VELMORA_DEV_SOURCE_DIR=" + path("source").string()});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_TRUE(fs::exists(path("source/static/results.json")));
    EXPECT_FALSE(fs::exists(path("results.json")));
    // A file missing there is named where it was looked for.
    auto missing = run({"--batch-mode", "--config", "missing.json"}, {"VELMORA_DEV_SOURCE_DIR=" + path("source").string()});
    EXPECT_EQ(missing.status, 101);
    EXPECT_TRUE(contains(missing.err, "Could not open file: \"" + path("source/static/missing.json").string() +
                                          "\": No such file or directory (os error 2)"))
        << missing.err;

    // Without it, the executable's folder, wherever the program was started.
    const auto beside = EXE.parent_path() / fmt::format("cli_test_{}.json", ::getpid());
    write_file(beside, match_config(R"("QuickStart", {"Empty": null})", 5, 2));
    auto from_exe = run({"--batch-mode", "--config", beside.filename().string()});
    fs::remove(beside);
    EXPECT_EQ(from_exe.status, 0) << from_exe.err;
}

TEST_F(CliTest, TcpPlayersOverLoopback) {
    struct Case {
        std::string name;
        std::string tcp_extra;              // more keys of the Tcp entry
        std::optional<ScriptedClient> client;
        bool crashed;
        std::string comment_part;
        bool finish_received;
    };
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
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto port = tarnwick::net::TcpListener::bind("127.0.0.1", 0).local_port();
        const auto cfg = config(
            "tcp.json", match_config(fmt::format(R"("QuickStart", {{"Tcp": {{"port": {}{}}}}})", port, c.tcp_extra),
                                     11, 12));
        fs::remove(path("results.json"));
        Process program(dir_, {"--batch-mode", "--config", cfg, "--save-results", path("results.json").string()});
        bool finished = false;
        kimbly::Thread client;
        if (c.client) client = kimbly::Thread("client", [&] { play_client(port, *c.client, &finished); });
        auto outcome = program.wait();
        client.join();
        ASSERT_EQ(outcome.status, 0) << outcome.err;
        const Results results = read_results(path("results.json"));
        ASSERT_EQ(results.players.size(), 2u);
        EXPECT_FALSE(results.players[0].crashed);
        EXPECT_EQ(results.players[1].crashed, c.crashed);
        if (c.comment_part.empty()) {
            EXPECT_EQ(results.players[1].comment, std::nullopt);
        } else {
            EXPECT_TRUE(contains(results.players[1].comment.value_or(""), c.comment_part))
                << results.players[1].comment.value_or("(none)");
        }
        EXPECT_EQ(finished, c.finish_received);
        EXPECT_TRUE(contains(outcome.err, fmt::format("Waiting for connection on port {}", port))) << outcome.err;
    }
}

}  // namespace

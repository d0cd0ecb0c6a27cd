/*
 * Tests reading and saving match configuration files, loading a saved game state, and writing
 * results files. Table-driven cases pass JSON text through pakko::json::parse<Config>. Each case
 * is checked against an expected value, or against a fragment of the reader's error message. Saved
 * output is compared byte for byte with the pretty form and then parsed back. Game-init and
 * results cases write into a scratch folder, catch the panic through panic_message, and check that
 * its message begins with the expected text. The results cases also check that the file already on
 * disk survives a failed write.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>
#include <string>

#include <sys/resource.h>

#include <fmt/format.h>
#include <kimbly/panic.hpp>
#include <pakko/json.hpp>
#include <pakko/pakko.hpp>

#include "fake_game.hpp"
#include "test_support/panic_message.hpp"
#include "tarnwick/lib/config_file.hpp"
#include "tarnwick/lib/full_results.hpp"
#include "tarnwick/player/tcp.hpp"
#include "test_support/files.hpp"
#include "test_support/log_capture.hpp"
#include "test_support/scratch_folder.hpp"

namespace {

namespace fs = std::filesystem;
using tarnwick::player::EmptyPlayerOptions;
using tarnwick::player::tcp::TcpPlayerOptions;

// Player entries of the three shapes a game's entries come in: a bare name,
// a record and the empty record.
struct Bot {
    bool operator==(const Bot&) const = default;
};
struct Tcp {
    TcpPlayerOptions options;
    bool operator==(const Tcp&) const = default;
};
struct Empty {
    EmptyPlayerOptions options;
    bool operator==(const Empty&) const = default;
};
// Bot has no fields, yet the tests show it read from a bare "Bot" and from {"Bot": null}, and
// saved as the bare string "Bot".
constexpr auto pakko_describe(pakko::Tag<Bot>) { return pakko::record<Bot>("Bot", pakko::no_doc()); }
constexpr auto pakko_describe(pakko::Tag<Tcp>) {
    // As a wrapper, the Tcp entry's JSON is the options' own JSON, so both {"Tcp": {"port": 1}}
    // and the positional {"Tcp": [null, 1, ...]} are read.
    return pakko::wrapper<Tcp>("Tcp", pakko::no_doc(), pakko::field("options", &Tcp::options));
}
constexpr auto pakko_describe(pakko::Tag<Empty>) {
    return pakko::wrapper<Empty>("Empty", pakko::no_doc(), pakko::field("options", &Empty::options));
}
struct Entry {
    std::variant<Bot, Tcp, Empty> value;
    bool operator==(const Entry&) const = default;
};
// The alternative is chosen by its variant name, and the tests expect unknown names to be listed
// in declaration order: `Bot`, `Tcp`, `Empty`.
constexpr auto pakko_describe(pakko::Tag<Entry>) { return pakko::one_of<Entry>("Entry", pakko::no_doc(), &Entry::value); }

using Config = tarnwick::FullOptions<Entry, fake::Options>;
using Create = tarnwick::game_init_config::Create<fake::Options>;
using tarnwick::game_init_config::LoadFrom;

using test_support::panic_message;

// Reinterprets the saved bytes as characters without any conversion, so the pretty form can be
// compared directly with a string literal.
std::string bytes_text(const std::vector<std::byte>& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

using test_support::read_file;

TEST(FullOptions, ReadsConfigurations) {
    // The largest 64-bit seed, 18446744073709551615, must read back exactly rather than through a
    // double.
    const auto max = std::numeric_limits<std::uint64_t>::max();
    // Positional order, as the saved form shows: host, port, accept_timeout, timeout, token, so
    // 2.5 is accept_timeout and 0.5 is timeout.
    TcpPlayerOptions full_tcp{"localhost", 65535, 2.5, 0.5, "t"};
    struct Case {
        const char* json;
        Config expected;
    };
    // A missing or null seed gives nullopt, records may be arrays in field order, missing Tcp
    // fields give nullopt, and unknown keys such as "name" or "comment" are skipped.
    const Case cases[] = {
        {R"({"game": {"Create": {"max_ticks": 3}}, "players": ["Bot", "Bot"]})",
         {std::nullopt, {Create{{3}}}, {{Bot{}}, {Bot{}}}}},
        {R"({"seed": null, "game": {"Create": {"max_ticks": 3}}, "players": []})", {std::nullopt, {Create{{3}}}, {}}},
        {R"({"seed": 18446744073709551615, "game": {"LoadFrom": "saved.json"}, "players": []})",
         {max, {LoadFrom{"saved.json"}}, {}}},
        {R"({"game": {"Create": {"max_ticks": 1}}, "players": [{"Tcp": {"port": 31001}}]})",
         {std::nullopt, {Create{{1}}}, {{Tcp{{std::nullopt, 31001, std::nullopt, std::nullopt, std::nullopt}}}}}},
        {R"({"game": {"Create": {"max_ticks": 1}}, "players": [{"Tcp": {"port": 0, "name": "skipped"}}]})",
         {std::nullopt, {Create{{1}}}, {{Tcp{{std::nullopt, 0, std::nullopt, std::nullopt, std::nullopt}}}}}},
        {R"({"game": {"Create": {"max_ticks": 1}},
             "players": [{"Tcp": ["localhost", 65535, 2.5, 0.5, "t"]}]})",
         {std::nullopt, {Create{{1}}}, {{Tcp{full_tcp}}}}},
        // The shortest time-outs allowed, a millisecond, and a long one.
        {R"({"game": {"Create": {"max_ticks": 1}}, "players": [{"Tcp": [null, 1, 0.001, 1e9, null]}]})",
         {std::nullopt, {Create{{1}}}, {{Tcp{{std::nullopt, 1, 0.001, 1e9, std::nullopt}}}}}},
        {R"({"game": {"Create": {"max_ticks": 1}}, "players": [{"Empty": null}, {"Bot": null}]})",
         {std::nullopt, {Create{{1}}}, {{Empty{}}, {Bot{}}}}},
        {R"([7, {"Create": {"max_ticks": 1}}, ["Bot"]])", {7, {Create{{1}}}, {{Bot{}}}}},
        {R"({"players": [], "comment": "skipped", "game": {"Create": {"max_ticks": 2}}})",
         {std::nullopt, {Create{{2}}}, {}}},
    };
    // The try turns a thrown parse error into one failure that carries its message, and the loop
    // goes on to the next case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        try {
            EXPECT_EQ(pakko::json::parse<Config>(c.json), c.expected);
        } catch (const std::exception& error) {
            ADD_FAILURE() << error.what();
        }
    }
}

TEST(FullOptions, RefusesBadConfigurations) {
    struct Case {
        const char* json;
        // An empty part always matches, since find("") returns 0; such cases only check that the
        // text is refused.
        const char* error_part;  // a part of the reader's message
    };
    // The cases cover integers out of range (seed -1, port 65536 or -1), time-outs outside 0.001
    // seconds up to what can be held, wrong types, unit variants written as bare names or with
    // content, duplicate fields, and arrays shorter than the record.
    const Case cases[] = {
        {R"({"seed": -1, "game": {"Create": {"max_ticks": 1}}, "players": []})", ""},
        {R"({"game": {"Create": {"max_ticks": 1}}, "players": [{"Tcp": {"port": 65536}}]})", ""},
        {R"({"game": {"Create": {"max_ticks": 1}}, "players": [{"Tcp": {"port": -1}}]})", ""},
        {R"({"game": {"Create": {"max_ticks": 1}}, "players": [{"Tcp": {}}]})", "port"},
        // Time-outs the socket or the accept loop could not use, named.
        {R"({"game": {"Create": {"max_ticks": 1}}, "players": [{"Tcp": {"port": 1, "timeout": -1}}]})",
         "`timeout` of -1 seconds is below the shortest time-out, 0.001 seconds"},
        {R"({"game": {"Create": {"max_ticks": 1}}, "players": [{"Tcp": {"port": 1, "timeout": 1e-300}}]})",
         "`timeout` of 1e-300 seconds is below the shortest"},
        {R"({"game": {"Create": {"max_ticks": 1}}, "players": [{"Tcp": {"port": 1, "timeout": 0}}]})",
         "`timeout` of 0 seconds is below the shortest"},
        {R"({"game": {"Create": {"max_ticks": 1}}, "players": [{"Tcp": {"port": 1, "timeout": 1e300}}]})",
         "`timeout` of 1e+300 seconds is too large to hold"},
        {R"({"game": {"Create": {"max_ticks": 1}}, "players": [{"Tcp": {"port": 1, "accept_timeout": -5}}]})",
         "`accept_timeout` of -5 seconds is below the shortest"},
        {R"({"game": {"Create": {"max_ticks": 1}}, "players": [{"Tcp": [null, 1, 0.0009, 2, null]}]})",
         "`accept_timeout` of 0.0009 seconds is below the shortest"},
        {R"({"game": {"Create": {"max_ticks": 1}}, "players": [{"Tcp": {"port": 1, "timeout": "5"}}]})",
         "invalid type: string \"5\", expected a number"},
        {R"({"game": {"Create": {"max_ticks": 1}}, "players": ["Empty"]})", ""},
        {R"({"game": {"Create": {"max_ticks": 1}}, "players": ["Tcp"]})", ""},
        {R"({"game": "Create", "players": []})", ""},
        {R"({"game": "LoadFrom", "players": []})", ""},
        {R"({"game": {"Create": {"max_ticks": 1}}, "players": ["Robot"]})",
         "unknown variant `Robot`, expected one of `Bot`, `Tcp`, `Empty`"},
        {R"({"game": {"Create": {"max_ticks": 1}}, "players": [{"Robot": null}]})",
         "unknown variant `Robot`, expected one of `Bot`, `Tcp`, `Empty`"},
        {R"({"game": {"Robot": null}, "players": []})", "unknown variant `Robot`, expected one of `LoadFrom`, `Create`"},
        {R"({"game": {"Create": {"max_ticks": 1}}, "players": [5]})",
         "invalid type: integer `5`, expected variant identifier"},
        {R"({"game": {"Create": {"max_ticks": 1}}, "players": [{}]})", "invalid type: map, expected variant identifier"},
        {R"({"game": {"Create": {"max_ticks": 1}}, "players": [{"Bot": null, "Empty": null}]})",
         "invalid type: map, expected variant identifier"},
        {R"({"game": null, "players": []})", "invalid type: null, expected variant identifier"},
        {R"({"game": {"Create": {"max_ticks": 1}}, "players": [{"Bot": 1}]})", "invalid type: integer `1`, expected unit"},
        {R"({"game": {"Create": {"max_ticks": 1}}, "players": [{"Bot": {}}]})", "invalid type: map, expected unit"},
        {R"({"game": {"Create": {"max_ticks": 1}}, "players": [{"Bot": []}]})", "invalid type: sequence, expected unit"},
        {R"({"game": {"Create": {"max_ticks": 1}}, "players": [{"Empty": 5}]})",
         "invalid type: integer `5`, expected unit struct EmptyPlayerOptions"},
        {R"({"game": {"Create": {"max_ticks": 1}}, "players": [{"Empty": {}}]})",
         "invalid type: map, expected unit struct EmptyPlayerOptions"},
        {R"({"game": {"Create": {"max_ticks": 1}}, "players": [{"Empty": []}]})",
         "invalid type: sequence, expected unit struct EmptyPlayerOptions"},
        {R"({"players": []})", "game"},
        {R"({"game": {"Create": {"max_ticks": 1}}, "players": [], "players": []})", "players"},
        {R"([7, {"Create": {"max_ticks": 1}}])", "struct FullOptions with 3 elements"},
        {R"({"game": {"Create": {"max_ticks": 1}}, "players": [{"Tcp": [null, 1]}]})",
         "struct TcpPlayerOptions with 5 elements"},
        {R"("config")", "struct FullOptions"},
        {R"({"game": {"Create": {"max_ticks": 1}}, "players": [{"Tcp": 5}]})", "struct TcpPlayerOptions"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        try {
            // Only pakko::json::Error is caught, so a parse that throws any other type escapes the
            // loop and fails the test.
            pakko::json::parse<Config>(c.json);
            ADD_FAILURE() << "accepted";
        } catch (const pakko::json::Error& error) {
            EXPECT_NE(std::string(error.what()).find(c.error_part), std::string::npos) << error.what();
        }
    }
}

// The pretty form uses two-space indents and writes absent options as null, Empty as {"Empty":
// null} and Bot as a bare string, with no newline after the closing brace.
TEST(FullOptions, SavesThePrettyFormAndReadsItBack) {
    Config config{std::nullopt,
                  {Create{{4}}},
                  {{Tcp{{std::nullopt, 31001, std::nullopt, std::nullopt, std::nullopt}}}, {Empty{}}, {Bot{}}}};
    std::vector<std::byte> bytes;
    pakko::VecWriter writer(bytes);
    tarnwick::save(config, writer);
    const std::string text = bytes_text(bytes);
    EXPECT_EQ(text, R"({
  "seed": null,
  "game": {
    "Create": {
      "max_ticks": 4
    }
  },
  "players": [
    {
      "Tcp": {
        "host": null,
        "port": 31001,
        "accept_timeout": null,
        "timeout": null,
        "token": null
      }
    },
    {
      "Empty": null
    },
    "Bot"
  ]
})");
    // Reading the saved text back must give the same config, so nothing the saver writes is lost
    // or refused by the reader.
    EXPECT_EQ(pakko::json::parse<Config>(text), config);

    // A second round trip covers a set seed and a LoadFrom path containing a space.
    Config loading{12, {LoadFrom{"saved game.json"}}, {}};
    std::vector<std::byte> again;
    pakko::VecWriter again_writer(again);
    tarnwick::save(loading, again_writer);
    EXPECT_EQ(pakko::json::parse<Config>(bytes_text(again)), loading);
}

// Byte 0xff cannot occur in UTF-8, so the path cannot be written as a JSON string.
TEST(FullOptions, PathThatIsNotUtf8CannotBeSaved) {
    Config config{std::nullopt, {LoadFrom{std::string("state\xff.json")}}, {}};
    std::vector<std::byte> bytes;
    pakko::VecWriter writer(bytes);
    try {
        tarnwick::save(config, writer);
        ADD_FAILURE() << "saved";
    } catch (const pakko::IoError& error) {
        EXPECT_STREQ(error.what(), "path contains invalid UTF-8 characters");
    }
    // No byte reached the writer, so the path is refused before any output is written.
    EXPECT_TRUE(bytes.empty());
}

TEST(GameInitConfig, CreateGivesTheOptions) {
    // A Create entry yields its options unchanged, with no state made from them.
    auto init = tarnwick::into_game_init<fake::Game>({Create{{9}}});
    ASSERT_TRUE(std::holds_alternative<fake::Options>(init));
    EXPECT_EQ(std::get<fake::Options>(init).max_ticks, 9u);
}

TEST(GameInitConfig, LoadFromReadsOneSavedState) {
    // tick 4, max_ticks 10, draw 77 and two scores; the loaded state must equal this one exactly.
    const fake::Game saved{4, 10, 77, {1, 2}};
    const std::string json = pakko::json::dump(saved);
    const test_support::ScratchFolder scratch("config_files_test_");
    struct Case {
        std::string name;
        std::optional<std::string> content;  // absent: no file
        // Empty: loads `saved`; else how the stop begins, "{}" standing for
        // the quoted path.
        std::string stop;
        bool folder = false;  // a folder in place of the file
        std::optional<fs::path> device;  // read in place of a scratch file
    };
    // Whitespace around the JSON is accepted, but a second value, a cut-off value, an empty file,
    // a missing file, a folder and an endless device are each refused. The {{}} in the last
    // template survives the first format as a literal {} for the later substitution.
    const Case cases[] = {
        {"state.json", json, "", false, std::nullopt},
        {"spaced.json", "\n " + json + " \n\t", "", false, std::nullopt},
        {"trailing.json", json + " {}", "Failed to parse file: {}: ", false, std::nullopt},
        {"broken.json", "{\"tick\": 4", "Failed to parse file: {}: ", false, std::nullopt},
        {"empty.json", "", "Failed to parse file: {}: ", false, std::nullopt},
        {"missing.json", std::nullopt, "Failed to read file: {}: No such file or directory (os error 2)", false,
         std::nullopt},
        // A folder opens but its bytes cannot be read.
        {"folder.json", std::nullopt, "Failed to parse file: {}: Is a directory (os error 21)", true, std::nullopt},
        // A device that never ends is refused once the bound is passed.
        {"endless", std::nullopt,
         fmt::format("Failed to parse file: {{}}: more than {} bytes, the most it may hold", tarnwick::MAX_CONFIG_BYTES),
         false, "/dev/zero"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A device case reads its fixed path, and every other case reads a file of its name in the
        // scratch folder.
        const auto path = c.device.value_or(scratch / c.name);
        // A file is written only when content is given, so missing.json stays absent.
        if (c.content) std::ofstream(path, std::ios::binary) << *c.content;
        if (c.folder) fs::create_directories(path);
        if (c.stop.empty()) {
            auto init = tarnwick::into_game_init<fake::Game>({LoadFrom{path}});
            ASSERT_TRUE(std::holds_alternative<fake::Game>(init));
            EXPECT_EQ(std::get<fake::Game>(init), saved);
        } else {
            // fmt::runtime is needed because the template is not a compile-time constant. {:?}
            // quotes and escapes the path, so "{}" becomes the path in double quotes, as the
            // reader's message prints it.
            const std::string stop = fmt::format(fmt::runtime(c.stop), fmt::format("{:?}", path.string()));
            const std::string message = panic_message([&] { tarnwick::into_game_init<fake::Game>({LoadFrom{path}}); });
            // Only the start is compared, because the parser's or the OS's detail after it can
            // vary.
            EXPECT_TRUE(message.starts_with(stop)) << message;
        }
    }
}

TEST(ResultsFile, WrittenInThePrettyFormWithoutFinalNewline) {
    const test_support::ScratchFolder scratch("config_files_test_");
    const auto path = scratch / "results.json";
    // The old text is longer than the results, so a write that did not truncate would leave its
    // tail behind.
    std::ofstream(path) << "an older and much longer file that must be truncated away";
    // Two players, the second crashed with a comment, results {12, 0} and no seed.
    tarnwick::FullResults<std::vector<std::uint64_t>> results{
        {{false, std::nullopt}, {true, "Player crashed: IO error: gone"}}, {12, 0}, std::nullopt};
    // results_writer returns a callable that is then given the results.
    tarnwick::results_writer<fake::Game>(path)(results);
    EXPECT_EQ(read_file(path), R"({
  "players": [
    {
      "crashed": false,
      "comment": null
    },
    {
      "crashed": true,
      "comment": "Player crashed: IO error: gone"
    }
  ],
  "results": [
    12,
    0
  ],
  "seed": null
})");
}

TEST(ResultsFile, FailuresStopTheProgramAndKeepTheOldFile) {
    // One player, results {1} and seed 5; the content does not matter, since every case is meant
    // to fail.
    tarnwick::FullResults<std::vector<std::uint64_t>> results{{{false, std::nullopt}}, {1}, 5};
    const std::string old_text = "the results of an earlier match";
    const test_support::ScratchFolder scratch("config_files_test_");
    const auto kept = scratch / "kept.json";
    // Two levels of folders that do not exist; the last check shows that the failed write creates
    // neither.
    const auto missing_folder = scratch / "no/such/folder";
    // The results' name, linked to a file the match reads once the list of
    // its files was made.
    const auto linked = scratch / "linked.json";
    std::ofstream(kept, std::ios::binary) << old_text;
    // Records --config as read from kept and --save-results as written to linked. The judged case
    // passes the --save-results entry so it is compared with the others.
    kimbly::platform::FilesInUse in_use;
    in_use.add_read("--config", test_support::reader_of(kept));
    in_use.add_written("--save-results", *test_support::save_of(linked));
    struct Case {
        const char* name;
        fs::path path;
        // With RLIMIT_FSIZE at zero, any write to a regular file fails with EFBIG, which reads as
        // "File too large".
        bool file_size_limit;  // no byte can be written, as on a full disk
        std::string stop;      // the start of the message
        bool judged = false;   // against `in_use`
    };
    const Case cases[] = {
        {"folder missing", missing_folder / "results.json", false,
         "Failed to create results file: create temporary file \"" + (missing_folder / "results.json").string() +
             "\": No such file"},
        // The text fits the buffer, so only the checked flush can notice the full disk.
        {"device full", "/dev/full", false, "Failed to write results: write \"/dev/full\": No space left on device"},
        {"no byte writable", kept, true, "Failed to write results: write \"" + kept.string() + "\": File too large"},
        {"a file in use", linked, false,
         "Failed to create results file: open \"" + linked.string() + "\": it is the same file as --config \"" +
             kept.string() + "\"",
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the old text, since "no byte writable" targets kept itself.
        std::ofstream(kept, std::ios::binary) << old_text;
        const auto write = [&] {
            if (c.file_size_limit) {
                // With SIGXFSZ ignored, passing the size limit makes the write fail with an error
                // instead of ending the process with the signal.
                std::signal(SIGXFSZ, SIG_IGN);
                const rlimit none{0, 0};
                ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &none), 0);
            }
            // The link makes linked resolve to kept, so the results path names the same file as
            // --config.
            if (c.judged) fs::create_symlink(kept, linked);
            const std::string stop = test_support::panic_message([&] {
                if (c.judged) {
                    // entries().back() is the --save-results entry, which was added last.
                    tarnwick::write_results(c.path, results, &in_use, &in_use.entries().back());
                } else {
                    tarnwick::write_results(c.path, results);
                }
            });
            // rfind with position 0 returns 0 only when the message begins with the expected text.
            EXPECT_EQ(stop.rfind(c.stop, 0), 0u) << stop;
        };
        // The case runs through IN_CHILD_WITH_LOG with logging off, so no log output comes from
        // the expected panic.
        IN_CHILD_WITH_LOG(kimbly::logger::LevelFilter::Off, write);
        // The first case's message shows that results are first created as a temporary file; here
        // kept must still hold the old text after each failure.
        EXPECT_EQ(read_file(kept), old_text);
    }
    EXPECT_EQ(fs::exists(scratch / "no"), false);
}

}  // namespace

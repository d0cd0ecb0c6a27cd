// Values from a configuration or the command line reach whoever runs the
// program as text: a line feed or an escape sequence in one can neither forge
// a line of its own nor drive the terminal, and a bidirectional control in
// one cannot show the rest of the line in another order.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "program_process.hpp"

namespace {

using namespace velmora_test;
using namespace std::chrono_literals;

// The value as the command line gives it, as a JSON text writes it, and as
// messages show it.
const std::string FORGED_VALUE = "Quick\nINFO - forged\x1b[2J\xC2\x85\xE2\x80\xAE";
const std::string FORGED_VALUE_JSON = R"(Quick\nINFO - forged\u001b[2J\u0085\u202e)";
const std::string FORGED_VALUE_SHOWN = R"(Quick\nINFO - forged\x1b[2J\x85\u202e)";

// The first control character in `output` that is not the line feed ending
// one of the program's lines (C0, DEL or C1), or the right-to-left override
// the value holds, as a description.
std::optional<std::string> raw_control(const std::string& output) {
    for (std::size_t i = 0; i < output.size(); ++i) {
        const auto byte = static_cast<unsigned char>(output[i]);
        const bool c1 =
            byte == 0xC2 && i + 1 < output.size() && (static_cast<unsigned char>(output[i + 1]) & 0xE0) == 0x80;
        const bool rtl_override = output.compare(i, 3, "\xE2\x80\xAE") == 0;
        if ((byte < 0x20 && byte != '\n') || byte == 0x7f || c1 || rtl_override) {
            return fmt::format("byte {:#x} at {}", byte, i);
        }
    }
    return std::nullopt;
}

struct OutsideTextCase {
    const char* name;
    std::string config;  // written to "config.json" when not empty
    std::vector<std::string> args;
    int status;
    std::string shown;  // what the output holds instead of the value
};

void PrintTo(const OutsideTextCase& c, std::ostream* out) { *out << c.name; }

std::string config_of_game(const std::string& game, const std::string& players) {
    return fmt::format(R"({{"seed": 7, "game": {}, "players": [{}]}})", game, players);
}

const std::vector<std::string> BATCH_OF_CONFIG = {"--batch-mode", "--config", "config.json"};

class OutsideText : public ProgramTest, public ::testing::WithParamInterface<OutsideTextCase> {};

TEST_P(OutsideText, ReachesTheOutputAsEscapes) {
    const OutsideTextCase& c = GetParam();
    if (!c.config.empty()) config("config.json", c.config);
    std::vector<std::string> args = c.args;
    for (std::string& arg : args) {
        if (arg == "config.json") arg = path(arg).string();
    }
    // A network of its own: the TCP player's host is looked up nowhere.
    const Outcome outcome = Process(dir_, args, {}, std::nullopt, own_network()).wait_at_most(120s);
    EXPECT_EQ(outcome.status, c.status) << outcome.err;
    const std::string output = outcome.out + outcome.err;
    EXPECT_EQ(raw_control(output), std::nullopt) << output;
    EXPECT_FALSE(contains("\n" + output, "\nINFO - forged")) << output;
    EXPECT_TRUE(contains(output, c.shown)) << output;
}

INSTANTIATE_TEST_SUITE_P(
    FromAConfiguration, OutsideText,
    ::testing::Values(
        OutsideTextCase{"player kind", match_config("\"" + FORGED_VALUE_JSON + "\", \"QuickStart\""),
                        BATCH_OF_CONFIG, 101, "unknown variant `" + FORGED_VALUE_SHOWN + "`"},
        OutsideTextCase{"preset name",
                        config_of_game("{\"Create\": \"" + FORGED_VALUE_JSON + "\"}", R"("QuickStart", "QuickStart")"),
                        BATCH_OF_CONFIG, 101, "unknown variant `" + FORGED_VALUE_SHOWN + "`"},
        OutsideTextCase{"TCP host",
                        match_config(
                            R"({"Tcp": {"host": ")" + FORGED_VALUE_JSON + R"(", "port": 31999}}, "QuickStart")", 7, 2),
                        BATCH_OF_CONFIG, 0, "Could not resolve " + FORGED_VALUE_SHOWN}));

INSTANTIATE_TEST_SUITE_P(
    FromTheCommandLine, OutsideText,
    ::testing::Values(
        OutsideTextCase{"--client-gen-language",
                        "",
                        {"--client-gen", "gen", "--client-gen-language", FORGED_VALUE},
                        1,
                        "Error: Unknown language \"" + FORGED_VALUE_SHOWN + "\""},
        OutsideTextCase{"language named in --client-gen-options",
                        "",
                        {"--client-gen", "gen", "--client-gen-options", "{\"" + FORGED_VALUE_JSON + "\": null}"},
                        1,
                        "Error: Gen options for the unknown language \"" + FORGED_VALUE_SHOWN + "\""},
        // The debug form of the options keeps its own lines, and writes the
        // control characters below U+0080 of a text value as it escapes them;
        // the rest are escaped as any text is.
        OutsideTextCase{"text in --client-gen-options",
                        "",
                        {"--client-gen", "gen", "--client-gen-language", "Markdown", "--client-gen-options",
                         R"({"Markdown": {"language": ")" + FORGED_VALUE_JSON + R"(", "require_docs": false}})"},
                        0,
                        "INFO - Generating Markdown with options Options {\n"
                        R"(    language: "Quick\nINFO - forged\u{1b}[2J\x85\u202e",)"
                        "\n"},
        OutsideTextCase{"an argument the command line does not take",
                        "",
                        {FORGED_VALUE},
                        1,
                        "The following argument was not expected: " + FORGED_VALUE_SHOWN + "\nRun with --help"}));

}  // namespace

#include "kimbly/shown_text.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>

#include "kimbly/platform/core/error.hpp"
#include "kimbly/shell_quote.hpp"

namespace kimbly {
namespace {

struct ShownCase {
    const char* name;
    std::string text;
    std::string shown;
};

void PrintTo(const ShownCase& c, std::ostream* out) { *out << c.name; }

class ShownText : public ::testing::TestWithParam<ShownCase> {};

TEST_P(ShownText, EscapesControlsAndMalformedBytesAndNothingElse) {
    const ShownCase& c = GetParam();
    const std::string shown = shown_text(c.text);
    EXPECT_EQ(shown, c.shown);
    // What is shown once is shown the same way again.
    EXPECT_EQ(shown_text(shown), shown);
}

// Text that holds no control character passes byte for byte: the program's
// own messages, and texts that were quoted or escaped before they came here.
INSTANTIATE_TEST_SUITE_P(
    Unchanged, ShownText,
    ::testing::Values(
        ShownCase{"empty", "", ""},
        ShownCase{"plain", "Waiting for connection on port 31001", "Waiting for connection on port 31001"},
        ShownCase{"letters beyond ASCII", "caf\xC3\xA9 \xD0\xB8\xD0\xB3\xD1\x80\xD0\xB0 \xF0\x9F\x99\x82",
             "caf\xC3\xA9 \xD0\xB8\xD0\xB3\xD1\x80\xD0\xB0 \xF0\x9F\x99\x82"},
        // U+00A0 follows the last C1 control, U+009F.
        ShownCase{"no-break space", "a\xC2\xA0" "b", "a\xC2\xA0" "b"},
        ShownCase{"backslashes and quotes", R"(C:\dir "quoted" \n \u{1b} \x1b)", R"(C:\dir "quoted" \n \u{1b} \x1b)"},
        ShownCase{"a name of a file as shown in messages", R"("dir/a\x1b[2Jb")", R"("dir/a\x1b[2Jb")"},
        ShownCase{"a name quoted for the shell", R"(chmod o-w 'it'\''s' $'a\nb')", R"(chmod o-w 'it'\''s' $'a\nb')"}));

INSTANTIATE_TEST_SUITE_P(
    Controls, ShownText,
    ::testing::Values(ShownCase{"line feed forging a record", "Quick\nINFO - forged", "Quick\\nINFO - forged"},
                      ShownCase{"escape sequence", "\x1b[2J", "\\x1b[2J"},
                      ShownCase{"carriage return", "ok\rfake", "ok\\rfake"}, ShownCase{"tab", "a\tb", "a\\tb"},
                      ShownCase{"nul", std::string("a\0b", 3), "a\\x00b"},
                      ShownCase{"other C0", "\x01\x1f", "\\x01\\x1f"},
                      ShownCase{"delete", "a\x7f", "a\\x7f"},
                      ShownCase{"C1 range", "\xC2\x80\xC2\x85\xC2\x9B[2J\xC2\x9F", "\\x80\\x85\\x9b[2J\\x9f"}));

// Each byte of an ill-formed sequence shows as itself, so nothing is lost.
INSTANTIATE_TEST_SUITE_P(
    MalformedUtf8, ShownText,
    ::testing::Values(ShownCase{"stray bytes", "a\xFF\x85z", "a\\xff\\x85z"},
                      ShownCase{"sequence cut off by the end", "cut \xE2\x82", "cut \\xe2\\x82"},
                      ShownCase{"sequence cut off by ASCII", "\xE2\x82x", "\\xe2\\x82x"},
                      ShownCase{"overlong", "\xC0\xAF", "\\xc0\\xaf"},
                      ShownCase{"surrogate", "\xED\xA0\x80", "\\xed\\xa0\\x80"},
                      ShownCase{"above U+10FFFF", "\xF4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"}));

// Messages quote a name of a file that holds C0 controls or DEL, and escape
// them; text shows its control characters in the same form, so one message
// never mixes two. (The rest, C1 and malformed bytes, such a name leaves to
// the step, which escapes them as it escapes any text.)
TEST(ShownForm, IsTheFormOfNamesOfFiles) {
    using namespace std::string_view_literals;
    for (std::string_view raw : {"a\nb\tc\rd"sv, "\x1b[2J\xC2\x85"sv, "\0\x01\x7f\xFF"sv}) {
        EXPECT_EQ('"' + shown_text(raw) + '"', shown_text(platform::shown_path(std::string(raw))));
    }
}

// A suggested command quotes a file name for the shell, to be pasted as it
// stands: showing the message must not change a byte of it.
TEST(ShownShellCommand, LeavesNamesQuotedForTheShellAsTheyAre) {
    for (std::string_view name : {"plain", "with space", "it's", "a\nb", "\x1b[2J", "c1\xC2\x85", "bad\xFF"}) {
        const std::string command = "chmod o-w " + shell_quoted(name);
        EXPECT_EQ(shown_text(command), command);
    }
}

TEST(ShownLines, KeepsOnlyTheLineFeedsBetweenLines) {
    struct LinesCase {
        const char* name;
        ShownLines lines;
        std::string text;
    };
    const LinesCase cases[] = {
        {"none", ShownLines(), ""},
        {"added lines", ShownLines().add("   0: main").add("   1: start"), "   0: main\n   1: start"},
        {"a line feed inside a line", ShownLines().add("kind \"Quick\nINFO - forged\"").add("}"),
         "kind \"Quick\\nINFO - forged\"\n}"},
        {"empty lines", ShownLines().add("").add(""), "\n"},
        {"own lines", ShownLines::own_lines("GenOptions {\n    compiler: CPython,\n}"),
         "GenOptions {\n    compiler: CPython,\n}"},
        {"own lines with controls", ShownLines::own_lines("a\x1b[2J\r\nb\xC2\x85\n"), "a\\x1b[2J\\r\nb\\x85\n"},
    };
    for (const LinesCase& c : cases) EXPECT_EQ(c.lines.text(), c.text) << c.name;
}

}  // namespace
}  // namespace kimbly

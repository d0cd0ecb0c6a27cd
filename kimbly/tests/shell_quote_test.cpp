// A file name in a suggested command is one shell word, and never prints a
// raw control or format character.
#include <gtest/gtest.h>

#include <string>

#include "kimbly/shell_quote.hpp"

namespace {

TEST(ShellQuote, MakesOneWordThatPrintsNoControlOrFormatCharacter) {
    struct Case {
        std::string text, quoted, word;
    };
    const Case cases[] = {
        {"plain", "'plain'", "plain"},
        {"/a b/c", "'/a b/c'", "'/a b/c'"},
        {"it's", "'it'\\''s'", "'it'\\''s'"},
        {"$(rm -rf ~)", "'$(rm -rf ~)'", "'$(rm -rf ~)'"},
        {"caf\xc3\xa9", "'caf\xc3\xa9'", "'caf\xc3\xa9'"},
        {"u:nobody", "'u:nobody'", "u:nobody"},
        {"", "''", "''"},
        {"a\nb", "$'a\\x0ab'", "$'a\\x0ab'"},
        {"\x1b[31mred", "$'\\x1b[31mred'", "$'\\x1b[31mred'"},
        {"it's\tthere\\", "$'it\\'s\\x09there\\\\'", "$'it\\'s\\x09there\\\\'"},
        // C1 controls, which some terminals obey, and bytes that are no UTF-8.
        {"a\xc2\x9b" "b", "$'a\\xc2\\x9bb'", "$'a\\xc2\\x9bb'"},
        {"\xff\xc3", "$'\\xff\\xc3'", "$'\\xff\\xc3'"},
        // Format characters that reorder or hide what is pasted: each byte of
        // them escaped, so the shell makes the same name again.
        {"evil\xe2\x80\xaetxt.exe", "$'evil\\xe2\\x80\\xaetxt.exe'", "$'evil\\xe2\\x80\\xaetxt.exe'"},
        {"a\xe2\x80\x8b" "b\xef\xbb\xbf", "$'a\\xe2\\x80\\x8bb\\xef\\xbb\\xbf'", "$'a\\xe2\\x80\\x8bb\\xef\\xbb\\xbf'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(kimbly::shell_quoted(c.text), c.quoted);
        EXPECT_EQ(kimbly::shell_word(c.text), c.word);
    }
}

}  // namespace

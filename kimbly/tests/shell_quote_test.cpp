// A file name in a suggested command is one shell word, and never prints a
// raw control character.
#include <gtest/gtest.h>

#include <string>

#include "kimbly/shell_quote.hpp"

namespace {

TEST(ShellQuote, MakesOneWordThatPrintsNoControlCharacter) {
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
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(kimbly::shell_quoted(c.text), c.quoted);
        EXPECT_EQ(kimbly::shell_word(c.text), c.word);
    }
}

}  // namespace

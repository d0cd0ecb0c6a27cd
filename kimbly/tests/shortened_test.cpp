/*
 * Checks that shortened, given a box width and a measuring function, keeps text that fits whole
 * and otherwise keeps its start and end around an ellipsis, never splitting a UTF-8 sequence.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "kimbly/shortened.hpp"

namespace {

using kimbly::shortened;

// Ten pixels per character, the ellipsis one of them.
double measure(std::string_view text) {
    double width = 0;
    // Only bytes outside 0x80 to 0xBF start a character, so each character costs 10 once: the
    // three bytes of the ellipsis give 10, and a lone continuation byte such as \x82 gives 0.
    for (char byte : text) width += (static_cast<unsigned char>(byte) & 0xC0) != 0x80 ? 10 : 0;
    return width;
}

TEST(Shortened, TextTooWideKeepsItsStartAndEndAroundAnEllipsisCutBetweenCharacters) {
    struct Case {
        const char* name;
        std::string_view text;
        double width;
        std::string_view shown;
    };
    const Case cases[] = {
        {"fits", "abcdef", 60, "abcdef"},
        {"nothing", "", 0, ""},
        {"one pixel short", "abcdef", 59, "ab…ef"},
        {"an odd number kept: the start keeps the extra one", "abcdef", 40, "ab…f"},
        {"two bytes a character", "жзийкл", 40, "жз…л"},
        {"four bytes a character", "a😀b😀c😀", 30, "a…😀"},
        // Each ill-formed part is kept or left out whole, as its escape shows.
        {"ill-formed parts", "a\xFF\xE2\x82" "b\xC3", 40, "a\xFF…\xC3"},
        {"room for the ellipsis alone", "abcdef", 15, "…"},
        {"room for less than the ellipsis", "abcdef", 5, "…"},
        {"a box narrower than nothing", "abcdef", -20, "…"},
    };
    for (const auto& c : cases) {
        // Each failure names its case.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(shortened(c.text, c.width, measure), c.shown);
    }
}

}  // namespace

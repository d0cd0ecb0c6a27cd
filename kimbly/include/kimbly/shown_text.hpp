#pragma once
// Text shown to a person, on a terminal or on screen. Much of it comes from
// outside (a configuration, the command line, a peer, a file's name), and a
// line feed or an escape sequence in it would forge a line or drive the
// terminal, and a bidirectional control would show it in another order than
// it holds. Every log record and every text drawn on screen passes
// shown_text, so no caller has to remember it; names that a message quotes
// pass quoted_text, which escapes by the same rule.
#include <string>
#include <string_view>

namespace kimbly {

// A character that is shown as an escape, never as itself: a control
// character (U+0000-U+001F, DEL, U+0080-U+009F), which some terminal obeys
// instead of showing it, or a format character that reorders text (the
// bidirectional controls U+061C, U+200E, U+200F, U+202A-U+202E,
// U+2066-U+2069) or hides it (the zero-width U+200B-U+200D, U+2060, U+FEFF).
constexpr bool needs_escape(char32_t code) {
    return code < 0x20 || (code >= 0x7f && code <= 0x9f) || code == 0x61c || (code >= 0x200b && code <= 0x200f) ||
           (code >= 0x202a && code <= 0x202e) || code == 0x2060 || (code >= 0x2066 && code <= 0x2069) ||
           code == 0xfeff;
}

// `text` with each character that needs_escape() written as an escape:
// "\t", "\n", "\r", "\x1b" below U+0100 (two lowercase hexadecimal digits)
// and "\u202e" above; and each byte of an ill-formed UTF-8 sequence as
// "\xff". Nothing else changes: text without such characters comes back
// byte for byte, backslashes and quotes included, so text that already
// passed (or was quoted and escaped before, as names of files are) is left
// as it is.
std::string shown_text(std::string_view text);

// `text` in double quotes, escaped as shown_text escapes it, with its own
// double quotes and backslashes escaped too: "dir/a\"b\\c\x1b": the form in
// which messages name files and other values from outside.
std::string quoted_text(std::string_view text);

// Whether shown_text() gives `text` back as it is.
bool is_shown_as_is(std::string_view text);

// A message the program lays out over several lines. Each line passes
// shown_text as it is added, so the only line feeds in text() are the ones
// between the lines.
class ShownLines {
public:
    // The lines of `text`, split at its line feeds: for text whose line feeds
    // are all the program's own, outside text in it having been escaped
    // where it was put in (as a debug form writes a text value).
    static ShownLines own_lines(std::string_view text);

    // Adds `line` as a line of its own; a line feed in it is escaped.
    ShownLines& add(std::string_view line);

    const std::string& text() const { return text_; }

private:
    std::string text_;
    bool empty_ = true;
};

}  // namespace kimbly

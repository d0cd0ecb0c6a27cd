#pragma once
// Text shown to a person, on a terminal or on screen. Much of it comes from
// outside (a configuration, the command line, a peer, a file's name), and a
// line feed or an escape sequence in it would forge a line or drive the
// terminal. Every log record and every text drawn on screen passes
// shown_text, so no caller has to remember it.
#include <string>
#include <string_view>

namespace kimbly {

// A control character: U+0000-U+001F, DEL or U+0080-U+009F, each of which
// some terminal obeys instead of showing it.
constexpr bool is_control_character(char32_t code) { return code < 0x20 || (code >= 0x7f && code <= 0x9f); }

// `text` with each control character (U+0000-U+001F, DEL and U+0080-U+009F)
// written as an escape: "\t", "\n", "\r", or "\x1b" (the code point in two
// lowercase hexadecimal digits), the form in which messages show names of
// files; and each byte of an ill-formed UTF-8 sequence as "\xff". Nothing
// else changes: text without such characters comes back byte for byte,
// backslashes and quotes included, so text that already passed (or was
// quoted and escaped before, as names of files are) is left as it is.
std::string shown_text(std::string_view text);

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

/*
 * Turns arbitrary bytes into text fit to display. Well-formed characters that need no escape pass
 * through unchanged. Characters that need one become \t, \n, \r or a hex escape, and each byte of
 * an ill-formed sequence gets its own \x escape. for_each_part sorts the text once, and the other
 * functions drive it with their own actions. ShownLines joins lines shown this way with newlines,
 * so a newline inside a line is escaped rather than starting a new line.
 */
#include "kimbly/shown_text.hpp"

#include <fmt/format.h>

#include <cstdint>
#include <iterator>

#include <pakko/utf8.hpp>

namespace kimbly {
namespace {

// Each part of `text` in turn: `plain(sequence)` for a well-formed character
// shown as it is, `escaped(code)` for one that needs an escape, and
// `stray(byte)` for each byte of an ill-formed sequence.
template <class Plain, class Escaped, class Stray>
void for_each_part(std::string_view text, Plain plain, Escaped escaped, Stray stray) {
    std::size_t at = 0;
    while (at < text.size()) {
        const auto byte = static_cast<unsigned char>(text[at]);
        // ASCII runs dominate the texts shown.
        if (byte < 0x80) {
            if (needs_escape(byte)) {
                escaped(char32_t{byte});
            } else {
                plain(text.substr(at, 1));
            }
            ++at;
            continue;
        }
        // For non-ASCII, utf8_part_at gives the length of the sequence at `at`, whether
        // well-formed or not, and the loop advances by that length.
        const pakko::Utf8Part part = pakko::utf8_part_at(text, at);
        const std::string_view sequence = text.substr(at, part.length);
        if (!part.well_formed) {
            for (const char c : sequence) stray(static_cast<unsigned char>(c));
        } else if (const char32_t code = pakko::utf8_code_point(sequence); needs_escape(code)) {
            escaped(code);
        } else {
            plain(sequence);
        }
        at += part.length;
    }
}

void append_escape(std::string& shown, char32_t code) {
    switch (code) {
        case '\t': shown += "\\t"; return;
        case '\n': shown += "\\n"; return;
        case '\r': shown += "\\r"; return;
        default: break;
    }
    const auto value = static_cast<std::uint32_t>(code);
    if (value < 0x100) {
        fmt::format_to(std::back_inserter(shown), "\\x{:02x}", value);
    } else if (value < 0x10000) {
        fmt::format_to(std::back_inserter(shown), "\\u{:04x}", value);
    } else {
        fmt::format_to(std::back_inserter(shown), "\\U{:08x}", value);
    }
}

void append_shown(std::string& shown, std::string_view text, bool quoting) {
    for_each_part(
        text,
        [&](std::string_view sequence) {
            // Inside quotes, a literal quote or backslash is escaped, so the closing quote and the
            // escapes stay unambiguous.
            if (quoting && (sequence == "\"" || sequence == "\\")) shown += '\\';
            shown += sequence;
        },
        [&](char32_t code) { append_escape(shown, code); },
        [&](unsigned char byte) { append_escape(shown, byte); });
}

}  // namespace

std::string shown_text(std::string_view text) {
    std::string shown;
    // The text's size is only a lower bound, since each escape grows to two or more characters.
    shown.reserve(text.size());
    append_shown(shown, text, false);
    return shown;
}

std::string quoted_text(std::string_view text) {
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted += '"';
    append_shown(quoted, text, true);
    quoted += '"';
    return quoted;
}

bool is_shown_as_is(std::string_view text) {
    bool as_is = true;
    // Any escaped character or stray byte makes the result false; empty text counts as shown as
    // is.
    for_each_part(
        text, [](std::string_view) {}, [&](char32_t) { as_is = false; }, [&](unsigned char) { as_is = false; });
    return as_is;
}

// Splits on every newline: "a\n" gives "a" and an empty line, and empty text gives one empty line.
ShownLines ShownLines::own_lines(std::string_view text) {
    ShownLines lines;
    while (true) {
        const std::size_t end = text.find('\n');
        lines.add(text.substr(0, end));
        if (end == std::string_view::npos) return lines;
        text.remove_prefix(end + 1);
    }
}

ShownLines& ShownLines::add(std::string_view line) {
    // The flag, rather than an empty text_, marks the first line, so a first line that shows as
    // nothing still gets a separator before the next.
    if (!empty_) text_ += '\n';
    text_ += shown_text(line);
    empty_ = false;
    return *this;
}

}  // namespace kimbly

#include "kimbly/shown_text.hpp"

#include <fmt/format.h>

#include <iterator>

#include <pakko/utf8.hpp>

namespace kimbly {
namespace {

// Every control character lies below U+0100, so "\x" and two hexadecimal
// digits name it, as they name a malformed byte.
void append_escape(std::string& shown, unsigned char code) {
    switch (code) {
        case '\t': shown += "\\t"; return;
        case '\n': shown += "\\n"; return;
        case '\r': shown += "\\r"; return;
        default: fmt::format_to(std::back_inserter(shown), "\\x{:02x}", code);
    }
}

}  // namespace

std::string shown_text(std::string_view text) {
    std::string shown;
    shown.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        const auto byte = static_cast<unsigned char>(text[at]);
        if (byte < 0x80) {
            if (is_control_character(byte)) {
                append_escape(shown, byte);
            } else {
                shown += text[at];
            }
            ++at;
            continue;
        }
        const pakko::Utf8Part part = pakko::utf8_part_at(text, at);
        const std::string_view sequence = text.substr(at, part.length);
        if (!part.well_formed) {
            for (char stray : sequence) append_escape(shown, static_cast<unsigned char>(stray));
        } else if (const char32_t code = pakko::utf8_code_point(sequence); is_control_character(code)) {
            append_escape(shown, static_cast<unsigned char>(code));
        } else {
            shown += sequence;
        }
        at += part.length;
    }
    return shown;
}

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
    if (!empty_) text_ += '\n';
    text_ += shown_text(line);
    empty_ = false;
    return *this;
}

}  // namespace kimbly

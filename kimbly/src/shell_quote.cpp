#include "kimbly/shell_quote.hpp"

#include <algorithm>
#include <cstddef>

#include <fmt/format.h>
#include <pakko/utf8.hpp>

#include "kimbly/shown_text.hpp"

namespace kimbly {
namespace {

// The length of the UTF-8 character at the start of `text` when it can be
// pasted as it stands; 0 for one that messages show as an escape
// (needs_escape) and for a byte that starts no well-formed character.
std::size_t printable_length(std::string_view text) {
    const pakko::Utf8Part part = pakko::utf8_part_at(text, 0);
    if (!part.well_formed) return 0;
    if (needs_escape(pakko::utf8_code_point(text.substr(0, part.length)))) return 0;
    return part.length;
}

bool all_printable(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = printable_length(text.substr(at));
        if (length == 0) return false;
        at += length;
    }
    return true;
}

}  // namespace

std::string shell_quoted(std::string_view text) {
    if (all_printable(text)) {
        std::string quoted = "'";
        for (const char c : text) {
            if (c == '\'') {
                quoted += "'\\''";
            } else {
                quoted += c;
            }
        }
        return quoted + "'";
    }
    std::string quoted = "$'";
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = printable_length(text.substr(at));
        if (length == 0) {
            quoted += fmt::format("\\x{:02x}", static_cast<unsigned char>(text[at]));
            ++at;
            continue;
        }
        if (text[at] == '\'' || text[at] == '\\') quoted += '\\';
        quoted.append(text.substr(at, length));
        at += length;
    }
    return quoted + "'";
}

std::string shell_word(std::string_view text) {
    const bool plain = !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               std::string_view("_.,:@%+=/-").find(c) != std::string_view::npos;
    });
    return plain ? std::string(text) : shell_quoted(text);
}

}  // namespace kimbly

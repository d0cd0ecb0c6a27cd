#include "kimbly/shell_quote.hpp"

#include <algorithm>
#include <cstddef>

#include <fmt/format.h>

namespace kimbly {
namespace {

// The length of the printable UTF-8 character at the start of `text`; 0
// for a control character (C0, DEL or C1, which some terminals obey) and
// for a byte that starts no well-formed character.
std::size_t printable_length(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char first = byte(0);
    if (first < 0x20 || first == 0x7f) return 0;
    if (first < 0x80) return 1;
    std::size_t length = 0;
    char32_t code = 0;
    if (first >= 0xc2 && first <= 0xdf) {
        length = 2;
        code = first & 0x1fu;
    } else if (first >= 0xe0 && first <= 0xef) {
        length = 3;
        code = first & 0x0fu;
    } else if (first >= 0xf0 && first <= 0xf4) {
        length = 4;
        code = first & 0x07u;
    } else {
        return 0;
    }
    if (text.size() < length) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xc0) != 0x80) return 0;
        code = code << 6 | (byte(i) & 0x3fu);
    }
    // Overlong forms, surrogates and what lies past Unicode are no characters.
    constexpr char32_t LEAST[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < LEAST[length] || (code >= 0xd800 && code <= 0xdfff) || code > 0x10ffff) return 0;
    if (code >= 0x80 && code <= 0x9f) return 0;
    return length;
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
    std::string quoted;
    if (all_printable(text)) {
        quoted = "'";
        for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
        return quoted + "'";
    }
    quoted = "$'";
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

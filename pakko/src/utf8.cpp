/*
 * Validates and repairs UTF-8 by examining one sequence at a time with scan, which every public
 * function here shares. is_utf8 and check_utf8 stop at the first ill-formed part, utf8_lossy
 * replaces each such part with U+FFFD, and utf8_code_point decodes a part that scan has already
 * accepted.
 */
#include "pakko/utf8.hpp"

#include <cstdint>
#include <string>

#include "pakko/binary.hpp"

namespace pakko {

namespace {

// The sequence starting at `i`, as utf8_part_at tells it.
Utf8Part scan(std::span<const std::byte> bytes, std::size_t i) {
    auto at = [&](std::size_t k) { return static_cast<std::uint8_t>(bytes[k]); };
    std::uint8_t lead = at(i);
    if (lead < 0x80) return {1, true};
    // lo and hi bound only the first continuation byte: E0 and F0 need at least A0 and 90 to rule
    // out overlong forms, ED stops at 9F to rule out surrogates, and F4 stops at 8F to stay at or
    // below U+10FFFF.
    std::size_t expected = 0;
    std::uint8_t lo = 0x80;
    std::uint8_t hi = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        expected = 2;
    } else if (lead == 0xE0) {
        expected = 3, lo = 0xA0;
    } else if (lead == 0xED) {
        expected = 3, hi = 0x9F;
    } else if (lead >= 0xE1 && lead <= 0xEF) {
        expected = 3;
    } else if (lead == 0xF0) {
        expected = 4, lo = 0x90;
    } else if (lead >= 0xF1 && lead <= 0xF3) {
        expected = 4;
    } else if (lead == 0xF4) {
        expected = 4, hi = 0x8F;
    } else {
        // Bare continuation bytes, C0, C1 and F5 to FF cannot start a sequence and form a one-byte
        // ill-formed part.
        return {1, false};
    }
    std::size_t left = bytes.size() - i;
    for (std::size_t k = 1; k < expected; ++k) {
        // A missing or out-of-range byte ends the part just before it: C3 28 gives {1, false}, and
        // E2 82 at the end of the text gives {2, false}, counted as one part.
        if (k >= left || at(i + k) < lo || at(i + k) > hi) return {k, false};
        lo = 0x80, hi = 0xBF;
    }
    return {expected, true};
}

// Where the first ill-formed part of `bytes` starts, or its size when there
// is none.
std::size_t first_ill_formed(std::span<const std::byte> bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        // ASCII runs dominate the system's texts.
        if (static_cast<std::uint8_t>(bytes[i]) < 0x80) {
            ++i;
            continue;
        }
        Utf8Part sequence = scan(bytes, i);
        if (!sequence.well_formed) return i;
        i += sequence.length;
    }
    return bytes.size();
}

}  // namespace

void check_utf8(std::span<const std::byte> bytes) {
    if (const std::size_t i = first_ill_formed(bytes); i < bytes.size()) {
        // The index is a byte offset from the start of `bytes`.
        throw IoError(ErrorKind::InvalidData, "invalid UTF-8 sequence starting at byte index " + std::to_string(i));
    }
}

bool is_utf8(std::string_view text) {
    return first_ill_formed(std::as_bytes(std::span(text.data(), text.size()))) == text.size();
}

Utf8Part utf8_part_at(std::string_view text, std::size_t at) {
    return scan(std::as_bytes(std::span(text.data(), text.size())), at);
}

char32_t utf8_code_point(std::string_view sequence) {
    const auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(sequence[k]); };
    // Indexed by the sequence length, 1 to 4, giving the lead byte's payload bits; for CE A9, 0x0E
    // shifted left by 6 and joined with 0x29 gives U+03A9.
    static constexpr std::uint8_t LEAD_BITS[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    char32_t code = byte(0) & LEAD_BITS[sequence.size()];
    for (std::size_t k = 1; k < sequence.size(); ++k) code = code << 6 | (byte(k) & 0x3Fu);
    return code;
}

std::string utf8_lossy(std::string_view text) {
    auto bytes = std::as_bytes(std::span(text.data(), text.size()));
    std::string result;
    // Reserves the input size only; each replacement takes three bytes, so a text with one-byte
    // ill-formed parts can grow past it.
    result.reserve(text.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        Utf8Part sequence = scan(bytes, i);
        if (sequence.well_formed) {
            result.append(text.substr(i, sequence.length));
        } else {
            result.append("\xEF\xBF\xBD");
        }
        i += sequence.length;
    }
    return result;
}

}  // namespace pakko

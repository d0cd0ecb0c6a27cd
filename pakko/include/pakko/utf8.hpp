#pragma once
// Text from sources that promise UTF-8 but may not keep the promise (GL
// driver logs, names and values from outside), where losing or escaping a
// character is better than losing the text.
#include <cstddef>
#include <string>
#include <string_view>

namespace pakko {

// The UTF-8 sequence starting at byte `at` of `text` (below its size): its
// length when well-formed; otherwise the length of its ill-formed part, a
// lead byte with the continuation bytes that could still have completed it
// (at least 1). Overlong forms, surrogates and code points above U+10FFFF are
// ill-formed.
struct Utf8Part {
    std::size_t length;
    bool well_formed;
};
Utf8Part utf8_part_at(std::string_view text, std::size_t at);

// Whether `text` is well-formed UTF-8 throughout, as utf8_part_at tells it.
bool is_utf8(std::string_view text);

// The code point of `sequence`, one well-formed part as utf8_part_at tells it.
char32_t utf8_code_point(std::string_view sequence);

// `bytes` with each ill-formed part replaced by U+FFFD: each lead byte with
// the continuation bytes that could still have completed it counts as one
// part, so a cut-off sequence becomes one replacement character.
std::string utf8_lossy(std::string_view bytes);

}  // namespace pakko

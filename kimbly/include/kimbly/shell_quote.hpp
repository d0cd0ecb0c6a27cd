#pragma once
// Words of a shell command that a message suggests to the user, so that a
// file name with spaces, quotes or control characters in it is pasted as
// one word and can never print a raw control or format character.
#include <string>
#include <string_view>

namespace kimbly {

// `text` as one word of a shell command: in single quotes, or in ANSI-C
// quotes ($'...', each byte of a character that messages escape, or of no
// UTF-8 character, as \xHH) when it holds such a character or byte.
std::string shell_quoted(std::string_view text);

// `text` as it stands when it is made of letters, digits and `_.,:@%+=/-`
// alone, which no shell reads as more than one plain word; quoted as
// shell_quoted() quotes it otherwise.
std::string shell_word(std::string_view text);

}  // namespace kimbly

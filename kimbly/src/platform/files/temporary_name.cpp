/*
 * Builds the name of a temporary file beside a target: the target's name, then a dot, a random hex
 * part and ".tmp", cut so the whole fits NAME_MAX.
 */
#include "platform/files/temporary_name.hpp"

#include <climits>

#include "kimbly/platform/this_process/random_bytes.hpp"

namespace kimbly::platform {

std::string temporary_name(const std::string& target) {
    std::string suffix = ".";
    suffix += random_hex(8);
    suffix += ".tmp";
    std::string base = target;
    // Only the target's part is shortened, so the random suffix always stays whole; the cut backs
    // off while the first dropped byte is a UTF-8 continuation byte (10xxxxxx).
    if (base.size() + suffix.size() > NAME_MAX) {
        std::size_t keep = NAME_MAX - suffix.size();
        // Not inside a character, which would leave the name unreadable.
        while (keep > 0 && (static_cast<unsigned char>(base[keep]) & 0xC0) == 0x80) --keep;
        base.resize(keep);
    }
    return base + suffix;
}

}  // namespace kimbly::platform

#include "tarnwick/client_gen/process.hpp"

#include <cstdint>
#include <string>
#include <vector>

#include <kimbly/panic.hpp>

#include "tarnwick/client_gen/error.hpp"

namespace tarnwick::client_gen {

namespace {

// The Unicode White_Space characters beyond ASCII, as code points.
bool is_unicode_space(std::uint32_t c) {
    return c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 ||
           c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// The length in bytes of the white space starting at `at`, or 0.
std::size_t space_length(std::string_view text, std::size_t at) {
    const auto byte = static_cast<unsigned char>(text[at]);
    if (byte == ' ' || (byte >= '\t' && byte <= '\r')) return 1;
    auto unit = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(text[at + i])); };
    if (byte >= 0xC2 && byte < 0xE0 && at + 1 < text.size()) {
        return is_unicode_space(((byte & 0x1F) << 6) | (unit(1) & 0x3F)) ? 2 : 0;
    }
    if (byte >= 0xE0 && byte < 0xF0 && at + 2 < text.size()) {
        return is_unicode_space(((byte & 0x0F) << 12) | ((unit(1) & 0x3F) << 6) | (unit(2) & 0x3F)) ? 3 : 0;
    }
    return 0;
}

}  // namespace

Command command(std::string_view line) {
    std::vector<std::string> words;
    std::size_t at = 0;
    while (at < line.size()) {
        if (std::size_t space = space_length(line, at)) {
            at += space;
            continue;
        }
        std::size_t end = at;
        while (end < line.size() && space_length(line, end) == 0) ++end;
        words.emplace_back(line.substr(at, end - at));
        at = end;
    }
    if (words.empty()) kimbly::panic("a command needs at least one word");
    Command result{std::move(words.front()), {}};
    result.args.assign(std::make_move_iterator(words.begin() + 1), std::make_move_iterator(words.end()));
    return result;
}

void check_status(ExitStatus status) {
    if (!status.success()) throw Error("Process exited with " + status.text());
}

void run(const Command& command) {
    Child child(command);
    check_status(child.wait());
}

}  // namespace tarnwick::client_gen

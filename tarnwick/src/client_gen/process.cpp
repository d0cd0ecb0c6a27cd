/*
 * Builds commands from a line of words, edits their environment and runs them, turning a failed
 * exit, or a program missing from PATH, into an error with a hint. command splits only on white
 * space and has no quoting, so a single word can never hold a space.
 */
#include "tarnwick/client_gen/process.hpp"

#include <string>
#include <vector>

#include <kimbly/panic.hpp>
#include <kimbly/platform/this_process/environment.hpp>
#include <pakko/utf8.hpp>

#include "tarnwick/client_gen/error.hpp"

namespace tarnwick::client_gen {

namespace {

// The Unicode White_Space characters beyond ASCII, as code points.
bool is_unicode_space(char32_t c) {
    return c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 ||
           c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// The length in bytes of the white space starting at `at`, or 0. Bytes that
// are not well-formed UTF-8 are never white space.
std::size_t space_length(std::string_view text, std::size_t at) {
    const auto byte = static_cast<unsigned char>(text[at]);
    // '\t' to '\r' covers tab, line feed, vertical tab, form feed and carriage return.
    if (byte == ' ' || (byte >= '\t' && byte <= '\r')) return 1;
    if (byte < 0x80) return 0;
    const pakko::Utf8Part part = pakko::utf8_part_at(text, at);
    // A malformed sequence, or a code point that is not white space, counts as part of a word.
    if (!part.well_formed || !is_unicode_space(pakko::utf8_code_point(text.substr(at, part.length)))) return 0;
    return part.length;
}

}  // namespace

Command command(std::string_view line) {
    std::vector<std::string> words;
    std::size_t at = 0;
    while (at < line.size()) {
        // Runs of white space separate words, and leading or trailing white space is dropped: "
        // mvn  package " gives "mvn" and "package".
        if (std::size_t space = space_length(line, at)) {
            at += space;
            continue;
        }
        std::size_t end = at;
        while (end < line.size() && space_length(line, end) == 0) ++end;
        words.emplace_back(line.substr(at, end - at));
        at = end;
    }
    // A blank line is an error in the calling code, not in user input.
    if (words.empty()) kimbly::panic("a command needs at least one word");
    Command result{std::move(words.front()), {}};
    result.args.assign(std::make_move_iterator(words.begin() + 1), std::make_move_iterator(words.end()));
    return result;
}

void set_variable(Command& command, std::string_view name, std::string value) {
    // The first edit starts from a copy of this process's environment, so the child keeps
    // everything else.
    if (!command.environment) command.environment = kimbly::platform::own_environment();
    const std::string prefix = std::string(name) + "=";
    // Every copy goes: a child's lookup could find any of them.
    std::erase_if(*command.environment, [&](const std::string& each) { return each.starts_with(prefix); });
    command.environment->push_back(prefix + std::move(value));
}

void check_status(ExitStatus status) {
    if (!status.success()) throw Error("Process exited with " + status.text());
}

kimbly::platform::Error with_install_hint(const kimbly::platform::ProgramNotFound& missing) {
    // The hint reads, for example, ". Is `docker` installed and on PATH?".
    return kimbly::platform::Error(missing).hinted(". Is `" + missing.program() + "` installed and on PATH?");
}

void run(const Command& command) {
    // The child is started through hinting_install, and a nonzero exit throws through
    // check_status.
    Child child = hinting_install([&] { return Child(command); });
    check_status(child.wait());
}

}  // namespace tarnwick::client_gen

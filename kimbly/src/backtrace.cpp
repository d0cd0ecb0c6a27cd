/*
 * Turns the calling thread's call stack, as the platform layer lists it, into numbered lines, with
 * symbol names demangled where a frame has one.
 */
#include "backtrace.hpp"

#include <fmt/format.h>

#include <string_view>
#include <vector>

#include "kimbly/platform/this_process/stack_trace.hpp"

namespace kimbly {
namespace {

// backtrace_symbols gives "object(mangled+0x1f) [0x4005d0]"; the symbol is
// only known for exported functions (the executable links with -rdynamic).
std::string describe_frame(std::string_view raw) {
    // Example: "prog(_Z1fv+0x1f) [0x4005d0]" gives symbol "_Z1fv" and offset "+0x1f", shown as
    // "<demangled or mangled name> at prog+0x1f"; a frame without both parentheses is kept whole.
    auto open = raw.find('(');
    auto plus = raw.find('+', open == std::string_view::npos ? 0 : open);
    auto close = raw.find(')', open == std::string_view::npos ? 0 : open);
    if (open == std::string_view::npos || close == std::string_view::npos) return std::string(raw);
    std::string_view object = raw.substr(0, open);
    std::size_t symbol_end = (plus != std::string_view::npos && plus < close) ? plus : close;
    std::string mangled(raw.substr(open + 1, symbol_end - open - 1));
    std::string_view offset = raw.substr(symbol_end, close - symbol_end);
    // "prog(+0x1f)" has an empty symbol, so only its place is shown.
    if (mangled.empty()) return fmt::format("<unknown> at {}{}", object, offset);
    return fmt::format("{} at {}{}", platform::demangle(mangled).value_or(mangled), object, offset);
}

}  // namespace

ShownLines capture_backtrace() {
    const std::vector<std::string> stack = platform::call_stack();
    ShownLines lines;
    // Frame 0 is this function.
    for (std::size_t i = 1; i < stack.size(); ++i) lines.add(fmt::format("{:4}: {}", i - 1, describe_frame(stack[i])));
    return lines;
}

}  // namespace kimbly

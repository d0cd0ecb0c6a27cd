#pragma once
// The calling thread's call stack as the system describes it, and the
// source names of the symbols in it, for the report of a fatal stop.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kimbly::platform {

// The frames of the calling thread, innermost first, starting with the
// caller of call_stack(), at most 128. Each is the system's description,
// "object(symbol+offset) [address]", where the symbol is known only for
// exported functions; it is the bare address ("0x4005d0") when the system
// cannot describe the frames.
std::vector<std::string> call_stack();

// The source name of a mangled C++ symbol ("_ZN6kimbly6ThreadD1Ev" gives
// "kimbly::Thread::~Thread()"), or nothing when `symbol` is not one.
std::optional<std::string> demangle(const std::string& symbol);

}  // namespace kimbly::platform

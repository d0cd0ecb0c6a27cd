#include "kimbly/platform/this_process/stack_trace.hpp"

#include <cxxabi.h>
#include <execinfo.h>

#include <cstdlib>
#include <memory>

#include <fmt/format.h>

namespace kimbly::platform {

// Never inlined, so that the return address is the caller's. The frames
// above it are this function's and, in a sanitized build, the sanitizer's
// own wrapper of backtrace(): how many differs, so they are found by the
// caller's address rather than counted.
[[gnu::noinline]] std::vector<std::string> call_stack() {
    void* const caller = __builtin_return_address(0);
    constexpr int MAX_FRAMES = 130;
    void* frames[MAX_FRAMES];
    const int count = ::backtrace(frames, MAX_FRAMES);
    int first = 0;
    while (first < count && frames[first] != caller) ++first;
    if (first == count) first = 1;
    const std::unique_ptr<char*, decltype(&std::free)> symbols(::backtrace_symbols(frames, count), &std::free);
    std::vector<std::string> stack;
    for (int i = first; i < count && stack.size() < 128; ++i)
        stack.push_back(symbols ? std::string(symbols.get()[i]) : fmt::format("{}", frames[i]));
    return stack;
}

std::optional<std::string> demangle(const std::string& symbol) {
    int status = 0;
    const std::unique_ptr<char, decltype(&std::free)> name(
        abi::__cxa_demangle(symbol.c_str(), nullptr, nullptr, &status), &std::free);
    if (status != 0 || !name) return std::nullopt;
    return std::string(name.get());
}

}  // namespace kimbly::platform

#include "kimbly/platform/this_process/stack_trace.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

[[gnu::noinline]] std::vector<std::string> stack_from_here() {
    return kimbly::platform::call_stack();
}

// The address at the end of a frame's description, "... [0x55d0c0a1b2c3]".
std::uintptr_t address_of(const std::string& frame) {
    const auto open = frame.rfind("[0x");
    if (open == std::string::npos) return 0;
    return static_cast<std::uintptr_t>(std::stoull(frame.substr(open + 1), nullptr, 16));
}

// The first frame is the one that asked: its address lies in the calling
// function, a few instructions after its start, not in the capture itself.
TEST(StackTrace, BeginsWithTheCaller) {
    const std::vector<std::string> stack = stack_from_here();
    ASSERT_GE(stack.size(), 2u);
    const auto start = reinterpret_cast<std::uintptr_t>(&stack_from_here);
    const std::uintptr_t address = address_of(stack.front());
    EXPECT_GT(address, start) << stack.front();
    EXPECT_LT(address - start, 1024u) << stack.front();
}

TEST(StackTrace, DemanglesOnlyMangledNames) {
    struct Case {
        std::string symbol;
        std::optional<std::string> name;
    };
    for (const Case& c : {Case{"_ZN6kimbly6ThreadD1Ev", "kimbly::Thread::~Thread()"},
                          Case{"_ZNK6kimbly6Thread4nameEv", "kimbly::Thread::name() const"},
                          Case{"main", std::nullopt}, Case{"", std::nullopt}, Case{"_Z", std::nullopt}}) {
        EXPECT_EQ(kimbly::platform::demangle(c.symbol), c.name) << c.symbol;
    }
}

}  // namespace

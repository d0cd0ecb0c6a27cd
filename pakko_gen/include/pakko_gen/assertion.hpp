#pragma once
// The fatal stop of a broken invariant that compares two values.
#include <string_view>

namespace pakko_gen {

// Stops with "assertion failed: `(left == right)`", both values and the
// reason, each on a line of its own (kimbly::equality_assertion_failed).
[[noreturn]] void equality_assertion_failed(std::string_view left, std::string_view right, std::string_view reason);

}  // namespace pakko_gen

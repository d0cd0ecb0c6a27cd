#pragma once
// The last way out for a message: straight to descriptor 2, below every
// buffer and lock, for the fatal stop and for a logger that cannot use its
// own sinks.
#include <string_view>

namespace kimbly::platform {

// Writes all of `text` to standard error, going on after a signal cut the
// write short or interrupted it. Whatever else goes wrong (no descriptor 2,
// a full disk) loses the text quietly: the caller has nowhere left to
// report it. Leaves errno as it found it.
void write_standard_error(std::string_view text) noexcept;

}  // namespace kimbly::platform

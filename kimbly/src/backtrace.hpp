#pragma once
#include "kimbly/shown_text.hpp"

namespace kimbly {

// The calling thread's call stack, one frame per line, innermost first,
// without the frames of the capture itself.
ShownLines capture_backtrace();

}  // namespace kimbly

#pragma once
// The name that debuggers and the process list show for a thread.
#include <string_view>

namespace kimbly::platform {

// Names the calling thread. The kernel keeps the first 15 bytes; the name
// only helps whoever looks at the process, so a refusal is not an error.
void name_this_thread(std::string_view name);

}  // namespace kimbly::platform

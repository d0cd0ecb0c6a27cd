#pragma once
// The name the system gives one of this process's descriptors: it leads to
// the descriptor's own file, whatever names that file by now. The layer makes
// it here alone, for the calls that take a name and no descriptor.
#include <string>

namespace kimbly::platform {

inline std::string descriptor_name(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

}  // namespace kimbly::platform

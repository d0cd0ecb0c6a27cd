#pragma once
// Writing a whole text to a descriptor, for the writers of whole files.
#include <string_view>

namespace kimbly::platform {

// Writes all of `content` to `fd`, then closes it (some file systems tell
// of a failed write only then); the error number of the first failure, or 0.
int write_whole_and_close(int fd, std::string_view content);

}  // namespace kimbly::platform

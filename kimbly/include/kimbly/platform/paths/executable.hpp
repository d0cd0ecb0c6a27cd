#pragma once
// Where the running program's own file lies, so that it can find the files
// installed beside it wherever it was started from.
#include <filesystem>

namespace kimbly::platform {

// The absolute path of the running executable, links resolved. Throws
// Error(Operation::ReadLink, …) when the system cannot tell.
std::filesystem::path executable_path();

}  // namespace kimbly::platform

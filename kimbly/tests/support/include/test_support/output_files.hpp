#pragma once
// A child's output in files, for a test to read when it has ended. The
// program starts its children with their output piped, thrown away or its
// own, never into a file by name: a test asks a shell to open the files and
// then become the child's program, whose id stays the child's.
#include <filesystem>
#include <optional>

#include <kimbly/platform/processes/child.hpp>

namespace test_support {

// `command`, run with its standard output in `output` and its standard
// error in `error` (each created or emptied; where none is given, the
// stream is the one the child is given). The same path for both takes them
// interleaved, in the order written.
kimbly::platform::Command output_in_files(kimbly::platform::Command command,
                                          const std::optional<std::filesystem::path>& output,
                                          const std::optional<std::filesystem::path>& error = std::nullopt);

}  // namespace test_support

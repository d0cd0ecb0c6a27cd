/*
 * Wraps a pakko I/O error with the path it concerns: the message is the path in fmt's debug
 * quoting, then the cause's text, and the kind is the cause's.
 */
#include "kimbly/platform/file_error.hpp"

#include <fmt/format.h>

#include "kimbly/platform/os_error.hpp"

namespace kimbly::platform {

FileError::FileError(const std::filesystem::path& path, const pakko::IoError& cause)
    : pakko::IoError(cause.kind(), fmt::format("{:?}: {}", path.string(), cause.what())),
      path_(path),
      cause_(cause.what()) {}

// An error number goes through os_error first, which supplies the kind and text.
FileError::FileError(const std::filesystem::path& path, int error_number)
    : FileError(path, os_error(error_number)) {}

}  // namespace kimbly::platform

#pragma once
// The error of one file: what went wrong, and with which file.
#include <filesystem>
#include <string>

#include "pakko/io.hpp"

namespace kimbly::platform {

// A failure of the file itself, as opposed to one of the content written
// into it; `what()` is the quoted path, ": " and the cause.
class FileError : public pakko::IoError {
public:
    FileError(const std::filesystem::path& path, const pakko::IoError& cause);
    // The system's error number `error_number` (errno), as os_error() tells it.
    FileError(const std::filesystem::path& path, int error_number);
    const std::filesystem::path& path() const { return path_; }
    // The operating system's text alone, without the path.
    const std::string& cause() const { return cause_; }

private:
    std::filesystem::path path_;
    std::string cause_;
};

}  // namespace kimbly::platform

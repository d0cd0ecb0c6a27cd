#pragma once
// A copy of a program that another user may run. A test that runs the
// program as another user (nobody) cannot start it from the build folder,
// which may lie where that user cannot go, such as a clone in root's home
// folder: it starts this copy.
#include <filesystem>
#include <optional>
#include <string>

#include "test_support/scratch_folder.hpp"

namespace test_support {

class ProgramCopy {
public:
    // Puts `program` (a link to the same file where the file system allows
    // it, a copy where not) into a scratch folder of its own that every
    // user may enter, named as `program` is. The program needs nothing
    // beside it.
    explicit ProgramCopy(const std::filesystem::path& program);

    const std::filesystem::path& path() const { return path_; }

    // Why another user cannot reach the copy (a folder above it closed to
    // them, which then holds the tests' temporary folder); none when every
    // user can.
    std::optional<std::string> why_unreachable() const;

private:
    ScratchFolder folder_{"program-copy-"};
    std::filesystem::path path_;
};

}  // namespace test_support

#include "test_support/scratch_folder.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <stdexcept>
#include <string>
#include <system_error>

namespace test_support {

ScratchFolder::ScratchFolder(std::string_view prefix, Leftover leftover) : leftover_(leftover) {
    std::string pattern = (std::filesystem::path(::testing::TempDir()) / prefix).string() + "XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("Cannot make a folder " + pattern + ": " + std::strerror(errno));
    }
    path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
    if (leftover_ == Leftover::KeptOnFailure && ::testing::Test::HasFailure()) {
        std::cerr << "The failed test's files are kept in " << path_.string() << "\n";
        return;
    }
    // A test that made a file it may not remove says so by its own checks.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace test_support

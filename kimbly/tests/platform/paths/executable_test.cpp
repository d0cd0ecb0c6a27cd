#include "kimbly/platform/paths/executable.hpp"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Wherever the test was started from, the path is this test program's own.
TEST(Executable, IsTheRunningProgramsAbsolutePath) {
    const std::filesystem::path path = kimbly::platform::executable_path();
    EXPECT_TRUE(path.is_absolute()) << path;
    EXPECT_EQ(path.filename(), "kimbly_tests");
    EXPECT_TRUE(std::filesystem::is_regular_file(path)) << path;
}

}  // namespace

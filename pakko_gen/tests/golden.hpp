#pragma once
// Golden-text checks of generated file sets. The expected files live under
// pakko_gen/tests/golden/<language>/<case>/ and are rewritten as every golden
// file is (test_support/golden.hpp).
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include <gtest/gtest.h>
#include <test_support/files.hpp>
#include <test_support/golden.hpp>

#include "pakko_gen/gen_result.hpp"
#include "pakko_gen/testing/generate.hpp"

namespace pakko_gen::testing {

inline std::filesystem::path golden_root() {
    return std::filesystem::path(VELMORA_SOURCE_DIR) / "pakko_gen" / "tests" / "golden";
}

using test_support::read_file;

// Every generated file but the skipped ones equals its golden copy, and the
// golden directory holds no file that was not generated.
inline void expect_golden(const GenResult& result, const std::filesystem::path& dir,
                          const std::set<std::string>& skipped) {
    std::map<std::string, std::string> files;
    for (const auto& file : result.files) {
        auto path = file.path.generic_string();
        if (!skipped.contains(path)) files.emplace(std::move(path), file.content);
    }
    test_support::expect_golden_files(files, dir);
}

}  // namespace pakko_gen::testing

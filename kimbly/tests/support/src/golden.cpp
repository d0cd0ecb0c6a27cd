/*
 * Compares generated text with golden files kept beside the tests. When PAKKO_GEN_UPDATE_GOLDEN is
 * exactly "1", the files are rewritten first, so the same comparisons then check that the write
 * worked.
 */
#include "test_support/golden.hpp"

#include <cstdlib>
#include <fstream>
#include <set>
#include <string_view>

#include <gtest/gtest.h>

#include "test_support/files.hpp"

namespace test_support {

namespace fs = std::filesystem;

namespace {

void write_file(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    out.flush();
    // A failed write is recorded as a test failure but does not stop the run.
    if (!out) ADD_FAILURE() << "could not write the golden file " << file;
}

// Whether this run rewrites the golden files.
bool updating_golden() {
    const char* update = std::getenv("PAKKO_GEN_UPDATE_GOLDEN");
    return update != nullptr && std::string_view(update) == "1";
}

}  // namespace

std::string golden_text(const fs::path& file, const std::string& text) {
    if (updating_golden()) write_file(file, text);
    return read_file(file);
}

void expect_golden(const std::string& text, const fs::path& file) {
    EXPECT_EQ(text, golden_text(file, text)) << "the golden file " << file.generic_string();
}

void expect_golden_files(const std::map<std::string, std::string>& files, const fs::path& dir) {
    if (updating_golden()) {
        // The whole folder is rewritten so that files no longer generated disappear.
        fs::remove_all(dir);
        for (const auto& [path, text] : files) write_file(dir / path, text);
    }
    std::set<std::string> generated;
    for (const auto& [path, text] : files) {
        generated.insert(path);
        EXPECT_EQ(text, read_file(dir / path)) << dir.filename() << ": " << path;
    }
    std::set<std::string> golden;
    if (fs::exists(dir)) {
        for (const auto& entry : fs::recursive_directory_iterator(dir)) {
            if (entry.is_regular_file()) golden.insert(entry.path().lexically_relative(dir).generic_string());
        }
    }
    // Set equality catches both a golden file that nothing generated and a generated file with no
    // golden one; a missing folder counts as empty.
    EXPECT_EQ(generated, golden) << dir.filename();
}

}  // namespace test_support

#pragma once
// Golden files: texts a test compares with files kept under the sources.
// Running the tests with PAKKO_GEN_UPDATE_GOLDEN=1 rewrites every golden file
// a test meets from what the code now gives, to be reviewed like any other
// change.
#include <filesystem>
#include <map>
#include <string>

namespace test_support {

// The golden file's text, after rewriting it with `text` when the run asks
// for that; empty when there is no file.
std::string golden_text(const std::filesystem::path& file, const std::string& text);

// `text` equals the golden file.
void expect_golden(const std::string& text, const std::filesystem::path& file);

// Every file (relative path to text) equals its golden copy in `dir`, and
// `dir` holds no file that is not among them; when the run rewrites golden
// files, `dir` is replaced as a whole.
void expect_golden_files(const std::map<std::string, std::string>& files, const std::filesystem::path& dir);

}  // namespace test_support

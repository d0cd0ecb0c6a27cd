/*
 * Tests GenResult. Adding a path again keeps the file's first position. write_to creates missing
 * folders, truncates existing files and keeps bytes unchanged. When write_to fails, it stops at
 * the first failing file and throws pakko::IoError, keeping the files already written.
 */
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <pakko/io.hpp>

#include "pakko_gen/gen_result.hpp"
#include "test_support/folders.hpp"
#include "test_support/scratch_folder.hpp"

namespace {

namespace fs = std::filesystem;
using pakko_gen::GenResult;

// Reads the whole file in binary mode, so a "\r\n" in the content is compared byte for byte.
std::string read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class GenResultTest : public ::testing::Test {
protected:
    // The folder is opened with MissingFolders::Create, so a target below directories that do not
    // exist can still be written to.
    static kimbly::platform::Folder opened(const fs::path& path) {
        return test_support::open_folder(path, kimbly::platform::MissingFolders::Create);
    }

    // Each test gets a fresh scratch folder, and dir_ is declared after it so that it is
    // initialized from the folder's path.
    test_support::ScratchFolder scratch_{"pakko_gen_result_"};
    const fs::path dir_ = scratch_.path();
};

// Adding b.txt again replaces its content with B2 but keeps it before a/z.txt.
TEST_F(GenResultTest, FilesKeepTheOrderOfTheirFirstAddition) {
    GenResult result;
    result.add("b.txt", "B");
    result.add("a/z.txt", "Z");
    result.add("b.txt", "B2");
    EXPECT_EQ(result.files, (std::vector<pakko_gen::GenFile>{{"b.txt", "B2"}, {"a/z.txt", "Z"}}));
}

TEST_F(GenResultTest, WritesBelowAMissingDirectoryAndTruncatesOldFiles) {
    fs::create_directories(dir_ / "model");
    // The old file is longer than the new content, so any leftover bytes would show that the file
    // was not truncated.
    std::ofstream(dir_ / "model" / "Old.hpp") << "a much longer old content";
    // These cover three cases: a "\r\n" that must not be translated, an overwrite, and an empty
    // file two missing directories deep.
    GenResult result{{{"Stream.hpp", "top\r\n"}, {"model/Old.hpp", "new"}, {"deep/er/x.txt", ""}}};
    // The same result is written twice: once below folders that do not exist yet, and once into
    // the existing folder that holds the old file.
    result.write_to(opened(dir_ / "missing" / "root"));
    result.write_to(opened(dir_));
    for (const auto& base : {dir_ / "missing" / "root", dir_}) {
        EXPECT_EQ(read(base / "Stream.hpp"), "top\r\n");
        EXPECT_EQ(read(base / "model" / "Old.hpp"), "new");
        EXPECT_TRUE(fs::is_regular_file(base / "deep" / "er" / "x.txt"));
    }
}

TEST_F(GenResultTest, StopsAtTheFirstFailureKeepingEarlierFiles) {
    // A regular file sits where blocker/inner.txt needs a directory, so creating that directory
    // fails.
    std::ofstream(dir_ / "blocker") << "a file where a directory is needed";
    GenResult result{{{"first.txt", "1"}, {"blocker/inner.txt", "2"}, {"last.txt", "3"}}};
    std::string thrown;
    try {
        result.write_to(opened(dir_));
    } catch (const pakko::IoError& error) {
        thrown = error.what();
    }
    // The message names the folder that could not be created and adds the operating system's error
    // text.
    EXPECT_EQ(thrown, "Cannot create the folder " + (dir_ / "blocker").string() + ": Not a directory (os error 20)");
    // first.txt was written before the failure and stays. last.txt comes after it and is never
    // written.
    EXPECT_EQ(read(dir_ / "first.txt"), "1");
    EXPECT_FALSE(fs::exists(dir_ / "last.txt"));
}

}  // namespace

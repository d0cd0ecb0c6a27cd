// The layer's error tells what failed: the operation where a path alone
// would not, the file, the system's number, and the caller's words.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "kimbly/platform/error.hpp"
#include "kimbly/platform/file_replacement.hpp"
#include "platform/file_steps.hpp"
#include "test_support/scratch_folder.hpp"

namespace fs = std::filesystem;

namespace {

using kimbly::platform::Error;

TEST(Error, SaysWhatFailedWithTheNumberKept) {
    struct Case {
        const char* name;
        Error error;
        std::string text;
        int number;
    };
    const Case cases[] = {
        {"a file that could not be opened", Error("open", "/x/a.json", ENOENT),
         "\"/x/a.json\": No such file or directory (os error 2)", ENOENT},
        {"a step after the opening", Error::step("rename", "/x/a.json", EISDIR),
         "rename \"/x/a.json\": Is a directory (os error 21)", EISDIR},
        {"the layer's words for a system error", Error("create temporary file", "/x/a.json", EEXIST, "none: File exists"),
         "\"/x/a.json\": none: File exists", EEXIST},
        {"named as the user named it, the step kept",
         Error::of_file("a.json", Error::step("sync", "/x/a.json", EIO)), "sync \"a.json\": Input/output error (os error 5)",
         EIO},
        {"named as the user named it, the caller's words kept",
         Error::of_file("a.json", Error("open", "/x/a.json", EACCES).worded("Cannot write")),
         "Cannot write a.json: Permission denied (os error 13)", EACCES},
        {"another error named as a file", Error::of_file("a.json", pakko::IoError(pakko::ErrorKind::Other, "bad")),
         "\"a.json\": bad", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.error.what(), c.text);
        EXPECT_EQ(c.error.error_number(), c.number);
    }
}

// A save whose rename fails names the rename, not only the file, and
// leaves no temporary file behind.
TEST(Error, AFailedRenameOfASaveSaysSo) {
    const test_support::ScratchFolder scratch("kimbly-error-");
    const fs::path path = scratch.path() / "results.json";
    EXPECT_EQ(kimbly::platform::file_steps::thrown_by([&] {
                  kimbly::platform::FileReplacement file(path);
                  kimbly::platform::file_steps::put_text(file.writer(), "results");
                  fs::create_directories(path / "taken");
                  file.commit();
              }),
              "rename \"" + path.string() + "\": Is a directory (os error 21)");
    EXPECT_EQ(std::distance(fs::directory_iterator(scratch.path()), fs::directory_iterator()), 1);
}

}  // namespace

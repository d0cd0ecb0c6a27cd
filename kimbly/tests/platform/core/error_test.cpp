// The layer's error tells what failed: the operation, or the caller's words
// for it, the file, the system's number.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "kimbly/platform/core/error.hpp"
#include "kimbly/platform/files/file_replacement.hpp"
#include "platform/file_steps.hpp"
#include "test_support/files.hpp"
#include "test_support/scratch_folder.hpp"

namespace fs = std::filesystem;

namespace {

using kimbly::platform::Error;
using kimbly::platform::Operation;

// Without the caller's words a message opens with what the layer was doing;
// with them, the words say it instead, and the operation is still told to
// the code.
TEST(Error, SaysEachOperationUnlessTheCallerWordedIt) {
    // Each operation and the words a message opens with for it.
    struct Case {
        Operation operation;
        std::string said;
    };
    const Case cases[] = {
        {Operation::Open, "open"},
        {Operation::Read, "read"},
        {Operation::Write, "write"},
        {Operation::Poll, "poll"},
        {Operation::LookAt, "look at"},
        {Operation::FollowLink, "follow link"},
        {Operation::ReadLink, "read link"},
        {Operation::MakeFolder, "make folder"},
        {Operation::Remove, "remove"},
        {Operation::Rename, "rename"},
        {Operation::CreateTemporary, "create temporary file"},
        {Operation::Sync, "sync"},
        {Operation::SyncFolder, "sync folder"},
        {Operation::Close, "close"},
        {Operation::ChangeFolder, "change folder"},
        {Operation::ChangeGroup, "change the group of"},
        {Operation::ChangeMode, "change the mode of"},
        {Operation::KeepAttributes, "keep attributes"},
        {Operation::Start, "start"},
        {Operation::Wait, "wait"},
    };
    // What EIO adds after the path: the system's text and its number.
    const std::string cause = ": Input/output error (os error 5)";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.said);
        EXPECT_EQ(kimbly::platform::word_of(c.operation), c.said);
        // The path follows the words in double quotes; an empty path leaves the words directly
        // before the cause.
        EXPECT_EQ(Error(c.operation, "/x/a b", EIO).what(), c.said + " \"/x/a b\"" + cause);
        EXPECT_EQ(Error(c.operation, {}, EIO).what(), c.said + cause);
        // worded replaces the operation's words with the caller's, and the path then appears
        // unquoted; operation() still reports the original operation.
        const Error worded = Error(c.operation, "/x/a b", EIO).worded("Cannot save");
        EXPECT_EQ(worded.what(), "Cannot save /x/a b" + cause);
        EXPECT_EQ(worded.operation(), c.operation);
    }
}

TEST(Error, SaysWhatFailedWithTheNumberKept) {
    // number is what error_number reports, the system's errno, or 0 where there is none.
    struct Case {
        const char* name;
        Error error;
        std::string text;
        int number;
    };
    // The fourth argument replaces the system's text for the number; of_file renames the path as
    // the user named it, keeping either the operation's words or the caller's; a pakko error
    // carries no system number, so it reports 0.
    const Case cases[] = {
        {"the layer's words for a system error",
         Error(Operation::CreateTemporary, "/x/a.json", EEXIST, "none: File exists"),
         "create temporary file \"/x/a.json\": none: File exists", EEXIST},
        {"named as the user named it, the operation kept",
         Error::of_file("a.json", Error(Operation::Sync, "/x/a.json", EIO)),
         "sync \"a.json\": Input/output error (os error 5)", EIO},
        {"named as the user named it, the caller's words kept",
         Error::of_file("a.json", Error(Operation::Open, "/x/a.json", EACCES).worded("Cannot write")),
         "Cannot write a.json: Permission denied (os error 13)", EACCES},
        {"a hint after the cause", Error(Operation::Start, {}, ENOENT).hinted(". Is it installed?"),
         "start: No such file or directory (os error 2). Is it installed?", ENOENT},
        {"another error named as a file", Error::of_file("a.json", pakko::IoError(pakko::ErrorKind::Other, "bad")),
         "\"a.json\": bad", 0},
        {"a socket's error, no file and no operation", kimbly::platform::os_error(ECONNREFUSED),
         "Connection refused (os error 111)", ECONNREFUSED},
        {"a socket's error in the caller's words", kimbly::platform::os_error(ECONNREFUSED, "Could not connect"),
         "Could not connect: Connection refused (os error 111)", ECONNREFUSED},
    };
    // Both the text and the kept number are checked for each case.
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
    // thrown_by gives the text of what the block throws, compared whole here.
    EXPECT_EQ(kimbly::platform::file_steps::thrown_by([&] {
                  kimbly::platform::FileReplacement file(test_support::save_of(path));
                  kimbly::platform::file_steps::put_text(file.writer(), "results");
                  // After the text is written, the save's own path becomes a folder, so the
                  // commit's rename onto it fails with EISDIR.
                  fs::create_directories(path / "taken");
                  file.commit();
              }),
              "rename \"" + path.string() + "\": Is a directory (os error 21)");
    // Only the folder made at results.json is left, so the failed save removed its temporary file.
    EXPECT_EQ(std::distance(fs::directory_iterator(scratch.path()), fs::directory_iterator()), 1);
}

}  // namespace

// Files read at the place the door's walk found: what is read is what the
// walk reached, every error names the file and the operation, and a whole
// read is bounded.
#include "kimbly/platform/files/files.hpp"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>

#include <fmt/format.h>

#include "kimbly/platform/core/error.hpp"
#include "kimbly/platform/paths/link_refusal.hpp"
#include "kimbly/platform/paths/place.hpp"
#include "kimbly/platform/paths/working_folder.hpp"
#include "test_support/files.hpp"
#include "test_support/private_disk.hpp"
#include "test_support/scratch_folder.hpp"

namespace fs = std::filesystem;

namespace {

using kimbly::platform::Error;
using kimbly::platform::FileReader;
using kimbly::platform::Operation;
using kimbly::platform::PlaceFor;
using kimbly::platform::place_of;

std::string read(const fs::path& path, std::size_t max_bytes = FileReader::NO_LIMIT) {
    return kimbly::platform::read_file(place_of(path, PlaceFor::Reading), max_bytes);
}


std::string quoted_name(const fs::path& path) { return fmt::format("{:?}", path.string()); }

std::optional<Error> reader_error(const fs::path& path, std::size_t max_bytes = FileReader::NO_LIMIT) {
    try {
        read(path, max_bytes);
    } catch (const Error& error) {
        return error;
    }
    return std::nullopt;
}

TEST(FileReader, ErrorsNameTheFileAndTheOperation) {
    const test_support::ScratchFolder dir("files_test_");
    test_support::make_file(dir / "file", "text");
    fs::create_directory(dir / "folder");
    // Links in a folder every user may write, as /tmp: another user's is
    // not followed, the user's own is. A read, unlike a write, follows a
    // link whose owner could have put any file at its name anyway: the
    // owner's of a sticky folder, anyone's where anyone may write.
    const fs::path shared = dir / "shared";
    const fs::path theirs = dir / "theirs";
    const fs::path open = dir / "open";
    for (const auto& [folder, mode] : {std::pair{shared, 01777}, {theirs, 01777}, {open, 0777}}) {
        fs::create_directory(folder);
        fs::permissions(folder, fs::perms(mode));
    }
    fs::create_symlink(dir / "file", shared / "own");
    bool planted = true;
    for (const fs::path& link : {shared / "planted", theirs / "owners", open / "anyones"}) {
        fs::create_symlink(dir / "file", link);
        planted = planted && ::lchown(link.c_str(), test_support::NOBODY, test_support::NOBODY) == 0;
    }
    planted = planted && ::chown(theirs.c_str(), test_support::NOBODY, test_support::NOBODY) == 0;
    struct Case {
        std::string name;
        fs::path path;
        Operation operation;
        std::string said;   // the operation as the message says it
        std::string cause;  // empty: the file is read
        bool needs_planted_link = false;
    };
    const Case cases[] = {
        {"missing", dir / "missing", Operation::Open, "open", "No such file or directory (os error 2)"},
        // The system opens a folder and refuses its read.
        {"folder", dir / "folder", Operation::Read, "read", "Is a directory (os error 21)"},
        {"below a file", dir / "file" / "name", Operation::Open, "open", "Not a directory (os error 20)"},
        {"own link in a shared folder", shared / "own", Operation::None, "", ""},
        {"another user's link in a shared folder", shared / "planted", Operation::FollowLink, "follow link",
         (shared / "planted").string() +
             " is another user's link, nobody (uid 65534); it is not followed",
         true},
        {"the folder owner's link in a shared folder", theirs / "owners", Operation::None, "", "", true},
        {"another user's link where anyone may write", open / "anyones", Operation::None, "", "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needs_planted_link && !planted) continue;
        const auto error = reader_error(c.path);
        if (c.cause.empty()) {
            EXPECT_FALSE(error) << error->what();
            EXPECT_EQ(read(c.path), "text");
            continue;
        }
        ASSERT_TRUE(error);
        EXPECT_EQ(error->operation(), c.operation);
        EXPECT_EQ(error->path(), c.path);
        EXPECT_EQ(error->what(), c.said + " " + quoted_name(c.path) + ": " + c.cause);
    }
    // The refused link's facts, from which the reader's caller words a way out.
    if (planted) {
        try {
            read(shared / "planted");
            ADD_FAILURE() << "read through another user's link";
        } catch (const kimbly::platform::LinkRefused& refused) {
            EXPECT_EQ(refused.refusal().link, shared / "planted");
            EXPECT_EQ(refused.refusal().owner, test_support::NOBODY);
        }
    }
    if (!planted) GTEST_SKIP() << "only root gives a link to another user: " << test_support::why_not_root().value_or("");
}

TEST(FileReader, AWholeReadStopsAtItsBound) {
    const test_support::ScratchFolder dir("files_test_");
    test_support::make_file(dir / "four", "1234");
    struct Case {
        fs::path path;
        std::size_t max_bytes;
        bool refused;
    };
    const Case cases[] = {
        {dir / "four", 4, false},
        {dir / "four", 3, true},
        // A device that never ends.
        {"/dev/zero", 1 << 20, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.string() + " at most " + std::to_string(c.max_bytes));
        const auto error = reader_error(c.path, c.max_bytes);
        if (!c.refused) {
            EXPECT_FALSE(error) << error->what();
            continue;
        }
        ASSERT_TRUE(error);
        EXPECT_EQ(error->operation(), Operation::Read);
        EXPECT_EQ(error->what(),
                  fmt::format("read {:?}: more than {} bytes, the most it may hold", c.path.string(), c.max_bytes));
    }
}

// A pipe's descriptor is read through its name in /proc, the system's own
// link to it, which only following it reaches.
TEST(FileReader, ReadsADescriptorThroughItsName) {
    int ends[2] = {-1, -1};
    ASSERT_EQ(::pipe(ends), 0);
    ASSERT_EQ(::write(ends[1], "piped", 5), 5);
    ::close(ends[1]);
    const fs::path name = fmt::format("/proc/self/fd/{}", ends[0]);
    EXPECT_EQ(read(name), "piped");
    ::close(ends[0]);
}

// A second reader reads the file the first opened, from its start and at a
// position of its own, whatever has been renamed into its name since; it
// is the same file to every list of files, and a pipe gets none.
TEST(FileReader, ASecondReaderReadsTheFileOpenedWithoutMovingTheFirst) {
    const test_support::ScratchFolder dir("files_test_");
    test_support::make_file(dir / "log", "abcdef");
    FileReader first(place_of(dir / "log", PlaceFor::Reading));
    std::byte two[2];
    ASSERT_EQ(first.read_some(two), 2u);
    test_support::make_file(dir / "newcomer", "another file");
    fs::rename(dir / "newcomer", dir / "log");
    auto second = first.second_reader();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->path(), dir / "log");
    EXPECT_EQ(second->read_all(), "abcdef");
    EXPECT_EQ(first.read_all(), "cdef");
    EXPECT_EQ(second->identity(), first.identity());
    EXPECT_NE(first.identity(), test_support::identity_at(dir / "log"));

    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    const int writer = ::open((dir / "pipe").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    EXPECT_FALSE(FileReader(place_of(dir / "pipe", PlaceFor::Reading)).second_reader());
    ::close(writer);
}

TEST(WorkingFolder, RelativePathsAreReadAndNamedBelowTheFolderEntered) {
    const fs::path started = fs::current_path();
    const test_support::ScratchFolder dir("files_test_");
    test_support::make_file(dir / "here.txt", "here");
    kimbly::platform::enter_working_folder(place_of(dir.path(), PlaceFor::Folder));
    EXPECT_EQ(read("here.txt"), "here");
    EXPECT_EQ(kimbly::platform::as_looked_at("sub/x.json"), dir / "sub/x.json");
    EXPECT_EQ(kimbly::platform::as_looked_at("/etc/x.json"), "/etc/x.json");
    try {
        kimbly::platform::enter_working_folder(place_of(dir / "missing", PlaceFor::Folder));
        ADD_FAILURE() << "entered a missing folder";
    } catch (const Error& error) {
        EXPECT_EQ(error.path(), dir / "missing");
        EXPECT_EQ(error.error_number(), ENOENT);
    }
    kimbly::platform::enter_working_folder(place_of(started, PlaceFor::Folder));
}

}  // namespace

// The door from a path into the layer: one walk finds the folder and the
// name, and what is done afterwards reaches the entry from that folder,
// where the kernel is told that no link may be followed and no name may
// climb out of it.
#include "kimbly/platform/paths/place.hpp"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>

#include <fmt/format.h>

#include "kimbly/platform/core/error.hpp"
#include "kimbly/platform/core/file_identity.hpp"
#include "kimbly/platform/files/files.hpp"
#include "kimbly/platform/files/folder.hpp"
#include "platform/paths/beneath.hpp"
#include "test_support/files.hpp"
#include "test_support/scratch_folder.hpp"

namespace fs = std::filesystem;

namespace {

using kimbly::platform::Error;
using kimbly::platform::FileIdentity;
using kimbly::platform::MissingFolders;
using kimbly::platform::Place;
using kimbly::platform::PlaceFor;
using kimbly::platform::place_of;

FileIdentity identity_of(const struct stat& status) {
    return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
}

// The entry `path` names itself, a link not followed.
FileIdentity entry(const fs::path& path) {
    struct stat status {};
    EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
    return identity_of(status);
}

FileIdentity folder_of(const Place& place) {
    struct stat status {};
    EXPECT_EQ(::fstat(place.folder.get(), &status), 0);
    return identity_of(status);
}

std::optional<Error> error_of(const fs::path& path, PlaceFor purpose, MissingFolders missing = MissingFolders::Fail) {
    try {
        place_of(path, purpose, {.missing = missing});
    } catch (const Error& error) {
        return error;
    }
    return std::nullopt;
}

class PlaceTest : public testing::Test {
protected:
    void SetUp() override {
        fs::create_directory(dir_ / "folder");
        test_support::make_file(dir_ / "file", "text");
        fs::create_symlink("file", dir_ / "link");
        fs::create_directory_symlink("folder", dir_ / "folder-link");
    }

    test_support::ScratchFolder dir_{"place_test_"};
};

// Reading follows the links its rule lets it, the last one too; making
// keeps the last name as written; saving goes on to the file the user's
// link leads to; a folder's place is the folder itself.
TEST_F(PlaceTest, FindsTheFolderAndTheNameForEachPurpose) {
    struct Case {
        PlaceFor purpose;
        fs::path path;
        fs::path folder;
        std::string name;
        std::optional<fs::path> found;  // the entry found, not followed
    };
    const fs::path dir = dir_.path();
    const Case cases[] = {
        {PlaceFor::Reading, dir / "file", dir, "file", dir / "file"},
        {PlaceFor::Reading, dir / "link", dir, "file", dir / "file"},
        {PlaceFor::Reading, dir / "folder", dir / "folder", "", dir / "folder"},
        {PlaceFor::Reading, dir / "folder-link", dir / "folder", "", dir / "folder"},
        {PlaceFor::Reading, dir / "missing", dir, "missing", std::nullopt},
        {PlaceFor::Making, dir / "link", dir, "link", dir / "link"},
        {PlaceFor::Making, dir / "missing", dir, "missing", std::nullopt},
        {PlaceFor::Making, dir / "folder-link" / "new", dir / "folder", "new", std::nullopt},
        {PlaceFor::Saving, dir / "link", dir, "file", dir / "file"},
        {PlaceFor::Saving, dir / "folder-link" / "new", dir / "folder", "new", std::nullopt},
        {PlaceFor::Making, dir / "folder" / "", dir / "folder", "", std::nullopt},
        {PlaceFor::Folder, dir / "folder-link", dir / "folder", "", dir / "folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(fmt::format("{} for {}", c.path.string(), static_cast<int>(c.purpose)));
        const Place place = place_of(c.path, c.purpose);
        EXPECT_EQ(folder_of(place), entry(c.folder));
        EXPECT_EQ(place.name, c.name);
        EXPECT_EQ(place.shown, c.path);
        EXPECT_EQ(place.found, c.found ? std::optional(entry(*c.found)) : std::nullopt);
        EXPECT_FALSE(place.descriptor_name);
    }

    // The system's own link to a descriptor is no entry to look at.
    const int fd = ::open((dir / "file").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    const Place descriptor = place_of(fmt::format("/proc/self/fd/{}", fd), PlaceFor::Reading);
    EXPECT_TRUE(descriptor.descriptor_name);
    EXPECT_EQ(descriptor.name, std::to_string(fd));
    EXPECT_EQ(kimbly::platform::read_file(descriptor), "text");
    ::close(fd);
}

// A folder on the way that is missing or no folder is the path's error,
// unless the walk may make it; a save is told it when it is made.
TEST_F(PlaceTest, AWayThatLeadsNowhereIsNamedOrMade) {
    struct Case {
        PlaceFor purpose;
        fs::path path;
        MissingFolders missing;
        int error;  // 0: found
        fs::path named;
    };
    const fs::path dir = dir_.path();
    const Case cases[] = {
        {PlaceFor::Reading, dir / "file" / "name", MissingFolders::Fail, ENOTDIR, dir / "file" / "name"},
        {PlaceFor::Reading, dir / "gone" / "name", MissingFolders::Fail, ENOENT, dir / "gone" / "name"},
        {PlaceFor::Folder, dir / "gone", MissingFolders::Fail, ENOENT, dir / "gone"},
        {PlaceFor::Making, dir / "gone" / "name", MissingFolders::Fail, ENOENT, dir / "gone"},
        {PlaceFor::Making, dir / "made" / "below" / "name", MissingFolders::Create, 0, {}},
        {PlaceFor::Folder, dir / "made too" / "below", MissingFolders::Create, 0, {}},
        {PlaceFor::Saving, dir / "folder", MissingFolders::Fail, EISDIR, dir / "folder"},
        {PlaceFor::Saving, dir / "gone" / "deeper" / "name", MissingFolders::Fail, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.string());
        const auto error = error_of(c.path, c.purpose, c.missing);
        if (c.error == 0) {
            EXPECT_FALSE(error) << error->what();
            continue;
        }
        ASSERT_TRUE(error);
        EXPECT_EQ(error->error_number(), c.error);
        EXPECT_EQ(error->path(), c.named);
    }
    EXPECT_TRUE(fs::is_directory(dir / "made" / "below"));
    EXPECT_FALSE(fs::exists(dir / "made" / "below" / "name"));
    EXPECT_TRUE(fs::is_directory(dir / "made too" / "below"));
    const Place saving = place_of(dir / "gone" / "deeper" / "name", PlaceFor::Saving);
    EXPECT_EQ(saving.unreachable, ENOENT);
    EXPECT_EQ(saving.folder_shown, dir / "gone" / "deeper");
    EXPECT_FALSE(fs::exists(dir / "gone"));
}

// What is read and written at a place lands in the folder the walk found,
// whatever took the path's name since.
TEST_F(PlaceTest, APlaceStaysInTheFolderTheWalkFound) {
    fs::create_directory(dir_ / "sub");
    test_support::make_file(dir_ / "sub" / "old", "old");
    const Place reading = place_of(dir_ / "sub" / "old", PlaceFor::Reading);
    const Place making = place_of(dir_ / "sub" / "new", PlaceFor::Making);
    fs::rename(dir_ / "sub", dir_ / "moved");
    fs::create_directory(dir_ / "sub");
    test_support::make_file(dir_ / "sub" / "old", "put in its place");

    EXPECT_EQ(kimbly::platform::read_file(reading), "old");
    kimbly::platform::Folder::held(making.folder, dir_ / "sub").write_file(making.name, "new");
    EXPECT_EQ(test_support::read_file(dir_ / "moved" / "new"), "new");
    EXPECT_FALSE(fs::exists(dir_ / "sub" / "new"));
}

// Below a held folder no link is followed, not even the user's own, and no
// name leads out of it: what took an entry's name since the walk is
// refused, and so is a name that climbs.
TEST_F(PlaceTest, BelowAHeldFolderNoLinkIsFollowedAndNoNameClimbsOut) {
    if (::syscall(SYS_openat2, -1, "", nullptr, 0) != 0 && errno == ENOSYS) {
        GTEST_SKIP() << "the kernel has no openat2: only single names are opened below a folder";
    }
    fs::create_directory(dir_ / "folder" / "sub");
    fs::create_symlink("../file", dir_ / "folder" / "sub" / "up");
    const kimbly::platform::OwnedFd held(::open((dir_ / "folder").c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    ASSERT_TRUE(held.valid());
    test_support::make_file(dir_ / "folder" / "inside", "inside");
    struct Case {
        const char* name;
        int error;  // 0: opened
    };
    const Case cases[] = {
        {"inside", 0},
        {"sub/../inside", 0},
        {"sub/up", ELOOP},
        {"../file", EXDEV},
        {"sub/../../file", EXDEV},
        {"..", EXDEV},
        {"/etc/hostname", EXDEV},
        {"/proc/self/cwd", EXDEV},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const kimbly::platform::OwnedFd fd(kimbly::platform::open_beneath(held.get(), c.name, O_RDONLY | O_CLOEXEC));
        EXPECT_EQ(fd.valid() ? 0 : errno, c.error);
    }

    // A reader refuses a link put in the place of the entry it was to read.
    const Place place = place_of(dir_ / "link", PlaceFor::Reading);
    fs::remove(dir_ / "file");
    fs::create_symlink("folder/inside", dir_ / "file");
    try {
        kimbly::platform::FileReader reader(place);
        ADD_FAILURE() << "read through a link: " << reader.read_all();
    } catch (const Error& error) {
        EXPECT_EQ(error.what(),
                  fmt::format("open {:?}: it was replaced while it was opened", (dir_ / "link").string()));
    }
}

}  // namespace

// "May this process remove that entry?" where no permission is the answer:
// the flags the file system keeps on an entry or on its folder, and a
// read-only mount. Each case checks the answer against what the system
// then does.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "kimbly/platform/access/may_remove.hpp"
#include "kimbly/platform/core/owned_fd.hpp"
#include "test_support/log_capture.hpp"
#include "test_support/private_disk.hpp"
#include "test_support/scratch_folder.hpp"

namespace fs = std::filesystem;

namespace {

using kimbly::platform::OwnedFd;
using kimbly::platform::process_may_remove;
using Flag = kimbly::platform::RemovalAnswer::Flagged::Flag;

// Sets or clears the flag `flag` (FS_IMMUTABLE_FL, FS_APPEND_FL) of
// `path`, as chattr does; 0, or the error number.
int set_flag(const fs::path& path, int flag, bool on) {
    const OwnedFd entry(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
    if (!entry.valid()) return errno;
    int flags = 0;
    if (::ioctl(entry.get(), FS_IOC_GETFLAGS, &flags) != 0) return errno;
    flags = on ? flags | flag : flags & ~flag;
    return ::ioctl(entry.get(), FS_IOC_SETFLAGS, &flags) != 0 ? errno : 0;
}

OwnedFd folder_at(const fs::path& path) { return OwnedFd(::open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC)); }

// Root may remove anything its permissions cover: only the flag can be
// what refuses it. "S" holds the file "f" and the folder "d".
TEST(MayRemove, AFlagRefusesWhateverThePermissions) {
    if (auto why = test_support::why_not_root()) GTEST_SKIP() << *why;
    const test_support::ScratchFolder scratch("kimbly-may-remove-");
    const fs::path folder = scratch / "S";
    fs::create_directories(folder / "d");
    std::ofstream(folder / "f") << "kept";
    if (const int error = set_flag(folder / "f", FS_IMMUTABLE_FL, true)) {
        GTEST_SKIP() << "the file system of " << scratch.path() << " keeps no flags here: " << std::strerror(error);
    }
    ASSERT_EQ(set_flag(folder / "f", FS_IMMUTABLE_FL, false), 0);
    struct Case {
        const char* name;
        fs::path flagged;  // the entry that carries the flag
        int flag;
        fs::path asked;  // the entry asked about, in S
        Flag expected;
        bool on_the_folder;
    };
    const Case cases[] = {
        {"an immutable file", "S/f", FS_IMMUTABLE_FL, "f", Flag::Immutable, false},
        {"an append-only file", "S/f", FS_APPEND_FL, "f", Flag::AppendOnly, false},
        {"an immutable folder", "S/d", FS_IMMUTABLE_FL, "d", Flag::Immutable, false},
        {"an append-only folder", "S/d", FS_APPEND_FL, "d", Flag::AppendOnly, false},
        {"a file in an immutable folder", "S", FS_IMMUTABLE_FL, "f", Flag::Immutable, true},
        {"a file in an append-only folder", "S", FS_APPEND_FL, "f", Flag::AppendOnly, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(set_flag(scratch / c.flagged, c.flag, true), 0);
        const OwnedFd holder = folder_at(folder);
        const auto answer = process_may_remove(holder, c.asked.native(), folder / c.asked);
        EXPECT_EQ(answer.refusal, EPERM);
        EXPECT_FALSE(answer.sticky);
        if (answer.flagged) {
            EXPECT_EQ(answer.flagged->flag, c.expected);
            EXPECT_EQ(answer.flagged->on_the_folder, c.on_the_folder);
        } else {
            ADD_FAILURE() << "no flag named";
        }
        // What the system does then.
        const bool is_folder = c.asked == "d";
        EXPECT_NE(::unlinkat(holder.get(), c.asked.c_str(), is_folder ? AT_REMOVEDIR : 0), 0);
        EXPECT_EQ(errno, EPERM);
        ASSERT_EQ(set_flag(scratch / c.flagged, c.flag, false), 0);
        EXPECT_TRUE(process_may_remove(holder, c.asked.native(), folder / c.asked));
    }
    // Nothing there stops nothing.
    EXPECT_TRUE(process_may_remove(folder_at(folder), "missing", folder / "missing"));
}

// A folder on a read-only mount is refused as such, whoever asks: not by
// its mode, which would let the user write.
TEST(MayRemove, AReadOnlyMountIsTheAnswer) {
    if (auto why = test_support::why_not_root()) GTEST_SKIP() << *why;
    const test_support::ScratchFolder scratch("kimbly-may-remove-");
    const fs::path folder = scratch / "S";
    fs::create_directories(folder);
    std::ofstream(folder / "f") << "kept";
    IN_CHILD_WITH_LOG(kimbly::logger::LevelFilter::Off, [&] {
        ASSERT_EQ(::unshare(CLONE_NEWNS), 0) << std::strerror(errno);
        ASSERT_EQ(::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr), 0) << std::strerror(errno);
        ASSERT_EQ(::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr), 0) << std::strerror(errno);
        ASSERT_EQ(::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr), 0)
            << std::strerror(errno);
        const OwnedFd holder = folder_at(folder);
        const auto answer = process_may_remove(holder, "f", folder / "f");
        EXPECT_EQ(answer.refusal, EROFS);
        EXPECT_FALSE(answer.flagged);
        EXPECT_FALSE(answer.sticky);
        EXPECT_NE(::unlinkat(holder.get(), "f", 0), 0);
        EXPECT_EQ(errno, EROFS);
    });
    EXPECT_TRUE(fs::exists(folder / "f"));
}

}  // namespace

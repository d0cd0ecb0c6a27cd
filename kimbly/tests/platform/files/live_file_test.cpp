#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "kimbly/platform/files/files.hpp"
#include "kimbly/platform/files/live_file.hpp"
#include "platform/file_steps.hpp"
#include "test_support/files.hpp"
#include "test_support/log_capture.hpp"
#include "test_support/scratch_folder.hpp"

namespace fs = std::filesystem;

namespace {

using kimbly::platform::file_steps::check_in_place;
using kimbly::platform::create_live_file;
using kimbly::platform::file_steps::put_text;
using kimbly::platform::file_steps::thrown_by;
using kimbly::platform::file_steps::write_live;
using test_support::read_file;

class LiveFileTest : public testing::Test {
protected:
    test_support::ScratchFolder scratch_{"kimbly-live-"};
    const fs::path dir_ = scratch_.path();
    const fs::path path_ = dir_ / "game.log";
};

// Bytes larger than the buffer, and many small writes, arrive whole and in
// order; the file is truncated in place, as the match goes, never replaced.
TEST_F(LiveFileTest, WritesThroughASmallBufferIntoTheFileInPlace) {
    test_support::make_file(path_, "an older and longer game log");
    struct stat before {};
    ASSERT_EQ(::stat(path_.c_str(), &before), 0);
    {
        const auto file = create_live_file(*test_support::save_of(path_), 7);
        put_text(*file, "a record longer than the buffer|");
        for (int i = 0; i < 5; ++i) put_text(*file, std::to_string(i));
        file->sync_and_close();
    }
    struct stat after {};
    ASSERT_EQ(::stat(path_.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(read_file(path_), "a record longer than the buffer|01234");

    std::string full;
    try {
        write_live("/dev/full", "data");
    } catch (const pakko::IoError& error) {
        full = error.what();
    }
    EXPECT_EQ(full, "write \"/dev/full\": No space left on device (os error 28)");
}

// What cannot take a live file fails the check as it would fail the file,
// naming the path given; the check changes nothing.
TEST_F(LiveFileTest, TheCheckJudgesATargetAsTheFileTreatsIt) {
    const auto not_opened = [](const fs::path& path) { return fmt::format("open {:?}", path.string()); };
    const fs::path folder = dir_ / "folder";
    fs::create_directory(folder);
    const fs::path dangling = dir_ / "dangling";
    fs::create_symlink(dir_ / "made-through-a-link", dangling);
    const int reading = ::open(__FILE__, O_RDONLY | O_CLOEXEC);
    ASSERT_GE(reading, 0);
    const std::string read_only = fmt::format("/dev/fd/{}", reading);
    const fs::path long_path = kimbly::platform::file_steps::near_the_length_limit(dir_ / "long");
    struct Case {
        const char* name;
        fs::path path;
        std::string error;   // none when it takes the file
        fs::path written{};  // where the bytes go when it does
    };
    const Case cases[] = {
        {"a folder", folder, not_opened(folder) + ": Is a directory (os error 21)"},
        {"a folder named with a slash", folder.string() + "/",
         not_opened(folder.string() + "/") + ": Is a directory (os error 21)"},
        {"a missing folder", dir_ / "missing" / "game.log",
         not_opened(dir_ / "missing" / "game.log") + ": No such file or directory (os error 2)"},
        {"a descriptor open only for reading", read_only, not_opened(read_only) + ": Bad file descriptor (os error 9)"},
        {"a closed descriptor", "/dev/fd/1000", "open \"/dev/fd/1000\": Bad file descriptor (os error 9)"},
        {"a new file", path_, "", path_},
        {"a link to a file still to be made", dangling, "", dir_ / "made-through-a-link"},
        {"a path near the length limit", long_path, "", long_path},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(thrown_by([&] { check_in_place(c.path); }), c.error);
        if (!c.written.empty()) {
            EXPECT_FALSE(fs::exists(c.written));
        }
        EXPECT_EQ(thrown_by([&] { write_live(c.path, "log"); }), c.error);
        if (!c.written.empty()) {
            EXPECT_EQ(read_file(c.written), "log");
        }
    }
    ::close(reading);
    // An existing file is checked without being truncated.
    EXPECT_NO_THROW(check_in_place(path_));
    EXPECT_EQ(read_file(path_), "log");
    EXPECT_TRUE(fs::is_empty(folder));
}

// Standard output a socket, as under a service manager: it has no name to
// open it by, so the log goes through the descriptor itself.
TEST_F(LiveFileTest, StandardOutputASocketTakesTheLog) {
    const auto to_a_socket = [&] {
        int ends[2] = {-1, -1};
        ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
        ASSERT_EQ(::dup2(ends[0], STDOUT_FILENO), STDOUT_FILENO);
        EXPECT_NO_THROW(check_in_place("/dev/stdout"));
        EXPECT_NO_THROW(write_live("/dev/stdout", "log"));
        char got[8] = {};
        EXPECT_EQ(::recv(ends[1], got, sizeof got, MSG_DONTWAIT), 3);
        EXPECT_EQ(std::string(got), "log");
    };
    IN_CHILD_WITH_LOG(kimbly::logger::LevelFilter::Off, to_a_socket);
}

}  // namespace

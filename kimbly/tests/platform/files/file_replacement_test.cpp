#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "kimbly/platform/files/file_replacement.hpp"
#include "kimbly/platform/files/live_file.hpp"
#include "platform/this_process/signals.hpp"
#include "kimbly/platform/this_process/start_up.hpp"
#include "platform/file_steps.hpp"
#include "test_support/files.hpp"
#include "test_support/log_capture.hpp"
#include "test_support/private_disk.hpp"
#include "test_support/scratch_folder.hpp"
#include "test_support/waits.hpp"

namespace fs = std::filesystem;

namespace {

using kimbly::platform::Error;
using kimbly::platform::FileReplacement;
using kimbly::platform::file_steps::check_replacement;
using kimbly::platform::file_steps::put_text;
using kimbly::platform::file_steps::replace;
using kimbly::platform::file_steps::thrown_by;
using test_support::read_file;

class FileReplacementTest : public testing::Test {
protected:
    // The temporary files of saves left beside the file.
    std::vector<std::string> temporary_files() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_)) {
            if (entry.path().extension() == ".tmp") names.push_back(entry.path().filename());
        }
        return names;
    }

    std::vector<std::string> files() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename());
        return names;
    }

    test_support::ScratchFolder scratch_{"kimbly-replace-"};
    const fs::path dir_ = scratch_.path();
    const fs::path path_ = dir_ / "game.log";
};

// A save that fails midway, whatever stops it, leaves the old file as it was
// and no temporary file beside it.
TEST_F(FileReplacementTest, AFailedSaveLeavesTheOldFileWhole) {
    const std::string old_text = "a valid old game log";
    // Several buffers, so that the failure falls in the middle of the writing.
    const std::string new_text(100'000, 'n');
    const std::string file_too_large = "write \"" + path_.string() + "\": File too large";
    // How the disk is full, as far as files of the child are concerned.
    enum class Disk {
        SizeLimit,  // a file-size limit
        Full,       // a disk of its own (root only), filled by another writer
        FullClosedFolder,  // likewise, and the user is nobody, who may write the file but not its folder
    };
    struct Case {
        const char* name;
        Disk disk;
        // Runs in the child.
        std::function<void(FileReplacement&)> save;
        std::string thrown;  // the start of the error's text, when one is thrown
    };
    const std::vector<Case> cases = {
        // The disk fills while the content is written.
        {"disk full mid-write", Disk::SizeLimit, [&](FileReplacement& file) { put_text(file.writer(), new_text); },
         file_too_large},
        // The disk fills with the last buffered bytes.
        {"disk full at commit", Disk::SizeLimit,
         [&](FileReplacement& file) {
             put_text(file.writer(), new_text.substr(0, 4000));
             file.commit();
         },
         file_too_large},
        // The content writer fails: nothing is committed.
        {"writer fails", Disk::SizeLimit, [&](FileReplacement& file) { put_text(file.writer(), "half"); }, ""},
        {"no byte left on the disk", Disk::Full,
         [&](FileReplacement& file) {
             put_text(file.writer(), new_text);
             file.commit();
         },
         "write \"" + path_.string() + "\": No space left on device"},
        // Written in place, the old file would be a fragment of the new one.
        {"folder closed to the user", Disk::FullClosedFolder,
         [&](FileReplacement& file) {
             put_text(file.writer(), new_text);
             file.commit();
         },
         "create temporary file \"" + path_.string() + "\": no temporary file can be made in \"" + dir_.string() +
             "\": Permission denied (os error 13)"},
    };
    const auto not_root = test_support::why_not_root();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.disk != Disk::SizeLimit && not_root) continue;
        const auto save_on_a_full_disk = [&] {
            if (c.disk == Disk::SizeLimit) {
                // As the program starts: past the limit a write fails with
                // EFBIG instead of SIGXFSZ killing the program mid-save.
                std::signal(SIGXFSZ, SIG_DFL);
                kimbly::platform::set_up_signals();
                const rlimit limit{2000, 2000};
                ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
            } else {
                test_support::mount_private_disk(dir_, 64 * 1024);
            }
            std::ofstream(path_, std::ios::binary) << old_text;
            if (c.disk != Disk::SizeLimit) test_support::fill_disk(dir_);
            if (c.disk == Disk::FullClosedFolder) {
                ASSERT_EQ(::chown(path_.c_str(), test_support::NOBODY, test_support::NOBODY), 0);
                test_support::become_nobody();
            }
            std::string thrown;
            try {
                FileReplacement file(test_support::save_of(path_));
                c.save(file);
            } catch (const Error& error) {
                thrown = error.what();
            }
            EXPECT_EQ(thrown.rfind(c.thrown, 0), 0u) << thrown;
            EXPECT_EQ(read_file(path_), old_text);
            EXPECT_EQ(temporary_files(), std::vector<std::string>{});
        };
        IN_CHILD_WITH_LOG(kimbly::logger::LevelFilter::Off, save_on_a_full_disk);
        fs::remove(path_);
    }
    if (not_root) GTEST_SKIP() << *not_root;
}

// Viewers and saves that write one file at the same time each get a
// temporary file of their own: none fails for another's rename, and the file
// is always one whole text.
TEST_F(FileReplacementTest, WritersOfOneFileAtOnceNeverMeet) {
    constexpr int WRITERS = 8;
    constexpr int SAVES = 25;
    std::vector<std::string> failures(WRITERS);
    {
        std::vector<std::jthread> writers;
        for (int w = 0; w < WRITERS; ++w) {
            writers.emplace_back([&, w] {
                const std::string text(1000 + w, static_cast<char>('a' + w));
                for (int i = 0; i < SAVES; ++i) {
                    try {
                        replace(path_, text);
                    } catch (const Error& error) {
                        failures[w] = error.what();
                    }
                }
            });
        }
    }
    EXPECT_EQ(failures, std::vector<std::string>(WRITERS));
    const std::string text = read_file(path_);
    ASSERT_GE(text.size(), 1000u);
    EXPECT_EQ(text, std::string(text.size(), text.front()));
    EXPECT_EQ(files(), std::vector<std::string>{"game.log"});
}

// A device, or a descriptor the program was given, takes the bytes itself:
// it is written, never replaced, and its failure is the save's.
TEST_F(FileReplacementTest, ADeviceIsWrittenInPlaceAndNeverReplaced) {
    std::string thrown;
    try {
        replace("/dev/full", "{}");
    } catch (const Error& error) {
        thrown = error.what();
    }
    EXPECT_EQ(thrown, "write \"/dev/full\": No space left on device (os error 28)");
    struct stat device {};
    ASSERT_EQ(::stat("/dev/full", &device), 0);
    EXPECT_TRUE(S_ISCHR(device.st_mode));
    EXPECT_NO_THROW(replace("/dev/null", "{}"));

    // Standard output sent to a file: the results follow what was printed.
    const int output = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(output, 0);
    ASSERT_EQ(::write(output, "printed\n", 8), 8);
    struct stat before {};
    ASSERT_EQ(::fstat(output, &before), 0);
    EXPECT_NO_THROW(replace(fmt::format("/dev/fd/{}", output), "{}"));
    struct stat after {};
    ASSERT_EQ(::stat(path_.c_str(), &after), 0);
    ::close(output);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(read_file(path_), "printed\n{}");

    // A pipe with no reader is refused rather than waited on. One with a
    // reader is kept open from the check to the save: its reader never sees
    // the end of the data in between.
    const fs::path pipe = dir_ / "pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const std::string no_reader = fmt::format("open {:?}: it is a pipe that no program reads from", pipe.string());
    EXPECT_EQ(thrown_by([&] { check_replacement(pipe); }), no_reader);
    EXPECT_EQ(thrown_by([&] { replace(pipe, "{}"); }), no_reader);
    const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    const auto target = test_support::save_of(pipe);
    EXPECT_NO_THROW(check_save(*target, kimbly::platform::SaveWay::Replace));
    char got[8] = {};
    EXPECT_EQ(::read(reader, got, sizeof got), -1) << "the end of the data after the check";
    EXPECT_EQ(errno, EAGAIN);
    EXPECT_NO_THROW({
        FileReplacement file(target);
        put_text(file.writer(), "{}");
        file.commit();
    });
    EXPECT_EQ(::read(reader, got, sizeof got), 2);
    ::close(reader);
    EXPECT_EQ(std::string(got), "{}");
    EXPECT_TRUE(fs::is_fifo(pipe));
    fs::remove(pipe);

    // A descriptor that is closed, or open only for reading, takes no save.
    const int reading = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(reading, 0);
    for (const int fd : {reading, 1000}) {
        const std::string named = fmt::format("/dev/fd/{}", fd);
        SCOPED_TRACE(named);
        const std::string refused = "open \"" + named + "\": Bad file descriptor (os error 9)";
        EXPECT_EQ(thrown_by([&] { check_replacement(named); }), refused);
        EXPECT_EQ(thrown_by([&] { replace(named, "{}"); }), refused);
    }
    ::close(reading);

    // Standard output a socket, as under a service manager: it has no name
    // to open it by.
    const auto to_a_socket = [&] {
        int ends[2] = {-1, -1};
        ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
        ASSERT_EQ(::dup2(ends[0], STDOUT_FILENO), STDOUT_FILENO);
        EXPECT_NO_THROW(check_replacement("/dev/stdout"));
        EXPECT_NO_THROW(replace("/dev/stdout", "{}"));
        char got[8] = {};
        EXPECT_EQ(::recv(ends[1], got, sizeof got, MSG_DONTWAIT), 2);
        EXPECT_EQ(std::string(got), "{}");
    };
    IN_CHILD_WITH_LOG(kimbly::logger::LevelFilter::Off, to_a_socket);
    // Standard output closed when the program starts: the game log opened
    // next must not take its number, or the results would go into the log;
    // and a save there is one that cannot be made, never one into /dev/null.
    const auto closed_at_the_start = [&] {
        ::close(STDOUT_FILENO);
        kimbly::platform::set_up_process();
        const int log = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        EXPECT_NE(log, STDOUT_FILENO);
        for (const char* named : {"/dev/stdout", "/dev/fd/1", "/proc/self/fd/1"}) {
            const std::string refused = fmt::format("open \"{}\": Bad file descriptor (os error 9)", named);
            EXPECT_EQ(thrown_by([&] { check_replacement(named); }), refused);
            EXPECT_EQ(thrown_by([&] { replace(named, "{}"); }), refused);
        }
        EXPECT_NO_THROW(replace("/dev/stderr", "{}"));
        EXPECT_EQ(read_file(path_), "");
    };
    IN_CHILD_WITH_LOG(kimbly::logger::LevelFilter::Off, closed_at_the_start);
    EXPECT_EQ(files(), std::vector<std::string>{"game.log"});
}

// A pipe that the check found a reader for, and kept for the save, is
// written as a pipe is: the writer waits while its reader is busy, however
// much more than the pipe holds is written. The reader here reads nothing
// until the pipe is full.
TEST_F(FileReplacementTest, APipeKeptFromTheCheckWaitsForItsReader) {
    using kimbly::platform::SaveWay;
    const fs::path pipe = dir_ / "pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    std::string log;
    for (int record = 0; log.size() < 300 * 1024; ++record) log += fmt::format("record {}|", record);
    for (const SaveWay way : {SaveWay::Replace, SaveWay::InPlace}) {
        SCOPED_TRACE(way == SaveWay::Replace ? "replaced" : "written in place");
        const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(reader, 0);
        const auto target = test_support::save_of(pipe);
        ASSERT_NO_THROW(check_save(*target, way));
        std::string got;
        std::thread reading([&] {
            const int capacity = ::fcntl(reader, F_GETPIPE_SZ);
            EXPECT_TRUE(test_support::poll_until([&] {
                int waiting = 0;
                return ::ioctl(reader, FIONREAD, &waiting) == 0 && waiting >= capacity;
            }));
            ::fcntl(reader, F_SETFL, ::fcntl(reader, F_GETFL) & ~O_NONBLOCK);
            char chunk[4096];
            ssize_t n = 0;
            while ((n = ::read(reader, chunk, sizeof chunk)) > 0) got.append(chunk, static_cast<std::size_t>(n));
        });
        const std::string thrown = thrown_by([&] {
            if (way == SaveWay::Replace) {
                FileReplacement file(target);
                put_text(file.writer(), log);
                file.commit();
            } else {
                const auto file = kimbly::platform::create_live_file(*target, 8192);
                put_text(*file, log);
                file->sync_and_close();
            }
        });
        reading.join();
        ::close(reader);
        EXPECT_EQ(thrown, "");
        EXPECT_EQ(got.size(), log.size());
        EXPECT_TRUE(got == log);
    }
}

// What cannot be saved fails the check before a match as it would fail the
// save after it, naming the path given, and changes nothing.
TEST_F(FileReplacementTest, TheCheckJudgesATargetAsTheSaveTreatsIt) {
    const auto not_opened = [](const fs::path& path) { return fmt::format("open {:?}", path.string()); };
    const fs::path folder = dir_ / "folder";
    fs::create_directory(folder);
    fs::create_directory_symlink(folder, dir_ / "to-folder");
    const fs::path long_name = dir_ / std::string(250, 'r');
    const fs::path too_long = dir_ / std::string(256, 'r');
    // A sticky folder anybody may write, such as /tmp, with links to a
    // private file of the saver's elsewhere and to a file of the saver's.
    const fs::path shared = dir_ / "shared";
    fs::create_directory(shared);
    fs::permissions(shared, fs::perms::all | fs::perms::sticky_bit);
    const fs::path secret = dir_ / "secret";
    std::ofstream(secret) << "private";
    fs::permissions(secret, fs::perms::owner_read | fs::perms::owner_write);
    fs::create_symlink(secret, shared / "planted");
    fs::create_symlink(dir_ / "mine.json", shared / "own");
    const auto not_root = test_support::why_not_root();
    if (!not_root) {
        ASSERT_EQ(::lchown((shared / "planted").c_str(), test_support::NOBODY, test_support::NOBODY), 0);
    }
    struct Case {
        const char* name;
        fs::path path;
        std::string error;   // none when it saves
        fs::path written{};  // where the bytes go when it saves
        bool needs_root = false;
    };
    const fs::path long_path = kimbly::platform::file_steps::near_the_length_limit(dir_ / "long");
    const std::string planted = fmt::format("follow link {:?}", (shared / "planted").string());
    const std::vector<Case> cases = {
        {"a folder", folder, not_opened(folder) + ": Is a directory (os error 21)"},
        {"a folder named with a slash", folder.string() + "/",
         not_opened(folder.string() + "/") + ": Is a directory (os error 21)"},
        {"a link to a folder", dir_ / "to-folder", not_opened(dir_ / "to-folder") + ": Is a directory (os error 21)"},
        {"a name near the limit", long_name, "", long_name},
        {"a name past the limit", too_long, not_opened(too_long) + ": File name too long (os error 36)"},
        {"another user's link in a shared folder", shared / "planted",
         planted + ": " + (shared / "planted").string() +
             " is another user's link, nobody (uid 65534); it is not followed",
         {}, true},
        {"the saver's own link in a shared folder", shared / "own", "", dir_ / "mine.json"},
        {"a path near the length limit", long_path, "", long_path},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needs_root && not_root) continue;
        EXPECT_EQ(thrown_by([&] { check_replacement(c.path); }), c.error);
        EXPECT_EQ(thrown_by([&] { replace(c.path, "{}"); }), c.error);
        if (!c.written.empty()) {
            EXPECT_EQ(read_file(c.written), "{}");
        }
    }
    EXPECT_EQ(read_file(secret), "private");
    EXPECT_TRUE(fs::is_symlink(shared / "planted"));
    EXPECT_TRUE(fs::is_empty(folder));
    EXPECT_EQ(temporary_files(), std::vector<std::string>{});
    EXPECT_EQ(std::distance(fs::directory_iterator(long_path.parent_path()), fs::directory_iterator()), 1);
    if (not_root) GTEST_SKIP() << *not_root;
}

// A replacement is a new file: it takes the old one's permissions and, as
// the superuser, its owner and group, so that another user's private file
// stays theirs and readable to them.
TEST_F(FileReplacementTest, TheNewFileKeepsTheOldOnesModeAndOwner) {
    std::ofstream(path_) << "old";
    fs::permissions(path_, fs::perms::owner_read | fs::perms::owner_write);
    const auto not_root = test_support::why_not_root();
    if (!not_root) {
        ASSERT_EQ(::chown(path_.c_str(), test_support::NOBODY, test_support::NOBODY), 0);
    }
    struct stat before {};
    ASSERT_EQ(::stat(path_.c_str(), &before), 0);
    replace(path_, "new");
    struct stat after {};
    ASSERT_EQ(::stat(path_.c_str(), &after), 0);
    EXPECT_EQ(read_file(path_), "new");
    EXPECT_NE(after.st_ino, before.st_ino) << "replaced, not rewritten";
    EXPECT_EQ(after.st_mode & 07777, 0600u);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    if (not_root) GTEST_SKIP() << *not_root << "; the owner stayed the user";
}

// After the rename the folder is synced. A folder the user may write but
// not read cannot be opened for that; the save is as sound as the user can
// make it, and succeeds.
TEST_F(FileReplacementTest, AFolderThatCannotBeReadStillTakesTheSave) {
    std::ofstream(path_) << "old";
    const auto save_unreadable = [&] {
        if (!test_support::why_not_root()) {
            ASSERT_EQ(::chown(dir_.c_str(), test_support::NOBODY, test_support::NOBODY), 0);
            ASSERT_EQ(::chown(path_.c_str(), test_support::NOBODY, test_support::NOBODY), 0);
            test_support::become_nobody();
        }
        fs::permissions(dir_, fs::perms::owner_write | fs::perms::owner_exec);
        EXPECT_EQ(thrown_by([&] { replace(path_, "new"); }), "");
        EXPECT_EQ(read_file(path_), "new");
    };
    IN_CHILD_WITH_LOG(kimbly::logger::LevelFilter::Off, save_unreadable);
    fs::permissions(dir_, fs::perms::owner_all);
    EXPECT_EQ(files(), std::vector<std::string>{"game.log"});
}

}  // namespace

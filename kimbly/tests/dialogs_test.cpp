/*
 * Tests kimbly::save_file and select_file with a fake dialog backend installed for each test, and
 * ProcessBackend with a generated shell script run as the dialog program. save_file asks the
 * backend for a path and, when one is chosen, runs the caller's writer into that file. The tests
 * cover cancelled dialogs, contents larger than the buffer, failures reaching the caller as
 * exceptions, refusals of protected files and of files in use, and that nothing is left beside the
 * saved file. The ProcessBackend tests check how the program's output and exit status become an
 * answer, and which arguments it receives.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "kimbly/dialogs.hpp"
#include "kimbly/dialogs/process_backend.hpp"
#include "kimbly/platform/files/file_replacement.hpp"
#include "kimbly/platform/files/files_in_use.hpp"
#include "pakko/io.hpp"
#include "test_support/files.hpp"
#include "test_support/log_capture.hpp"
#include "test_support/private_disk.hpp"
#include "test_support/scratch_folder.hpp"

namespace fs = std::filesystem;

namespace {

using test_support::read_file;

// Views the text's characters as bytes for Writer::write_all.
void write_text(pakko::Writer& writer, std::string_view text) {
    writer.write_all(std::as_bytes(std::span(text.data(), text.size())));
}

// Returns the same answer for both dialogs, nullopt by default, which callers see as cancelled,
// and records each request as one line.
class FakeBackend final : public kimbly::dialogs::Backend {
public:
    std::optional<fs::path> answer;
    std::vector<std::string> calls;

    std::optional<fs::path> save_file(std::string_view title, std::string_view default_name) override {
        calls.push_back("save " + std::string(title) + " | " + std::string(default_name));
        return answer;
    }
    std::optional<fs::path> open_file(std::string_view title) override {
        calls.push_back("open " + std::string(title));
        return answer;
    }
};

class DialogsTest : public testing::Test {
protected:
    // set_backend returns the backend it replaced, and TearDown puts that one back.
    void SetUp() override { previous_ = kimbly::dialogs::set_backend(fake_); }
    void TearDown() override {
        kimbly::dialogs::set_backend(previous_);
        // Some tests close the folder; it is removed once open again.
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add);
    }

    test_support::ScratchFolder scratch_{"kimbly-dialogs-"};
    const fs::path dir_ = scratch_.path();
    // Shared, so the tests can keep reading answer and calls while the dialogs module holds the
    // backend.
    std::shared_ptr<FakeBackend> fake_ = std::make_shared<FakeBackend>();
    std::shared_ptr<kimbly::dialogs::Backend> previous_;
};

TEST_F(DialogsTest, CancelledSaveWritesNothingAndSkipsTheWriter) {
    bool called = false;
    // answer is still nullopt, so the dialog counts as cancelled.
    kimbly::save_file("Save game log", "game.log", [&](pakko::Writer&) { called = true; });
    EXPECT_FALSE(called);
    EXPECT_EQ(fake_->calls, std::vector<std::string>{"save Save game log | game.log"});
    // Nothing was created, not even a temporary file.
    EXPECT_TRUE(fs::is_empty(dir_));
}

TEST_F(DialogsTest, SaveWritesEveryByteThroughTheBuffer) {
    // Larger than the buffer, so both the drained and the final flushed part count.
    std::string content;
    // The numbers 0 to 2999, each followed by a comma, give 20 + 270 + 3600 + 10000 = 13890 bytes.
    for (int i = 0; i < 3000; ++i) content += std::to_string(i) + ',';
    ASSERT_GT(content.size(), 8192u);
    fake_->answer = dir_ / "game.json";
    // The old file is longer than content, so any tail left over would show in the comparison.
    std::ofstream(dir_ / "game.json") << "an older and much longer file that must be truncated"
                                      << std::string(20000, 'x');

    kimbly::save_file("Save game state", "game.json",
                      [&](pakko::Writer& writer) { write_text(writer, content); });
    EXPECT_EQ(read_file(dir_ / "game.json"), content);
}

TEST_F(DialogsTest, SaveFailuresReachTheCaller) {
    struct Case {
        const char* name;
        std::function<fs::path(const fs::path& dir)> chosen;
        bool writer_fails;
    };
    const std::vector<Case> cases = {
        {"missing folder", [](const fs::path& dir) { return dir / "no-such-folder" / "game.json"; },
         false},
        // Few bytes, so the only failing write is the final flush.
        {"full disk", [](const fs::path&) { return fs::path("/dev/full"); }, false},
        {"content writer", [](const fs::path& dir) { return dir / "game.json"; }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fake_->answer = c.chosen(dir_);
        // Each case must reach the caller as pakko::IoError, whether it comes from the open, the
        // final flush or the writer itself.
        EXPECT_THROW(kimbly::save_file("Save game state", "game.json",
                                       [&](pakko::Writer& writer) {
                                           write_text(writer, "{}");
                                           if (c.writer_fails)
                                               throw pakko::IoError(pakko::ErrorKind::Other,
                                                                    "content failed");
                                       }),
                     pakko::IoError);
    }
}

// Permissions do not bind the superuser: run as root, the save is nobody's.
TEST_F(DialogsTest, SaveIntoReadOnlyFolderFailsBeforeTheWriter) {
    // why_not_root returns no reason only when running as root.
    const bool as_root = !test_support::why_not_root();
    if (as_root) {
        // As root, the folder is given to NOBODY and the child drops to that user, so the folder's
        // lack of write permission applies.
        ASSERT_EQ(::chown(dir_.c_str(), test_support::NOBODY, test_support::NOBODY), 0);
    }
    // Only read and search are allowed for the owner, so no file can be created inside.
    fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
    fake_->answer = dir_ / "game.log";
    const auto save = [&] {
        if (as_root) test_support::become_nobody();
        bool called = false;
        EXPECT_THROW(kimbly::save_file("Save game log", "game.log", [&](pakko::Writer&) { called = true; }),
                     pakko::IoError);
        EXPECT_FALSE(called);
    };
    // Dropping to NOBODY happens in a child, so the test process keeps its own user.
    if (as_root) {
        IN_CHILD_WITH_LOG(kimbly::logger::LevelFilter::Info, save);
    } else {
        save();
    }
    // Checked after the save: nothing was created at the chosen name.
    EXPECT_FALSE(fs::exists(dir_ / "game.log"));
}

// A file the program reads or writes is refused by the list's own rule
// before the content is written, naming the file it is, and stays as it was.
TEST_F(DialogsTest, AFileInUseIsNamedAndLeftUntouched) {
    const fs::path chosen = dir_ / "live.log";
    std::ofstream(chosen) << "the match is writing this";
    kimbly::platform::FilesInUse in_use;
    // Registers chosen's written handle under the option name --save-replay, which the refusal
    // quotes.
    in_use.add_written("--save-replay", *test_support::save_of(chosen));
    fake_->answer = chosen;
    bool called = false;
    try {
        // in_use is passed as the last argument, so the list is checked before the writer runs.
        kimbly::save_file("Save game log", "game.log", [&](pakko::Writer&) { called = true; }, &in_use);
        ADD_FAILURE() << "the refused save passed";
    } catch (const kimbly::platform::Error& error) {
        EXPECT_EQ(error.path(), chosen);
        // fmt's {:?} quotes each path; here the chosen file and the file in use have the same
        // path.
        EXPECT_STREQ(error.what(),
                     fmt::format("open {:?}: it is the same file as --save-replay {:?}", chosen.string(), chosen.string())
                         .c_str());
    }
    EXPECT_FALSE(called);
    EXPECT_EQ(read_file(chosen), "the match is writing this");
    // Only the original file stays, with no temporary file beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

// A file its owner protected is refused as opening it for writing would be,
// before the content is written, and stays as it was: the user's own
// read-only file, and another user's private file in the user's folder.
TEST_F(DialogsTest, AFileItsOwnerProtectedIsRefusedAsOpeningItWouldBe) {
    if (auto why = test_support::why_not_root()) GTEST_SKIP() << *why;
    struct Case {
        const char* name;
        uid_t owner;
        fs::perms mode;
        std::string advice;  // what the refusal tells the user to do
    };
    // The read-only file belongs to NOBODY, the user itself; the other is root's file with
    // owner-only read and write. Only the second refusal carries the advice.
    const Case cases[] = {
        {"read-only", test_support::NOBODY, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read,
         ""},
        {"another user's private file", 0, fs::perms::owner_read | fs::perms::owner_write,
         "; it belongs to root (uid 0): remove it first, or save to another file"},
    };
    const fs::path chosen = dir_ / "game.json";
    // The folder belongs to NOBODY, so the child could create and rename files there; the refusal
    // must come from the file alone.
    ASSERT_EQ(::chown(dir_.c_str(), test_support::NOBODY, test_support::NOBODY), 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(chosen);
        std::ofstream(chosen) << "kept";
        ASSERT_EQ(::chown(chosen.c_str(), c.owner, c.owner), 0);
        fs::permissions(chosen, c.mode);
        fake_->answer = chosen;
        // Each attempt runs in a child that drops to NOBODY.
        IN_CHILD_WITH_LOG(kimbly::logger::LevelFilter::Info, [&] {
            test_support::become_nobody();
            bool called = false;
            try {
                kimbly::save_file("Save game state", "game.json", [&](pakko::Writer&) { called = true; });
                ADD_FAILURE() << "the protected file was replaced";
            } catch (const kimbly::platform::Error& error) {
                // The error keeps the errno, EACCES, that opening the file for writing would give.
                EXPECT_EQ(error.error_number(), EACCES);
                EXPECT_EQ(error.what(), "open \"" + chosen.string() + "\": Permission denied (os error 13)" + c.advice);
            }
            EXPECT_FALSE(called);
        });
        EXPECT_EQ(read_file(chosen), "kept");
        // Checked in the parent after the child has ended.
        EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1) << "nothing left beside it";
    }
}

// A file in use that comes to the chosen name while the content is written,
// here as a hard link another program makes, is judged again before the
// rename: the save is refused, and the name still leads to that file.
TEST_F(DialogsTest, AFileInUseThatTakesTheChosenNameMeanwhileIsNotReplaced) {
    const fs::path config = dir_ / "config.json";
    std::ofstream(config) << "read by the match";
    kimbly::platform::FilesInUse in_use;
    // Registers config as read under --config; chosen does not exist yet, so the first check
    // passes.
    in_use.add_read("--config", test_support::reader_of(config));
    const fs::path chosen = dir_ / "game.json";
    fake_->answer = chosen;
    try {
        kimbly::save_file(
            "Save game state", "game.json",
            [&](pakko::Writer& writer) {
                // Runs after the first check and before the rename, making chosen a second name of
                // config.
                fs::create_hard_link(config, chosen);
                write_text(writer, "saved");
            },
            &in_use);
        ADD_FAILURE() << "the file in use was replaced";
    } catch (const kimbly::platform::Error& error) {
        EXPECT_EQ(error.path(), chosen);
        // The message names config, the file in use, by its own path, though the save reached it
        // through chosen.
        EXPECT_STREQ(error.what(), fmt::format("open {:?}: it is the same file as --config {:?}", chosen.string(),
                                               config.string())
                                       .c_str());
    }
    EXPECT_EQ(read_file(config), "read by the match");
    EXPECT_TRUE(fs::equivalent(config, chosen));
    // Only config and its second name remain; the temporary file that was written has been
    // removed.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 2) << "nothing left beside it";
}

TEST_F(DialogsTest, SelectFileReturnsTheAnswer) {
    // No answer is set yet, so the dialog returns nullopt.
    EXPECT_EQ(kimbly::select_file("Select file to replay"), std::nullopt);
    fake_->answer = "/some/game.log";
    EXPECT_EQ(kimbly::select_file("Load game state"), fs::path("/some/game.log"));
    EXPECT_EQ(fake_->calls,
              (std::vector<std::string>{"open Select file to replay", "open Load game state"}));
}

// Sets an environment variable for one scope.
class EnvGuard {
public:
    // Saves any current value first, then sets the variable, or unsets it when value is null.
    EnvGuard(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }
    // Puts the saved value back, or unsets a variable that was absent before.
    ~EnvGuard() {
        if (old_) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }

private:
    // The pointer is kept as given, not copied; the tests pass string literals.
    const char* name_;
    std::optional<std::string> old_;
};

// A stand-in dialog program: records its arguments one per line, prints an
// answer and exits with a given status.
fs::path write_fake_program(const fs::path& dir, const std::string& answer, int status) {
    // The script appends each argument to dir/args, so a test removes that file before each run it
    // checks.
    const fs::path program = dir / "fake-dialog";
    // printf '%s' adds no line feed, so the answer arrives exactly as given.
    std::ofstream(program) << "#!/bin/sh\n"
                           << "for a in \"$@\"; do printf '%s\\n' \"$a\" >> '" << (dir / "args").string()
                           << "'; done\n"
                           << "printf '%s' '" << answer << "'\n"
                           << "exit " << status << "\n";
    // owner_all includes execute, which the backend needs in order to run the script.
    fs::permissions(program, fs::perms::owner_all);
    return program;
}

class ProcessBackendTest : public testing::Test {
protected:
    // One entry per line written by the script, in the order the arguments arrived.
    std::vector<std::string> recorded_arguments() const {
        std::vector<std::string> lines;
        std::ifstream in(dir_ / "args");
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    test_support::ScratchFolder scratch_{"kimbly-dialogs-"};
    const fs::path dir_ = scratch_.path();
};

TEST_F(ProcessBackendTest, AnswersOfTheProgram) {
    // A display is set because the backend does not start the program without one.
    EnvGuard display("DISPLAY", ":0");
    struct Case {
        const char* name;
        std::string printed;
        int status;
        std::optional<fs::path> expected;
    };
    // A trailing line feed is dropped; a nonzero status or an empty line means no file was chosen,
    // even when a path was printed.
    const std::vector<Case> cases = {
        {"chosen", "/home/me/my game.json\n", 0, fs::path("/home/me/my game.json")},
        {"chosen without line feed", "/tmp/a.log", 0, fs::path("/tmp/a.log")},
        {"cancelled", "", 1, std::nullopt},
        {"empty answer", "\n", 0, std::nullopt},
        {"program error", "/tmp/a.log\n", 255, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        kimbly::dialogs::ProcessBackend backend(
            {write_fake_program(dir_, c.printed, c.status), kimbly::dialogs::Tool::Zenity});
        EXPECT_EQ(backend.open_file("Select file to repeat"), c.expected);
    }
}

TEST_F(ProcessBackendTest, ArgumentsArriveAsGivenWithoutAShell) {
    EnvGuard display("DISPLAY", ":0");
    // A title with quotes, a semicolon and command substitution; passed through a shell, it would
    // create pwned.
    const std::string title = "Save \"game\"; touch " + (dir_ / "pwned").string() + " $(id) 'x'";
    struct Case {
        kimbly::dialogs::Tool tool;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {kimbly::dialogs::Tool::Zenity,
         {"--file-selection", "--save", "--confirm-overwrite", "--title=" + title,
          "--filename=game state.json"}},
        {kimbly::dialogs::Tool::Kdialog, {"--title", title, "--getsavefilename", "game state.json"}},
    };
    for (const auto& c : cases) {
        // Removed for each case because the script appends.
        fs::remove(dir_ / "args");
        kimbly::dialogs::ProcessBackend backend({write_fake_program(dir_, "", 1), c.tool});
        EXPECT_EQ(backend.save_file(title, "game state.json"), std::nullopt);
        // Zenity takes options joined with '=', kdialog takes separate arguments; either way the
        // title arrives as one unchanged argument.
        EXPECT_EQ(recorded_arguments(), c.expected);
    }
    EXPECT_FALSE(fs::exists(dir_ / "pwned"));
}

TEST_F(ProcessBackendTest, MissingProgramOrDisplayCountsAsCancelled) {
    const fs::path program = write_fake_program(dir_, "/tmp/chosen.json\n", 0);
    {
        // With both display variables unset, the backend reports cancelled without starting the
        // program.
        EnvGuard display("DISPLAY", nullptr);
        EnvGuard wayland("WAYLAND_DISPLAY", nullptr);
        kimbly::dialogs::ProcessBackend backend({program, kimbly::dialogs::Tool::Zenity});
        EXPECT_EQ(backend.save_file("Save game log", "game.log"), std::nullopt);
        EXPECT_FALSE(fs::exists(dir_ / "args")) << "the program must not run without a display";
    }
    {
        EnvGuard display("DISPLAY", ":0");
        kimbly::dialogs::ProcessBackend backend(
            {dir_ / "no-such-program", kimbly::dialogs::Tool::Zenity});
        EXPECT_EQ(backend.open_file("Load game state"), std::nullopt);
    }
    {
        EnvGuard display("DISPLAY", ":0");
        // PATH holds only the scratch folder, whose only program is named fake-dialog.
        EnvGuard path("PATH", dir_.c_str());
        kimbly::dialogs::ProcessBackend backend;  // finds nothing on PATH
        EXPECT_EQ(backend.open_file("Load game state"), std::nullopt);
    }
}

}  // namespace

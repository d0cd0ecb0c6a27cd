/*
 * Tests AutoSave<Prefs> against real files in a scratch folder. They cover loading with a fallback
 * to defaults, when a change is saved, and that a save replaces the file by renaming a temporary
 * one. They also check that failures are logged and never thrown. Each test body runs in a child
 * process whose log is captured from info level, and the checks read the records logged under the
 * autosave target. Tests that change owners or permissions set the files up in the parent and
 * check the file on disk there after the child ends.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "kimbly/autosave.hpp"
#include "kimbly/platform/paths/place.hpp"
#include "kimbly/platform/paths/working_folder.hpp"
#include "test_support/log_capture.hpp"
#include "test_support/private_disk.hpp"
#include "test_support/scratch_folder.hpp"
#include "pakko/describe.hpp"

namespace fs = std::filesystem;
using kimbly::autosave::AutoSave;

namespace autosave_test {

// A small record whose JSON form, given by pakko_describe, is what AutoSave reads and writes; ==
// lets the tests compare a loaded value with an expected one.
struct Prefs {
    float volume = 0.5f;
    std::int32_t speed = 0;
    std::string renderer = "2d";
    bool operator==(const Prefs&) const = default;
};

constexpr auto pakko_describe(pakko::Tag<Prefs>) {
    return pakko::record<Prefs>("Prefs", pakko::no_doc(), pakko::field("volume", &Prefs::volume),
                                pakko::field("speed", &Prefs::speed),
                                pakko::field("renderer", &Prefs::renderer));
}

}  // namespace autosave_test

namespace {

using autosave_test::Prefs;
// The log target whose records the tests count and match.
constexpr std::string_view TARGET = "kimbly::autosave";

// Returns the whole file as bytes, or nullopt when it cannot be opened, so an absent file compares
// unequal to any text.
std::optional<std::string> read_file_if_present(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class AutoSaveTest : public testing::Test {
protected:
    void write(const fs::path& path, const std::string& text) const {
        std::ofstream(path, std::ios::binary) << text;
    }
    // Names of the entries directly in the scratch folder, used to show that no temporary or extra
    // file was left.
    std::vector<std::string> files() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename());
        return names;
    }
    // The file path in double quotes, as the log messages show it.
    std::string quoted() const { return fmt::format("\"{}\"", path_.string()); }

    // Runs a check in a child with the logger capturing from info level.
    void in_child(const std::function<void()>& body) {
        IN_CHILD_WITH_LOG(kimbly::logger::LevelFilter::Info, body);
    }

    // Each test gets a fresh folder; dir_ and path_ are built from it because members are
    // initialised in declaration order.
    test_support::ScratchFolder scratch_{"kimbly-autosave-"};
    const fs::path dir_ = scratch_.path();
    const fs::path path_ = dir_ / "velmora-preferences.json";
};
using test_support::LogCapture;

TEST_F(AutoSaveTest, LoadReadsTheFileOrFallsBackToDefaults) {
    in_child([&] {
        // Defaults as AutoSave saves them; every failing case expects this text on disk
        // afterwards, so a load that cannot read the file writes the defaults in its place.
        const std::string defaults = pakko::json::dump(Prefs{});
        struct Case {
            const char* name;
            std::optional<std::string> file;
            std::string logged;  // the start of the one record
            Prefs value;
            std::string file_after;
        };
        // The valid case expects this exact text afterwards, so a successful load leaves the file
        // as it found it.
        const std::string good = R"({"renderer": "3d", "speed": 3, "volume": 0.25})";
        const std::vector<Case> cases = {
            {"missing file", std::nullopt,
             "WARN Failed to open " + quoted() + ": No such file or directory", Prefs{}, defaults},
            {"invalid JSON", "{\"volume\": 0.5,", "ERROR Failed to deserialize " + quoted() + ": ",
             Prefs{}, defaults},
            {"wrong shape", R"({"volume": "loud", "speed": 1, "renderer": "2d"})",
             "ERROR Failed to deserialize " + quoted() + ": ", Prefs{}, defaults},
            {"valid file", good, "INFO Successfully loaded " + quoted(), Prefs{0.25f, 3, "3d"}, good},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            // Each case starts from no file; the missing-file case writes none.
            fs::remove(path_);
            if (c.file) write(path_, *c.file);
            // Drops the records of earlier cases so that exactly one, from this load, is counted.
            LogCapture::clear();
            {
                auto prefs = AutoSave<Prefs>::load(path_);
                EXPECT_EQ(prefs.read(), c.value);
                EXPECT_EQ(read_file_if_present(path_), c.file_after);
                const auto records = LogCapture::records(TARGET);
                ASSERT_EQ(records.size(), 1u);
                // rfind at position 0 can only match at the start, so this checks that the record
                // begins with the expected text and leaves the tail, such as the parser's message,
                // free.
                EXPECT_EQ(records[0].rfind(c.logged, 0), 0u) << records[0];
            }
            // Checked after the inner scope has dropped the holder, whose final save must also
            // leave only the file itself.
            EXPECT_EQ(files(), std::vector<std::string>{path_.filename()});
        }
    });
}

TEST_F(AutoSaveTest, WritesWhenAChangedValueIsReadAndWhenDropped) {
    in_child([&] {
        // Held in an optional so that reset can drop the value at a chosen point and the save made
        // on drop can be checked.
        std::optional<AutoSave<Prefs>> prefs(AutoSave<Prefs>::load(path_));
        // Removes what the load wrote, so any file seen next comes from a later save.
        fs::remove(path_);

        // write gives mutable access but puts nothing on disk yet; the save waits for the next
        // read.
        prefs->write().speed = 5;
        EXPECT_FALSE(fs::exists(path_)) << "write access alone writes nothing";

        // The first read after a change saves the whole value.
        EXPECT_EQ(prefs->read().speed, 5);
        EXPECT_EQ(read_file_if_present(path_), pakko::json::dump(Prefs{0.5f, 5, "2d"}));
        fs::remove(path_);

        EXPECT_EQ(prefs->read().speed, 5);
        EXPECT_FALSE(fs::exists(path_)) << "a read without a change writes nothing";

        // Destroying the holder saves once more.
        prefs.reset();
        EXPECT_EQ(read_file_if_present(path_), pakko::json::dump(Prefs{0.5f, 5, "2d"}))
            << "dropping the holder writes even without a change";
        EXPECT_EQ(files(), std::vector<std::string>{path_.filename()});
    });
}

TEST_F(AutoSaveTest, SavingReplacesTheFileInsteadOfRewritingIt) {
    in_child([&] {
        const std::string old_text = pakko::json::dump(Prefs{0.75f, 2, "3d"});
        write(path_, old_text);
        // A second name of the old file: rewriting in place would change it too,
        // so a crash mid-write could have left a cut file behind.
        fs::create_hard_link(path_, dir_ / "old");
        {
            auto prefs = AutoSave<Prefs>::load(path_);
            prefs.write().volume = 1.0f;
            // The read triggers a save, and the end of the block saves again on drop.
            EXPECT_EQ(prefs.read().volume, 1.0f);
        }
        // The second name still holds the old text, so the save wrote a new file and renamed it
        // over path_.
        EXPECT_EQ(read_file_if_present(dir_ / "old"), old_text);
        EXPECT_EQ(read_file_if_present(path_), pakko::json::dump(Prefs{1.0f, 2, "3d"}));
    });
}

// The file's folder is walked once, when the value is loaded, and held:
// every save lands in it, wherever it was moved since, and never in a
// folder that took its name.
TEST_F(AutoSaveTest, EachSaveLandsInTheFolderFoundWhenTheValueWasLoaded) {
    in_child([&] {
        const fs::path folder = dir_ / "prefs";
        fs::create_directory(folder);
        auto prefs = AutoSave<Prefs>::load(folder / "prefs.json");
        // The loaded folder now lives under another name, and a new empty folder takes its old
        // name.
        fs::rename(folder, dir_ / "moved");
        fs::create_directory(folder);
        for (const int speed : {7, 8}) {
            prefs.write().speed = speed;
            // The read saves the changed speed.
            prefs.read();
            EXPECT_EQ(read_file_if_present(dir_ / "moved" / "prefs.json"), pakko::json::dump(Prefs{0.5f, speed, "2d"}));
        }
        // Nothing reaches the folder that took the old name.
        EXPECT_FALSE(fs::exists(folder / "prefs.json"));
    });
}

// Temporary files of the save that were left behind anywhere under `dir`.
std::vector<std::string> leftovers(const fs::path& dir) {
    std::vector<std::string> found;
    // Recursive, so a temporary file left in a subfolder, such as the symbolic link's target
    // folder, is found too.
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        if (entry.path().extension() == ".tmp") found.push_back(entry.path().string());
    }
    return found;
}

TEST_F(AutoSaveTest, SavingThroughASymbolicLinkReplacesItsTargetAndKeepsTheLink) {
    in_child([&] {
        fs::create_directory(dir_ / "shared");
        write(dir_ / "shared" / "prefs.json", pakko::json::dump(Prefs{0.75f, 2, "3d"}));
        // A relative link, resolved from path_'s folder to shared/prefs.json.
        fs::create_symlink("shared/prefs.json", path_);
        {
            auto prefs = AutoSave<Prefs>::load(path_);
            prefs.write().speed = 9;
        }
        // The save went through the link rather than replacing the link with a regular file.
        EXPECT_TRUE(fs::is_symlink(path_));
        EXPECT_EQ(read_file_if_present(dir_ / "shared" / "prefs.json"), pakko::json::dump(Prefs{0.75f, 9, "3d"}));
        // No .tmp file was left beside the link or beside its target.
        EXPECT_EQ(leftovers(dir_), std::vector<std::string>{});
        // The load logs its success, and the save that worked logs nothing.
        EXPECT_EQ(LogCapture::records(TARGET).size(), 1u) << "only the loading is logged";
    });
}

// Written in place, the file would be lost to a full disk; the save fails
// instead and says which folder refused it, by its path even where the file
// was named alone, as the program's preferences are in its folder.
TEST_F(AutoSaveTest, AFolderThatCannotTakeATemporaryFileKeepsTheFileAsItWas) {
    // Set up in the parent: a folder that no one may write to, holding a file that is itself
    // writable, so only the folder can refuse the temporary file.
    const fs::path locked = dir_ / "locked";
    fs::create_directory(locked);
    const fs::path file = locked / "prefs.json";
    const std::string old_text = pakko::json::dump(Prefs{});
    write(file, old_text);
    fs::permissions(file, fs::perms::all);
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    struct Case {
        const char* name;
        fs::path named;
    };
    const Case cases[] = {
        {"by its whole path", file},
        {"by its name, from the working folder", "prefs.json"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case runs in its own child, so the change of working folder and the drop to NOBODY
        // do not carry over to the next case.
        in_child([&] {
            // Permissions do not bind the superuser: the check runs as nobody.
            if (::geteuid() == 0) {
                // dir_ and the file are handed to NOBODY, so the child can still reach them after
                // it stops being root.
                ASSERT_EQ(::chown(dir_.c_str(), test_support::NOBODY, test_support::NOBODY), 0);
                ASSERT_EQ(::chown(file.c_str(), test_support::NOBODY, test_support::NOBODY), 0);
                test_support::become_nobody();
            }
            if (c.named.is_relative()) {
                // Enters the locked folder so the bare name resolves there; the log must still
                // name the folder by its full path.
                kimbly::platform::enter_working_folder(
                    kimbly::platform::place_of(locked, kimbly::platform::PlaceFor::Folder));
            }
            {
                auto prefs = AutoSave<Prefs>::load(c.named);
                prefs.write().renderer = "3d";
            }
            // The file was neither rewritten in place nor replaced.
            EXPECT_EQ(read_file_if_present(file), old_text);
            EXPECT_EQ(leftovers(dir_), std::vector<std::string>{});
            const auto records = LogCapture::records(TARGET);
            ASSERT_EQ(records.size(), 2u) << "the loading and the failed save";
            // The message quotes the path as it was given to load, but names the folder by its
            // full path.
            EXPECT_EQ(records.back(), "ERROR Failed to create \"" + c.named.string() +
                                          "\": no temporary file can be made in \"" + locked.string() +
                                          "\": Permission denied (os error 13)");
        });
    }
    // Gives the owner full access again so the scratch folder can be removed.
    fs::permissions(locked, fs::perms::owner_all);
}

TEST_F(AutoSaveTest, FileFailuresAreLoggedNeverThrown) {
    in_child([&] {
        struct Case {
            const char* name;
            fs::path path;
            std::string logged;  // the start of the last record
        };
        // Its parent folder does not exist, so neither loading nor saving can create the file.
        const fs::path in_missing_folder = dir_ / "missing" / "prefs.json";
        const fs::path folder = dir_ / "a-folder";
        fs::create_directory(folder);
        const std::vector<Case> cases = {
            {"folder missing", in_missing_folder,
             "ERROR Failed to create \"" + in_missing_folder.string() + "\": No such file"},
            {"path is a folder", folder,
             "ERROR Failed to create \"" + folder.string() + "\": Is a directory (os error 21)"},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            LogCapture::clear();
            // Neither the load, the read nor the destruction at the end of the block may throw.
            EXPECT_NO_THROW({
                auto prefs = AutoSave<Prefs>::load(c.path);
                EXPECT_EQ(prefs.read(), Prefs{});
            });
            const auto records = LogCapture::records(TARGET);
            ASSERT_FALSE(records.empty());
            EXPECT_EQ(records.back().rfind(c.logged, 0), 0u) << records.back();
            // The missing-folder case creates nothing, and the folder case leaves the folder
            // alone.
            EXPECT_EQ(files(), std::vector<std::string>{"a-folder"}) << "no temporary file is left";
        }
    });
}

// The preferences are saved every few seconds while a match is shown; a
// file that keeps refusing them is named once, not at every save, and again
// when the reason changes or once a save has worked in between.
TEST_F(AutoSaveTest, ARepeatedFailureIsLoggedOnceUntilItChangesOrASaveWorks) {
    in_child([&] {
        const fs::path folder = dir_ / "prefs";
        const fs::path file = folder / "prefs.json";
        const std::string missing = "ERROR Failed to create \"" + file.string() + "\": No such file";
        const std::string a_folder =
            "ERROR Failed to create \"" + file.string() + "\": Is a directory (os error 21)";
        auto prefs = AutoSave<Prefs>::load(file);
        // Each round changes speed and then reads, so each round is one save attempt. speed
        // restarts at 0, which is still a change after saves(3) has left it at 2.
        const auto saves = [&](int count) {
            for (int i = 0; i < count; ++i) {
                prefs.write().speed = i;
                prefs.read();
            }
        };
        // Returns the records logged after index seen and moves seen to the end, so each call
        // shows only what the steps since the last call logged.
        const auto logged_since = [&](std::size_t& seen) {
            const auto records = LogCapture::records(TARGET);
            std::vector<std::string> fresh(records.begin() + static_cast<std::ptrdiff_t>(seen), records.end());
            seen = records.size();
            return fresh;
        };
        const auto loading = LogCapture::records(TARGET);
        // The load warns that it could not open the missing file, then logs the failed save of the
        // defaults.
        ASSERT_EQ(loading.size(), 2u) << "the file could not be opened, nor the defaults saved";
        EXPECT_EQ(loading[1].rfind(missing, 0), 0u) << loading[1];
        std::size_t seen = loading.size();

        // Three more saves fail for the same reason as the load's save did.
        saves(3);
        EXPECT_EQ(logged_since(seen), std::vector<std::string>{}) << "the same failure again";

        // With the folder back, the next save works and clears the remembered failure.
        fs::create_directory(folder);
        saves(1);
        EXPECT_EQ(read_file_if_present(file), pakko::json::dump(Prefs{0.5f, 0, "2d"}));
        EXPECT_EQ(logged_since(seen), std::vector<std::string>{}) << "a save that works is not logged";

        fs::remove_all(folder);
        // The first of these two failures is logged; the second matches it and is not.
        saves(2);
        auto fresh = logged_since(seen);
        ASSERT_EQ(fresh.size(), 1u) << "failing again after a success";
        EXPECT_EQ(fresh[0].rfind(missing, 0), 0u) << fresh[0];

        // Makes the file path itself a folder, a failure with a different reason from the missing
        // folder.
        fs::create_directories(file);
        saves(2);
        EXPECT_EQ(logged_since(seen), std::vector<std::string>{a_folder}) << "another failure";
    });
}

// A preferences file that its owner protected is refused as opening it for
// writing would be, and never replaced, however often the value is saved:
// the user's own read-only file, and another user's private file in the
// user's folder, which defaults must not overwrite.
TEST_F(AutoSaveTest, AFileItsOwnerProtectedIsLeftAsItWasAndNamedOnce) {
    // Owners are set with chown, which needs root; each check then runs as NOBODY in a child.
    if (auto why = test_support::why_not_root()) GTEST_SKIP() << *why;
    const std::string theirs = pakko::json::dump(Prefs{0.75f, 2, "3d"});
    struct Case {
        const char* name;
        uid_t owner;
        fs::perms mode;
        std::vector<std::string> logged;
    };
    const std::string denied = ": Permission denied (os error 13)";
    // The user's own read-only file loads but is never replaced; root's 0600 file cannot even be
    // read, and its refusal names the owner and what to do.
    const Case cases[] = {
        {"read-only", test_support::NOBODY, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read,
         {"INFO Successfully loaded " + quoted(), "ERROR Failed to create " + quoted() + denied}},
        {"another user's private file", 0, fs::perms::owner_read | fs::perms::owner_write,
         {"WARN Failed to open " + quoted() + denied,
          "ERROR Failed to create " + quoted() + denied +
              "; it belongs to root (uid 0): remove it first, or save to another file"}},
    };
    // The folder belongs to NOBODY, so the child could make a temporary file and rename it; the
    // refusal must come from the file's own protection.
    ASSERT_EQ(::chown(dir_.c_str(), test_support::NOBODY, test_support::NOBODY), 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case writes the file afresh in the parent, then gives it its owner and mode.
        fs::remove(path_);
        write(path_, theirs);
        ASSERT_EQ(::chown(path_.c_str(), c.owner, c.owner), 0);
        fs::permissions(path_, c.mode);
        in_child([&] {
            test_support::become_nobody();
            {
                auto prefs = AutoSave<Prefs>::load(path_);
                // Four save attempts, plus the one at the end of the scope, still yield one error
                // record.
                for (int i = 0; i < 4; ++i) {
                    prefs.write().speed = i;
                    prefs.read();
                }
            }
            EXPECT_EQ(LogCapture::records(TARGET), c.logged);
        });
        // Checked in the parent after the child has ended: the original text is intact.
        EXPECT_EQ(read_file_if_present(path_), theirs);
        EXPECT_EQ(files(), std::vector<std::string>{path_.filename()});
    }
}

}  // namespace

// A program named alone is looked for on PATH, and what the lookup finds is
// what starting it runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "kimbly/platform/processes/child.hpp"
#include "kimbly/platform/core/error.hpp"
#include "kimbly/platform/paths/program_lookup.hpp"
#include "test_support/folders.hpp"
#include "test_support/scratch_folder.hpp"

namespace {

namespace fs = std::filesystem;
using kimbly::platform::Child;
using kimbly::platform::Command;
using kimbly::platform::find_program;
using kimbly::platform::program_candidates;

// PATH as a test sets it, the old one back afterwards.
class PathSetting {
public:
    // Reads the current PATH before changing it, so the destructor can put it back; a value of
    // nullopt removes PATH altogether, which is how the second test looks up a program with no
    // PATH.
    explicit PathSetting(const std::optional<std::string>& value) {
        if (const char* old = std::getenv("PATH")) old_ = old;
        if (value) {
            ::setenv("PATH", value->c_str(), 1);
        } else {
            ::unsetenv("PATH");
        }
    }
    // Sets PATH back only when one was saved; old_ stays empty if PATH was unset when the object
    // was made.
    ~PathSetting() {
        if (old_) ::setenv("PATH", old_->c_str(), 1);
    }
    // Copying is deleted so that only one object puts the saved PATH back; a copy's destructor
    // would set it a second time.
    PathSetting(const PathSetting&) = delete;
    PathSetting& operator=(const PathSetting&) = delete;

private:
    std::optional<std::string> old_;
};

// A script at `path` that prints `said`; one that nobody may run unless
// `runnable`.
void write_tool(const fs::path& path, const std::string& said, bool runnable) {
    // The parent folders are made first so the stream can open the file. The temporary stream is
    // flushed and closed at the end of the statement, before the permissions are set.
    fs::create_directories(path.parent_path());
    std::ofstream(path) << "#!/bin/sh\necho " << said << "\n";
    // A runnable script gets 0700. Any other gets 0600, so starting it fails with EACCES, which is
    // the "none runnable" case's Permission denied.
    fs::permissions(path, runnable ? fs::perms::owner_all : fs::perms::owner_read | fs::perms::owner_write);
}

TEST(ProgramLookup, FindsWhatStartingRuns) {
    const test_support::ScratchFolder dir("kimbly_lookup_");
    write_tool(dir / "plain/tool", "plain", false);
    // A folder named like the tool is listed as a candidate but is never found, because it is not
    // a runnable file.
    fs::create_directories(dir / "folder/tool");
    write_tool(dir / "bin/tool", "bin", true);
    write_tool(dir / "later/tool", "later", true);
    // Planted where a child starts, as a package's file named like a tool.
    const fs::path work = dir / "work";
    // These files are found only if a relative or empty PATH entry were read against the child's
    // working folder. The cases that use them expect no candidates.
    write_tool(work / "tool", "planted", true);
    write_tool(work / "rel/dir/tool", "planted below", true);
    const std::string plain = (dir / "plain").string();
    const std::string folder = (dir / "folder").string();
    const std::string bin = (dir / "bin").string();
    const std::string later = (dir / "later").string();
    const std::string not_found = "Failed to start `tool`: No such file or directory (os error 2)";
    struct Case {
        std::string name;
        std::optional<std::string> path;
        std::string program;
        std::optional<fs::path> working_dir;
        std::vector<fs::path> candidates;
        std::optional<fs::path> found;
        std::string printed;  // empty when it does not start
        std::string error;    // empty when it starts
    };
    // In the first case, all four folders are candidates in PATH order. plain's file may not run
    // and folder's is a folder, so bin's is found and prints "bin\n"; later's is never reached.
    const std::vector<Case> cases = {
        {"the first runnable file, past what may not run", plain + ":" + folder + ":" + bin + ":" + later, "tool",
         std::nullopt, {dir / "plain/tool", dir / "folder/tool", dir / "bin/tool", dir / "later/tool"},
         dir / "bin/tool", "bin\n", ""},
        {"none runnable", plain + ":" + folder, "tool", std::nullopt, {dir / "plain/tool", dir / "folder/tool"},
         std::nullopt, "", "Failed to start `tool`: Permission denied (os error 13)"},
        {"an empty PATH", "", "tool", work, {}, std::nullopt, "", not_found},
        {"an empty entry", ":", "tool", work, {}, std::nullopt, "", not_found},
        {"the working folder by name", ".", "tool", work, {}, std::nullopt, "", not_found},
        {"a relative folder", "rel/dir", "tool", work, {}, std::nullopt, "", not_found},
        {"empty entries between others", "::.::rel/dir:", "tool", work, {}, std::nullopt, "", not_found},
        {"an entry from the root after them", ":.:rel/dir:" + later, "tool", work, {dir / "later/tool"},
         dir / "later/tool", "later\n", ""},
        {"a name with a slash is that file", plain, (dir / "later/tool").string(), work, {dir / "later/tool"},
         dir / "later/tool", "later\n", ""},
        // Only starting knows the folder the child starts in.
        {"a relative name with a slash runs from the working folder", later, "./tool", work, {"./tool"},
         std::nullopt, "planted\n", ""},
        {"no name", bin, "", std::nullopt, {}, std::nullopt, "", "Failed to start ``: No such file or directory (os error 2)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // PATH is set for this case only and put back when the loop body ends.
        const PathSetting setting(c.path);
        EXPECT_EQ(program_candidates(c.program), c.candidates);
        EXPECT_EQ(find_program(c.program), c.found);
        // A failed start throws Error, whose text is compared with c.error. A started child must
        // print c.printed, exit with success, and have an empty c.error.
        try {
            // Cases without a working folder pass a default Folder.
            const auto folder =
                c.working_dir ? test_support::open_folder(*c.working_dir) : kimbly::platform::Folder();
            Child child(Command{c.program, {}, folder}, {.output = kimbly::platform::stdio::Piped{}});
            EXPECT_EQ(child.read_output(), c.printed);
            EXPECT_TRUE(child.wait().success());
            EXPECT_EQ(c.error, "");
        } catch (const kimbly::platform::Error& error) {
            EXPECT_EQ(error.what(), c.error);
        }
    }
}

// Without PATH, the system's default path, as exec has it.
TEST(ProgramLookup, WithoutAPathLooksWhereTheSystemDoes) {
    // With PATH removed, the candidates must come from the system's default path, which is
    // expected to include /usr/bin.
    const PathSetting setting(std::nullopt);
    const auto candidates = program_candidates("sh");
    EXPECT_NE(std::find(candidates.begin(), candidates.end(), fs::path("/usr/bin/sh")), candidates.end());
    EXPECT_TRUE(find_program("sh").has_value());
}

}  // namespace

// A target everyone may write (a folder of /tmp's kind, 1777, or one
// left at 0777) is one where another user may plant a link or a folder of
// their own where the package's files go. The run that meets it, keeping
// the files there, is refused before anything is written, and the refusal
// says what to do: remove it where the system lets the user, else ask the
// one it lets, or use a folder of one's own. Done as it says, the next run
// passes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>

#include <fmt/format.h>
#include <kimbly/shell_quote.hpp>

#include "program_process.hpp"
#include "team_members.hpp"

namespace {

using namespace velmora_test;
using test_support::Account;

class PlantedEntries : public TeamMembersTest {};

TEST_F(PlantedEntries, TheWayOutOfTheRefusalLetsTheNextRunPass) {
    enum class Planted { Link, Folder };
    struct Case {
        std::string name;
        mode_t mode;  // of the target, root's
        Planted planted;
        bool asks_the_owner;  // else the user removes it
    };
    const Case cases[] = {
        {"bob's link where a file goes, in a folder anyone may change", 0777, Planted::Link, false},
        {"the same in a sticky folder, where only bob or its owner may remove it", 01777, Planted::Link, true},
        {"bob's folder where a folder goes, in a folder anyone may change", 0777, Planted::Folder, false},
        {"the same in a sticky folder", 01777, Planted::Folder, true},
    };
    const fs::path elsewhere = path("elsewhere.py");
    std::ofstream(elsewhere) << "bob's";
    const std::string bob_named = fmt::format("{} (uid {})", bob().name, bob().uid);
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path target = folder(fmt::format("shared{}", ++number), 0, 0, c.mode);
        const bool link = c.planted == Planted::Link;
        const fs::path planted = target / (link ? "main.py" : "model");
        const std::string plant = link ? "ln -s " + kimbly::shell_quoted(elsewhere.string()) + " "
                                       : std::string("mkdir ");
        ASSERT_TRUE(shell_as(bob(), plant + kimbly::shell_quoted(planted.string())));
        const auto run = [&](const std::string& output) {
            return start_as(alice(), output,
                            {target.string(), "--client-gen-preserve-files", "--client-gen-language", "Python"})
                .wait();
        };

        const Outcome refused = run(fmt::format("refused{}", number));
        const std::string what = link ? "Cannot write \"" + planted.string() + "\": it is a symbolic link"
                                      : "Cannot create the folder " + planted.string() + ": " + planted.string() +
                                            " is owned by " + bob_named;
        const std::string way_out = c.asks_the_owner ? "ask its owner, " + bob_named + ", to remove it"
                                    : link           ? "remove it"
                                                     : "remove it first";
        EXPECT_EQ(refused.status, 1) << refused.err;
        EXPECT_TRUE(contains(refused.err, what + ": " + way_out + ", or use a folder of your own\n")) << refused.err;
        EXPECT_FALSE(contains(refused.err, "Generating")) << refused.err;

        // Followed as it says: by the user, or by the owner asked.
        ASSERT_TRUE(shell_as(c.asks_the_owner ? bob() : alice(), "rm -r " + kimbly::shell_quoted(planted.string())));
        const Outcome passed = run(fmt::format("passed{}", number));
        EXPECT_TRUE(succeeded(passed));
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(target / "main.py")));
        EXPECT_TRUE(fs::is_directory(fs::symlink_status(target / "model")));
    }
    EXPECT_EQ(read_file(elsewhere), "bob's");
}

}  // namespace

// Folders made on the way to a path: the folder the first one is made in is
// judged before anything is made, and so is a folder another user made in
// the moment before the walk could make it, before anything is made in it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "kimbly/platform/files/folder.hpp"
#include "platform/paths/folder_opening.hpp"
#include "test_support/folders.hpp"
#include "test_support/scratch_folder.hpp"

namespace fs = std::filesystem;

namespace {

using kimbly::platform::BeforeMaking;
using kimbly::platform::OwnedFd;

struct Refused : std::runtime_error {
    using std::runtime_error::runtime_error;
};

TEST(FolderPath, AFolderAnotherMadeMeanwhileIsJudgedBeforeAnythingIsMadeInIt) {
    test_support::ScratchFolder scratch("kimbly-race-");
    const fs::path shared = scratch / "shared";
    const fs::path raced = shared / "rC";
    struct Case {
        const char* name;
        std::function<void(const BeforeMaking&)> make;
    };
    const Case cases[] = {
        {"folders made below it",
         [&](const BeforeMaking& judge) { test_support::make_folder(raced / "y" / "pkg", judge); }},
        {"a folder made in it",
         [&](const BeforeMaking& judge) { test_support::make_folder(raced / "y", judge); }},
        {"the walk ending at it",
         [&](const BeforeMaking& judge) {
             kimbly::platform::open_folder_path(raced, {.missing = kimbly::platform::MissingFolders::Create,
                                                        .before_making = judge});
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(shared);
        fs::create_directory(shared);
        std::vector<fs::path> told;
        // Another user makes "rC" just after the folder it lies in was
        // judged; judged in turn, it is refused.
        const BeforeMaking judge = [&](const OwnedFd&, const fs::path& shown) {
            told.push_back(shown);
            if (shown == shared) {
                fs::create_directory(raced);
                ::chmod(raced.c_str(), 0777);
                return;
            }
            throw Refused("refused " + shown.string());
        };
        EXPECT_THROW(c.make(judge), Refused);
        EXPECT_EQ(told, (std::vector<fs::path>{shared, raced}));
        // Nothing was made in the other's folder.
        EXPECT_TRUE(fs::is_empty(raced));
    }
}

// A walk that makes every folder itself judges only the first folder they
// are made in.
TEST(FolderPath, FoldersTheWalkMadeAreNotJudgedAgain) {
    test_support::ScratchFolder scratch("kimbly-race-");
    std::vector<fs::path> told;
    test_support::make_folder(scratch / "a" / "b" / "c",
                                   [&](const OwnedFd&, const fs::path& shown) { told.push_back(shown); });
    EXPECT_EQ(told, (std::vector<fs::path>{scratch.path()}));
    EXPECT_TRUE(fs::is_directory(scratch / "a" / "b" / "c"));
}

}  // namespace

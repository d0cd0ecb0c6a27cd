// Emptyings of trees too large for the fast suite: one cut short by a
// signal, and one far deeper than a path may be long.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "kimbly/platform/files/folder_emptying.hpp"
#include "test_support/folders.hpp"
#include "test_support/scratch_folder.hpp"

namespace fs = std::filesystem;

namespace {

using kimbly::platform::FolderEmptying;
using kimbly::platform::TreeEntry;

bool users_own(const TreeEntry& entry) { return entry.owner == ::geteuid() && !entry.mount_point; }

class LargeFolderEmptying : public testing::Test {
protected:
    test_support::ScratchFolder scratch_{"kimbly-large-emptying-"};
    const fs::path dir_ = scratch_.path();
};

// The modes of the folders in a tree, by their path.
std::map<fs::path, fs::perms> folder_modes(const fs::path& top) {
    std::map<fs::path, fs::perms> modes;
    for (const auto& entry : fs::recursive_directory_iterator(top)) {
        if (entry.is_directory()) modes[entry.path()] = entry.status().permissions();
    }
    return modes;
}

// Folders others may write to are left as they are, while the tree is
// judged and whenever the emptying is cut short: nothing is to be given back
// however the program ends, and the next emptying finishes the work.
TEST_F(LargeFolderEmptying, NoFolderModeChangesHoweverTheEmptyingEnds) {
    for (const int signal : {0, SIGTERM, SIGKILL}) {
        SCOPED_TRACE(signal);
        const fs::path tree = dir_ / "tree";
        for (int i = 0; i < 64; ++i) {
            const fs::path shared = tree / ("shared" + std::to_string(i));
            fs::create_directories(shared / "inner");
            for (int j = 0; j < 150; ++j) std::ofstream(shared / std::to_string(j));
            ASSERT_EQ(::chmod(shared.c_str(), i % 2 ? 0777 : 0775), 0);
            ASSERT_EQ(::chmod((shared / "inner").c_str(), 01777), 0);
        }
        const auto before = folder_modes(tree);
        if (signal == 0) {
            FolderEmptying emptying = test_support::emptying_of(tree);
            ASSERT_FALSE(emptying.check(users_own).refused);
            EXPECT_EQ(folder_modes(tree), before);
            fs::remove_all(tree);
            continue;
        }
        // Cut short once it is under way, while most folders are still
        // there: the emptying holds itself still there, judging its 2000th
        // entry, so that the signal comes at that point however quick or
        // loaded the machine.
        constexpr int HELD_AT = 2000;
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            int judged = 0;
            FolderEmptying emptying = test_support::emptying_of(tree);
            emptying.empty([&](const TreeEntry& entry) {
                if (++judged == HELD_AT) ::raise(SIGSTOP);
                return users_own(entry);
            });
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, WUNTRACED), child);
        ASSERT_TRUE(WIFSTOPPED(status)) << "the emptying ended before it was half-way";
        ASSERT_EQ(::kill(child, signal), 0);
        ASSERT_EQ(::kill(child, SIGCONT), 0);
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
        std::size_t left = 0;
        for (const auto& [path, mode] : folder_modes(tree)) {
            ++left;
            ASSERT_TRUE(before.contains(path)) << path;
            EXPECT_EQ(mode, before.at(path)) << path;
        }
        EXPECT_GT(left, 0u);
        FolderEmptying next = test_support::emptying_of(tree);
        ASSERT_FALSE(next.check(users_own).refused);
        EXPECT_FALSE(next.empty(users_own).refused);
        EXPECT_TRUE(fs::is_empty(tree));
        fs::remove_all(tree);
    }
}

// What the walk keeps grows with the depth alone, and the descriptors it
// holds open do not grow with it at all: a tree far deeper than the
// descriptor limit, and than a path may be long, is judged and emptied.
TEST_F(LargeFolderEmptying, EmptiesATreeDeeperThanAnyPath) {
    constexpr std::size_t DEPTH = 10000;
    const fs::path deep = dir_ / "deep";
    fs::create_directories(deep);
    {
        int folder = ::open(deep.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(folder, 0);
        for (std::size_t i = 0; i < DEPTH; ++i) {
            ASSERT_EQ(::mkdirat(folder, "d", 0755), 0) << i;
            const int next = ::openat(folder, "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            ::close(folder);
            ASSERT_GE(next, 0) << i;
            folder = next;
        }
        ::close(folder);
    }
    // Far fewer descriptors than levels.
    rlimit limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &limit), 0);
    const rlimit before = limit;
    limit.rlim_cur = 256;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &limit), 0);
    FolderEmptying emptying = test_support::emptying_of(deep);
    const auto checked = emptying.check(users_own);
    EXPECT_FALSE(checked.refused);
    EXPECT_EQ(checked.entries, DEPTH);
    const auto emptied = emptying.empty(users_own);
    EXPECT_FALSE(emptied.refused);
    EXPECT_EQ(emptied.entries, DEPTH);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &before), 0);
    EXPECT_TRUE(fs::is_empty(deep));
}

}  // namespace

// The edges of the lock file runs keep in the folders they write: a lock in
// a folder above the target holds a run back only where its maker and its
// holder may change the way down to the target; anything at the lock file's
// name that no run could have left there is an entry like any other; and a
// file system that keeps no locks is said once a run, not once a file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "program_process.hpp"
#include "team_members.hpp"

namespace {

using namespace velmora_test;
using test_support::Account;

const std::string LOCK_NAME = ".velmora.lock";

std::size_t count_of(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// A process of `member`'s holding an flock of `file` until it is killed.
class HeldBy {
public:
    HeldBy(const fs::path& file, const Account& member, gid_t team) {
        int ready[2];
        EXPECT_EQ(::pipe2(ready, O_CLOEXEC), 0);
        pid_ = ::fork();
        if (pid_ == 0) {
            test_support::become(member, team);
            const int fd = ::open(file.c_str(), O_RDWR | O_CLOEXEC);
            const bool held = fd >= 0 && ::flock(fd, LOCK_EX) == 0;
            (void)!::write(ready[1], held ? "y" : "n", 1);
            for (;;) ::pause();
        }
        ::close(ready[1]);
        char byte = 0;
        EXPECT_EQ(::read(ready[0], &byte, 1), 1);
        EXPECT_EQ(byte, 'y') << "the member could not hold " << file;
        ::close(ready[0]);
    }
    ~HeldBy() {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    HeldBy(const HeldBy&) = delete;
    HeldBy& operator=(const HeldBy&) = delete;

private:
    pid_t pid_ = -1;
};

class LockAbove : public TeamMembersTest {};

// A lab's hand-in folder, sticky and the team's, holds alice's own folder.
// bob holds a lock file there, his own, or one a killed run of root's left:
// he may move or remove none of her entries there, so his lock guards
// nothing of hers, and her runs below it go at once, making her package,
// emptying it and keeping its files.
TEST_F(LockAbove, AMembersLockInAStickyFolderHoldsBackNoRunOfAnothers) {
    struct Case {
        mode_t lab;
        bool bobs_file;  // else root's, left by a killed run
    };
    const Case cases[] = {{03775, true}, {03775, false}, {01770, true}, {01770, false}};
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(fmt::format("lab {:04o}, lock file {}", c.lab, c.bobs_file ? "bob's" : "root's"));
        const fs::path lab = folder(fmt::format("lab{}", ++number), 0, team_->team(), c.lab);
        const fs::path mine = folder(lab / "alice", alice().uid, alice().own_group, 0755);
        const fs::path lock_file = lab / LOCK_NAME;
        { std::ofstream made(lock_file); }
        ASSERT_EQ(::chown(lock_file.c_str(), c.bobs_file ? bob().uid : 0, c.bobs_file ? bob().own_group : 0), 0);
        ASSERT_EQ(::chmod(lock_file.c_str(), 0666), 0);
        const HeldBy held(lock_file, bob(), team_->team());
        const std::string target = (mine / "p").string();
        const std::vector<std::vector<std::string>> runs = {
            {target, "--client-gen-language", "Python"},
            {target, "--client-gen-language", "Python"},
            {target, "--client-gen-language", "Python", "--client-gen-preserve-files"},
        };
        for (const auto& args : runs) {
            const Outcome outcome =
                start_as(alice(), fmt::format("run{}", number), args).wait_at_most(std::chrono::seconds(120));
            EXPECT_TRUE(succeeded(outcome)) << outcome.err;
            EXPECT_FALSE(contains(outcome.err, "Waiting")) << outcome.err;
        }
        EXPECT_TRUE(fs::exists(mine / "p" / "main.py"));
    }
}

class LockFileName : public ProgramTest {
protected:
    Outcome generate(const std::string& name, std::vector<std::string> args,
                     std::vector<std::string> launcher = {}) const {
        const fs::path output = path(name);
        fs::create_directories(output);
        args.insert(args.begin(), "--client-gen");
        return Process(output, std::move(args), {}, std::nullopt, std::move(launcher)).wait_at_most(
            std::chrono::seconds(300));
    }
};

// What stands at the lock file's name but no run could have left there is
// an entry like any other: a clean run empties the user's own and refuses a
// stranger's, naming it; a run that keeps the files keeps it, says once
// that the folder cannot be locked, and goes on.
TEST_F(LockFileName, AnythingElseAtItsNameIsAnEntryLikeAnyOther) {
    struct Case {
        std::string name;
        fs::path where;  // below the package
        std::function<void(const fs::path&)> plant;
        bool strangers = false;
        std::string what;  // as the warning names it
    };
    const Case cases[] = {
        {"the user's own folder", "model", [](const fs::path& at) { fs::create_directory(at); }, false, "a folder"},
        {"the user's own pipe, at the package's top", ".",
         [](const fs::path& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0644), 0); }, false, "a pipe"},
        {"a stranger's file with data", "model",
         [](const fs::path& at) {
             std::ofstream(at) << "not a lock";
             ASSERT_EQ(::chown(at.c_str(), 1, 1), 0);
         },
         true, "a file that holds data"},
    };
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.strangers && ::geteuid() != 0) continue;
        const fs::path package = path(fmt::format("pk{}", ++number));
        const std::vector<std::string> python{package.string(), "--client-gen-language", "Python"};
        ASSERT_TRUE(succeeded(generate("made", python)));
        const fs::path entry = (package / c.where / LOCK_NAME).lexically_normal();
        const fs::path folder = entry.parent_path();
        c.plant(entry);

        std::vector<std::string> kept = python;
        kept.push_back("--client-gen-preserve-files");
        const Outcome keeping = generate("kept", kept);
        EXPECT_TRUE(succeeded(keeping)) << keeping.err;
        EXPECT_EQ(count_of(keeping.err, "Cannot lock"), 1u) << keeping.err;
        EXPECT_TRUE(contains(keeping.err, fmt::format("Cannot lock \"{}\": \"{}\" is {}, not a lock file a run keeps",
                                                      folder.string(), entry.string(), c.what)))
            << keeping.err;
        EXPECT_TRUE(fs::exists(fs::symlink_status(entry)));

        const Outcome clean = generate("clean", python);
        if (c.strangers) {
            EXPECT_EQ(clean.status, 1) << clean.err;
            EXPECT_TRUE(contains(clean.err, fmt::format("\"{}\", owned by daemon (uid 1)", entry.string())))
                << clean.err;
            EXPECT_TRUE(fs::exists(entry)) << "a stranger's entry went";
        } else {
            EXPECT_TRUE(succeeded(clean)) << clean.err;
            EXPECT_FALSE(contains(clean.err, "Cannot lock")) << clean.err;
            EXPECT_FALSE(fs::exists(fs::symlink_status(entry)));
        }
    }
}

// On a file system that keeps no locks, no folder a run writes can be
// locked: the run says so once, naming the first, and goes on, however
// many folders and files it writes: making a new target, every language's
// package in it, and again through a link to it, its files kept.
TEST_F(LockFileName, AFileSystemWithoutLocksIsSaidOnce) {
    const fs::path target = path("all");
    fs::create_directory_symlink(target, path("link"));
    for (const fs::path& named : {target, path("link")}) {
        SCOPED_TRACE(named);
        std::vector<std::string> args{named.string()};
        if (named != target) args.push_back("--client-gen-preserve-files");
        const Outcome outcome = generate("lockless", args, {LOCKLESS});
        EXPECT_TRUE(succeeded(outcome)) << outcome.err;
        EXPECT_EQ(count_of(outcome.err, "Cannot lock"), 1u) << outcome.err;
        EXPECT_TRUE(contains(outcome.err, "No locks available")) << outcome.err;
        EXPECT_EQ(count_of(outcome.err, "Success"), 13u);
    }
}

}  // namespace

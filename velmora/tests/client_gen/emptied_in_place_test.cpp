// A target folder that clean mode empties stays the folder its user set
// up, whoever regenerates it: its owner, group, mode, ACLs, attributes,
// flags and identity. A stop leaves nothing of the run's own beside it, and
// the next run finishes what the stopped one began; two runs on one folder
// take turns. A team's members, made as users for the test, run the
// program as a user does: from a copy every user may run.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <kimbly/platform/access/user.hpp>
#include <kimbly/shell_quote.hpp>
#include <test_support/folder_changes.hpp>
#include <test_support/process_hold.hpp>
#include <test_support/waits.hpp>

#include "program_process.hpp"
#include "team_members.hpp"
#include "test_support/acls.hpp"

namespace {

using namespace velmora_test;
using test_support::Account;

// The file flags (`chattr`) of `path`; none where its file system keeps none.
std::optional<long> flags_of(const fs::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    long flags = 0;
    const bool read = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    ::close(fd);
    return read ? std::optional<long>(flags) : std::nullopt;
}

// Sets the flag that keeps a file out of backups (`chattr +d`), which
// changes nothing of what a run may do; false where it cannot be kept.
bool mark_no_dump(const fs::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    long flags = 0;
    bool set = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags |= FS_NODUMP_FL;
    set = set && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    return set;
}

// What an emptied folder must keep of its own, as root sees it.
struct Kept {
    ino_t identity = 0;
    uid_t owner = 0;
    gid_t group = 0;
    mode_t mode = 0;
    std::map<std::string, std::string> attributes;
    std::optional<long> flags;
    bool operator==(const Kept&) const = default;
};

Kept kept_of(const fs::path& folder) {
    struct stat status {};
    EXPECT_EQ(::stat(folder.c_str(), &status), 0) << folder;
    return {status.st_ino, status.st_uid, status.st_gid, status.st_mode & 07777,
            test_support::extended_attributes(folder), flags_of(folder)};
}

std::ostream& operator<<(std::ostream& out, const Kept& kept) {
    out << fmt::format("inode {}, uid {}, gid {}, mode {:04o}, flags {}, attributes", kept.identity, kept.owner,
                       kept.group, kept.mode, kept.flags ? fmt::format("{:x}", *kept.flags) : "none");
    for (const auto& [name, value] : kept.attributes) out << " " << name << " (" << value.size() << " bytes)";
    return out;
}

std::set<fs::path> names_held(const fs::path& folder) {
    std::set<fs::path> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename());
    return names;
}

// Fills `folder` with `count` files in folders of a hundred: enough for
// its emptying to take a while.
void fill(const fs::path& folder, int count) {
    for (int i = 0; i < count; ++i) {
        const fs::path sub = folder / fmt::format("junk{}", i / 100);
        if (i % 100 == 0) fs::create_directories(sub);
        write_file(sub / std::to_string(i), "x");
    }
}

class FolderEmptiedInPlace : public ProgramTest {
protected:
    // Starts the program from `cwd` with a home of the test's own; its
    // output lands in `cwd`.
    Process start(const fs::path& cwd, std::vector<std::string> args) const {
        fs::create_directories(cwd);
        args.insert(args.begin(), "--client-gen");
        return Process(cwd, std::move(args), {"HOME=" + (dir_ / "home").string()});
    }
};

// Carol, the third member, is one the folder keeps out.
class TeamFolderEmptiedInPlace : public TeamMembersTest {
protected:
    TeamFolderEmptiedInPlace() : TeamMembersTest(true) {}

    void SetUp() override {
        if (auto why = test_support::why_no_setfacl(dir_)) GTEST_SKIP() << *why;
        TeamMembersTest::SetUp();
    }

    Outcome generate_as(const Account& member, std::vector<std::string> args) const {
        return start_as(member, dir_, std::move(args)).wait();
    }
};

// Alice's folder comes back as she set it up, whoever regenerates it and
// however it is named: still hers, so that she may write in it, change its
// mode and its ACL; still closed to those it kept out; her group kept, a
// group she is not in too. Her own folder in a folder she may not write (a
// lab's /scratch) is regenerated where it is. Built, a folder an ACL lets
// bob write is refused before anything goes, judged as it stays.
TEST_F(TeamFolderEmptiedInPlace, StaysAsItsUserSetItUpWhoeverRegeneratesIt) {
    const Account& alice = team_->first();
    const Account& bob = team_->second();
    const Account& carol = team_->third();
    const gid_t team = team_->team();
    enum class Named { ByItsName, ByTheWayOutOfALink, ByItsNameBuilt };
    struct SetUp {
        uid_t owner;
        gid_t group;
        mode_t mode;
    };
    struct Case {
        std::string name;
        SetUp holder;
        SetUp target;
        std::string acl;  // given with `setfacl -R -m`, or none
        const Account* runner;
        Named named = Named::ByItsName;
        std::string refusal = {};
        // Checks as its users, after the run.
        std::function<bool(const fs::path& target)> afterwards = {};
    };
    const std::string with_bob = fmt::format("u:{0}:rwX,d:u:{0}:rwX", bob.name);
    const auto quoted = [](const fs::path& path) { return kimbly::shell_quoted(path.string()); };
    const Case cases[] = {
        {"alice's package, shared with bob by her ACL, in the team's folder of root's, regenerated by bob",
         {0, team, 0775}, {alice.uid, alice.own_group, 0775}, with_bob, &bob, Named::ByItsName, {},
         [&](const fs::path& target) {
             return shell_as(alice, fmt::format("touch {0}/x && chmod 0755 {0} && chmod 0775 {0} && setfacl -m u:{1}:rwx "
                                                "{0} && rm {0}/my_strategy.py",
                                                quoted(target), bob.name));
         }},
        {"alice's private folder, shared with bob, in her team folder, regenerated by bob",
         {alice.uid, team, 02775}, {alice.uid, alice.own_group, 02770}, with_bob, &bob, Named::ByItsName, {},
         [&](const fs::path& target) {
             return !shell_as(carol, "ls " + quoted(target)) && shell_as(bob, "cat " + quoted(target / "main.py"));
         }},
        {"alice's folder of root's group, in her team folder", {alice.uid, team, 02775}, {alice.uid, 0, 02770}, {},
         &alice},
        {"alice's folder in a folder of root's she may not write", {0, 0, 0755}, {alice.uid, alice.own_group, 0755},
         {}, &alice},
        {"her folder an ACL shares with bob, by the way out of her link to it", {alice.uid, alice.own_group, 0755},
         {alice.uid, alice.own_group, 0770}, with_bob, &alice, Named::ByTheWayOutOfALink, {},
         [&](const fs::path& target) { return shell_as(bob, "cat " + quoted(target / "main.py")); }},
        {"the same, built", {alice.uid, alice.own_group, 0755}, {alice.uid, alice.own_group, 0770}, with_bob, &alice,
         Named::ByItsNameBuilt, "is writable through its ACL by " + bob.name},
        {"her team folder with the team's ACL entries, built", {alice.uid, alice.own_group, 0755},
         {alice.uid, team, 02775}, fmt::format("g:{0}:rwX,d:g:{0}:rwX", team_->team_name()), &alice,
         Named::ByItsNameBuilt, {},
         [&](const fs::path& target) {
             // A file of hers under a private mask is the team's to read all the same.
             return shell_as(alice, "umask 077 && echo later > " + quoted(target / "later")) &&
                    shell_as(bob, "cat " + quoted(target / "main.py") + " " + quoted(target / "later"));
         }},
    };
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path holder = path(fmt::format("case{}", ++number));
        const fs::path target = holder / "pkg";
        fs::create_directories(target);
        // Through a link, only a folder that loses nothing is offered.
        const bool notes = c.named != Named::ByTheWayOutOfALink;
        if (notes) {
            write_file(target / "notes.txt", "old");
            ASSERT_EQ(::chown((target / "notes.txt").c_str(), c.target.owner, c.target.group), 0);
        }
        ASSERT_EQ(::chown(holder.c_str(), c.holder.owner, c.holder.group), 0);
        ASSERT_EQ(::chmod(holder.c_str(), c.holder.mode), 0);
        ASSERT_EQ(::chown(target.c_str(), c.target.owner, c.target.group), 0);
        ASSERT_EQ(::chmod(target.c_str(), c.target.mode), 0);
        if (!c.acl.empty()) {
            ASSERT_EQ(std::system(fmt::format("setfacl -R -m {} {}", c.acl, quoted(target)).c_str()), 0);
        }
        ASSERT_EQ(::setxattr(target.c_str(), "user.x", "kept", 4, 0), 0);
        // Root's own, which nobody else could give a folder made again.
        ASSERT_EQ(::setxattr(target.c_str(), "trusted.velmora", "root's", 6, 0), 0);
        mark_no_dump(target);
        const Kept before = kept_of(target);
        std::vector<std::string> args{target.string(), "--client-gen-language", "Python"};
        std::set<fs::path> held{"pkg"};
        if (c.named == Named::ByTheWayOutOfALink) {
            fs::create_directory_symlink("pkg", holder / "link");
            ASSERT_EQ(::lchown((holder / "link").c_str(), alice.uid, alice.own_group), 0);
            held.insert("link");
            args[0] = (holder / "link").string();
            const Outcome refusal = generate_as(*c.runner, args);
            EXPECT_EQ(refusal.status, 1) << refusal.err;
            // The advised run's target: the folder the link leads to.
            args[0] = quoted_after(refusal.err, "name the folder it leads to, \"").string();
            ASSERT_FALSE(args[0].empty()) << refusal.err;
        } else if (c.named == Named::ByItsNameBuilt) {
            args.insert(args.end(), {"--client-gen-test-mode", "build"});
        }
        const Outcome outcome = generate_as(*c.runner, args);
        EXPECT_EQ(kept_of(target), before);
        EXPECT_EQ(names_held(holder), held);
        if (!c.refusal.empty()) {
            EXPECT_EQ(outcome.status, 1) << outcome.err;
            EXPECT_TRUE(contains(outcome.err, "Error: Refusing to build \"" + target.string() + "\": \"" +
                                                  target.string() + "\", owned by " + alice.name))
                << outcome.err;
            EXPECT_TRUE(contains(outcome.err, c.refusal)) << outcome.err;
            EXPECT_FALSE(contains(outcome.err, "Removing")) << outcome.err;
            EXPECT_EQ(read_file(target / "notes.txt"), "old");
            continue;
        }
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        EXPECT_TRUE(contains(outcome.err, "Success")) << outcome.err;
        EXPECT_FALSE(fs::exists(target / "notes.txt"));
        EXPECT_TRUE(fs::exists(target / "main.py"));
        if (c.afterwards) {
            EXPECT_TRUE(c.afterwards(target));
        }
    }
}

// A stop, however it comes, leaves nothing of the run's own beside the
// target, and the folder as its user set it up: partly emptied at most,
// which the next run finishes into a whole package.
TEST_F(FolderEmptiedInPlace, AStopLeavesNothingOfItsOwnAndTheNextRunFinishes) {
    if (auto why = test_support::why_no_setfacl(dir_)) GTEST_SKIP() << *why;
    const fs::path reference = path("reference");
    ASSERT_EQ(start(path("ref-run"), {reference.string(), "--client-gen-language", "Python"}).wait().status, 0);
    const std::set<fs::path> whole = paths_below(reference);
    const fs::path holder = path("holder");
    const fs::path target = holder / "pkg";
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGKILL}) {
        SCOPED_TRACE(strsignal(signal));
        fs::create_directories(target);
        fill(target, 10000);
        test_support::setfacl(target, "u:nobody:r-x");
        test_support::setfacl(target, "u:nobody:r-x", true);
        ASSERT_EQ(::setxattr(target.c_str(), "user.x", "kept", 4, 0), 0);
        const Kept before = kept_of(target);
        const std::vector<std::string> args{target.string(), "--client-gen-language", "Python"};
        const test_support::FolderChanges changes(target);
        Process stopped = start(path("run"), args);
        test_support::ProcessHold hold(stopped.pid());
        // Held still half-way, the moment the first folder of junk goes, so
        // that the stop comes there however quick the machine: it is taken
        // the moment the run goes on.
        ASSERT_TRUE(changes.wait_for_a_removal());
        ASSERT_TRUE(hold.hold()) << "it ended before it could be held";
        ASSERT_TRUE(hold.signal(signal));
        hold.let_go();
        const Outcome outcome = stopped.wait();
        EXPECT_EQ(outcome.status, 128 + signal) << outcome.err;
        EXPECT_EQ(names_held(holder), std::set<fs::path>{"pkg"});
        EXPECT_EQ(kept_of(target), before);
        // Its lock files go with a stop it hears of; what SIGKILL leaves, the next run takes up.
        if (signal != SIGKILL) {
            for (const fs::path& entry : paths_below(target)) {
                EXPECT_NE(entry.filename(), ".velmora.lock") << entry;
            }
        }
        const Outcome next = start(path("run"), args).wait();
        EXPECT_EQ(next.status, 0) << next.err;
        EXPECT_EQ(paths_below(target), whole);
        EXPECT_EQ(kept_of(target), before);
        EXPECT_EQ(names_held(holder), std::set<fs::path>{"pkg"});
        fs::remove_all(target);
    }
}

// Two runs on one folder at once take turns: the second waits for the
// first, saying for whom even where it shows warnings alone, and then
// empties what the first made. The folder ends holding one whole package,
// the second's, and both succeed.
TEST_F(FolderEmptiedInPlace, TwoRunsOnOneFolderTakeTurns) {
    const fs::path reference = path("reference");
    ASSERT_EQ(start(path("ref-run"), {reference.string(), "--client-gen-language", "Go"}).wait().status, 0);
    const fs::path target = path("pkg");
    fs::create_directories(target);
    fill(target, 10000);
    const test_support::FolderChanges changes(target);
    Process python = start(path("python-run"), {target.string(), "--client-gen-language", "Python"});
    test_support::ProcessHold hold(python.pid());
    // Held still half-way, the moment the first folder of junk goes, however
    // quick the machine, until the second waits.
    ASSERT_TRUE(changes.wait_for_a_removal());
    ASSERT_TRUE(hold.hold()) << "it ended before it could be held";
    // Said at every level that shows warnings.
    Process go_run = start(path("go-run"), {target.string(), "--client-gen-language", "Go", "--log-level", "warn"});
    EXPECT_TRUE(test_support::poll_until([&] { return contains(read_file(path("go-run/stderr.txt")), "Waiting"); }));
    hold.let_go();
    const Outcome first = python.wait();
    const Outcome go = go_run.wait();
    EXPECT_EQ(first.status, 0) << first.err;
    EXPECT_TRUE(contains(first.err, "Success")) << first.err;
    EXPECT_EQ(go.status, 0) << go.err;
    EXPECT_TRUE(contains(go.err, fmt::format("Waiting for process {}, run by {}, to finish with \"{}\"", python.pid(),
                                             kimbly::platform::describe_user(::geteuid()), target.string())))
        << go.err;
    EXPECT_EQ(paths_below(target), paths_below(reference));
}

}  // namespace

// Client generation started from the command line with targets and options
// that must not cost the user a file: everything is checked before anything
// is removed. The program runs with a home folder of the test's own; cases
// that need root run it in a private mount namespace, where what they mount
// over a system folder hides it from the program.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <tarnwick/client_gen/process.hpp>

#include "program_process.hpp"
#include "test_support/accounts.hpp"
#include "test_support/acls.hpp"
#include "test_support/folders.hpp"
#include "test_support/private_disk.hpp"

namespace {

using namespace velmora_test;

constexpr auto USER = test_support::AclName::Kind::User;

class ClientGenTargets : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        home_ = path("home/user");
        fs::create_directories(home_);
        write_file(home_ / "notes.txt", "mine");
        fs::create_directories(path("out"));
        write_file(path("out/old.txt"), "old");
        write_file(path("afile"), "user data");
    }

    enum class Home { Test, Empty, Unset };

    // Runs the client generation from `from`, the test's folder by default.
    Outcome generate(std::vector<std::string> args, const fs::path& from = {}) {
        args.insert(args.begin(), "--client-gen");
        return Process(from.empty() ? dir_ : from, std::move(args), {"HOME=" + home_.string()}).wait();
    }

    // Runs the program as root after the shell commands `set_up`, in a mount
    // namespace of its own, so that nothing they mount outlives the run. The
    // program starts from a descriptor opened before they mount anything: a
    // case that mounts over the folder holding the build (the home folder,
    // for a clone there) must not hide it.
    // With `as`, a setpriv command line, the program then runs as that user.
    Outcome generate_as_root(const std::string& set_up, Home home, const std::vector<std::string>& args,
                             const std::string& as = {}) {
        const std::string home_setting = home == Home::Unset   ? "-u HOME NO_COLOR=1"
                                         : home == Home::Empty ? "NO_COLOR=1 HOME="
                                                               : "NO_COLOR=1 HOME=" + home_.string();
        namespace cg = tarnwick::client_gen;
        cg::Command command{"unshare",
                            {"--mount", "--propagation", "private", "sh", "-c",
                             "exec 3<\"$0\" && " + set_up + " && exec env -u VELMORA_DEV_SOURCE_DIR " + home_setting +
                                 " " + as + " /proc/self/fd/3 --client-gen \"$@\"",
                             EXE.string()},
                            test_support::open_folder(dir_)};
        command.args.insert(command.args.end(), args.begin(), args.end());
        cg::Child program(test_support::output_in_files(command, path("output.txt"), path("output.txt")));
        const cg::ExitStatus status = program.wait();
        return {status.code().value_or(-1), "", read_file(path("output.txt"))};
    }

    // Runs a build of the Python package as root after `set_up`, which must
    // be refused with `error` before anything is generated or removed.
    void expect_build_refused(const std::string& set_up, std::vector<std::string> args, const std::string& error) {
        args.insert(args.end(), {"--client-gen-language", "Python", "--client-gen-test-mode", "build"});
        const auto outcome = generate_as_root(set_up, Home::Test, args);
        EXPECT_EQ(outcome.status, 1) << outcome.err;
        EXPECT_TRUE(contains(outcome.err, error)) << outcome.err;
        EXPECT_FALSE(contains(outcome.err, "Generating")) << outcome.err;
        EXPECT_FALSE(contains(outcome.err, "Removing")) << outcome.err;
    }

    void expect_untouched() {
        EXPECT_EQ(read_file(home_ / "notes.txt"), "mine");
        EXPECT_EQ(read_file(path("out/old.txt")), "old");
        EXPECT_EQ(read_file(path("afile")), "user data");
        EXPECT_FALSE(fs::exists(path("Dockerfile")));
        EXPECT_FALSE(fs::exists(path("zz")));
        EXPECT_FALSE(fs::exists(home_ / "sub"));
    }

    fs::path home_;
};

TEST_F(ClientGenTargets, RefusedTargetsAndOptionsRemoveNothing) {
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string error;
        std::string as_root = {};  // set-up commands of a case that needs root
        Home home = Home::Test;
        std::string kept = {};  // a file of the set-up that must stay
        bool as_nobody = false;  // the program runs as nobody, whom root's powers do not help
        std::string from = {};   // the folder of the test's the program starts in, when not its own
    };
    const passwd* user = ::getpwuid(::geteuid());
    ASSERT_NE(user, nullptr);
    const std::string user_home = user->pw_dir;
    const Case cases[] = {
        {{""}, 1, "Error: Refusing an empty target path; name the folder to generate into"},
        {{"", "--client-gen-preserve-files", "--client-gen-language", "Python"}, 1, "Error: Refusing an empty target path"},
        {{"afile"}, 1, "Error: Refusing to generate into \"afile\": it is no folder"},
        {{"afile", "--client-gen-preserve-files"}, 1, "Error: Refusing to generate into \"afile\": it is no folder"},
        {{"afile/sub"}, 1, "Error: Cannot create the folder \"afile/sub\": Not a directory (os error 20)"},
        {{"/"}, 1, "Error: Refusing to empty \"/\": it is the root folder; name a new folder in a folder of your own"},
        {{home_.string()}, 1, "Error: Refusing to empty \"" + home_.string() + "\": it is the home folder; name a folder inside it"},
        {{"home"}, 1, "Error: Refusing to empty \"home\": it holds the home folder; name a folder inside that"},
        {{"."}, 1,
         "Error: Refusing to empty \".\": it holds the current directory; name a folder inside it, or keep its files "
         "with --client-gen-preserve-files"},
        // From a folder of the test's own: the test's folder itself may lie
        // in the one holding the program (a clone in /tmp).
        {{".."}, 1, "Error: Refusing to empty \"..\": it holds the current directory", {}, Home::Test, {}, false, "work"},
        {{"home/user/."}, 1, "Error: Refusing to empty \"home/user/.\": it is the home folder"},
        // `..` is read as the system reads it: through a folder that does
        // not exist, it leads nowhere.
        {{(home_ / "sub" / "..").string()}, 1,
         "Error: Cannot look at \"" + (home_ / "sub" / "..").string() + "\": No such file or directory (os error 2)"},
        {{"zz/.."}, 1, "Error: Cannot look at \"zz/..\": No such file or directory (os error 2)"},
        {{"zz/../..", "--client-gen-language", "Python"}, 1,
         "Error: Cannot look at \"zz/../..\": No such file or directory (os error 2)"},
        {{"out/.."}, 1, "Error: Refusing to empty \"out/..\": it holds the current directory"},
        // A folder named by "." or ".." is emptied only by a name of its
        // own; by that, it would lose what generation does not make.
        {{"out/."}, 1,
         "Error: Refusing to empty \"out/.\": a folder named by \".\" or \"..\" is emptied only by its own "
         "name; keep its files with --client-gen-preserve-files; naming it by its own name, \"" +
             fs::canonical(path("out")).string() + "\", would remove \"" + fs::canonical(path("out/old.txt")).string() +
             "\", which generation does not make\n"},
        {{"out", "--client-gen-language", "python"}, 1,
         "Error: Unknown language \"python\"; the known languages are Cpp, CSharp, Dlang, FSharp, Go, Java, "
         "JavaScript, Kotlin, Python, Ruby, Rust, Scala, Markdown"},
        {{"out", "--client-gen-language", "Go", "--client-gen-language", "Cobol"}, 1,
         "Error: Unknown language \"Cobol\""},
        // A mistake in the options is one line of error, no backtrace.
        {{"out", "--client-gen-options", R"({"Java": {"compiler": 5}})"}, 1,
         "Error: Failed to parse gen options of Java: "},
        {{"out", "--client-gen-options", R"({"Cpp": {}})"}, 1,
         "Error: Failed to parse gen options of Cpp: invalid type: map, expected unit\n"},
        {{"out", "--client-gen-language", "Markdown", "--client-gen-options", R"({"Markdown": {}})"}, 1,
         "Error: Failed to parse gen options of Markdown: "},
        // The password database names the home folder when HOME does not.
        {{user_home}, 1, "Error: Refusing to empty \"" + user_home + "\": it is the home folder",
         "mkdir -p fake_home && echo mine > fake_home/kept && mount --bind fake_home " + user_home, Home::Unset,
         "fake_home/kept"},
        {{user_home}, 1, "Error: Refusing to empty \"" + user_home + "\": it is the home folder",
         "mkdir -p fake_home && echo mine > fake_home/kept && mount --bind fake_home " + user_home, Home::Empty,
         "fake_home/kept"},
        {{"/srv"}, 1, "Error: Refusing to empty \"/srv\": it lies directly under the root folder; name a folder inside it",
         "mkdir top && echo mine > top/kept && mount --bind top /srv", Home::Test, "top/kept"},
        {{"shared"}, 1,
         "Error: Refusing to empty \"shared\": it holds \"shared/deep/theirs\", owned by nobody (uid 65534); remove it "
         "first (or ask its owner to), or keep the files with --client-gen-preserve-files",
         "mkdir -p shared/deep && echo mine > shared/kept && : > shared/deep/theirs && chown 65534 shared/deep/theirs",
         Home::Test, "shared/kept"},
        {{"theirs"}, 1,
         "Error: Refusing to empty \"theirs\": it is owned by nobody (uid 65534); generate into a folder of your "
         "own, or ask them to regenerate it",
         "mkdir theirs && echo mine > theirs/kept && chown 65534 theirs", Home::Test, "theirs/kept"},
        {{"mounted"}, 1,
         "Error: Refusing to empty \"mounted\": it is a mount point; name a folder inside it, or keep its files with "
         "--client-gen-preserve-files",
         "mkdir source mounted && echo mine > source/kept && mount --bind source mounted", Home::Test, "source/kept"},
        {{"holder"}, 1,
         "Error: Refusing to empty \"holder\": it holds the mount point \"holder/inner\"; unmount it first, or keep the "
         "files with --client-gen-preserve-files",
         "mkdir -p holder/inner && echo mine > holder/kept && mount -t tmpfs none holder/inner", Home::Test,
         "holder/kept"},
        // A link is refused however it is spelt: judged as one thing, it
        // would be removed as another.
        {{"lk"}, 1,
         "Error: Refusing to empty \"lk\": it is a symbolic link; keep its files with --client-gen-preserve-files; "
         "naming the folder it leads to, \"" + fs::canonical(dir_).string() + "/linked\", would remove \"" +
             fs::canonical(dir_).string() + "/linked/kept\", which generation does not make\n",
         "mkdir -p linked && echo mine > linked/kept && ln -sfn linked lk", Home::Test, "linked/kept"},
        {{"lk/"}, 1, "Error: Refusing to empty \"lk/\": it is a symbolic link",
         "mkdir -p linked && echo mine > linked/kept && ln -sfn linked lk", Home::Test, "linked/kept"},
        {{"dangling/"}, 1, "Error: Refusing to empty \"dangling/\": it is a symbolic link",
         "ln -sfn nowhere dangling"},
        // Another user's link is theirs: naming where it leads would write where they chose.
        {{"their_link"}, 1,
         "Error: Refusing to empty \"their_link\": it is another user's link, owned by nobody (uid 65534); remove it, "
         "or name another folder",
         "mkdir -p linked && echo mine > linked/kept && ln -sfn linked their_link && chown -h 65534 their_link",
         Home::Test,
         "linked/kept"},
        // Write on a folder with the sticky bit lets nobody remove root's file in it.
        {{"mine/t"}, 1,
         "Error: Refusing to empty \"mine/t\": it holds \"mine/t/S/f.txt\", owned by root (uid 0), who owns "
         "\"mine/t/S\" too, whose sticky bit lets only them remove it; ask them to, or keep the files with "
         "--client-gen-preserve-files",
         "mkdir -p mine/t/S && echo mine > mine/t/kept && echo mine > mine/t/S/f.txt && chmod 1777 mine/t/S && "
         "chown 65534 mine mine/t mine/t/kept",
         Home::Test, "mine/t/S/f.txt", true},
        // Another user's link is theirs, wherever it leads.
        {{"linking"}, 1,
         "Error: Refusing to empty \"linking\": it holds \"linking/theirs\", owned by nobody (uid 65534)",
         "mkdir -p linking && echo mine > linking/kept && ln -sfn kept linking/theirs && chown -h 65534 linking/theirs",
         Home::Test, "linking/kept"},
    };
    bool skipped = false;
    for (const auto& c : cases) {
        SCOPED_TRACE(fmt::format("{}", fmt::join(c.args, " ")));
        if (!c.as_root.empty() && ::geteuid() != 0) {
            skipped = true;
            continue;
        }
        fs::create_directories(path(c.from));
        const auto outcome =
            c.as_root.empty()
                ? generate(c.args, path(c.from))
                : generate_as_root(c.as_root, c.home, c.args,
                                   c.as_nobody ? "setpriv --reuid=65534 --regid=65534 --clear-groups" : "");
        EXPECT_EQ(outcome.status, c.status) << outcome.err;
        EXPECT_TRUE(contains(outcome.err, c.error)) << outcome.err;
        EXPECT_FALSE(contains(outcome.err, "Generating")) << outcome.err;
        EXPECT_FALSE(contains(outcome.err, "panicked")) << outcome.err;
        if (!c.kept.empty()) {
            EXPECT_EQ(read_file(path(c.kept)), "mine\n");
        }
        if (c.as_nobody) {
            // Nothing at all was removed.
            EXPECT_EQ(read_file(path("mine/t/kept")), "mine\n");
            fs::remove_all(path("mine"));
        }
        expect_untouched();
    }
    if (skipped) GTEST_SKIP() << "the cases that chown and mount need root";
}

TEST_F(ClientGenTargets, AWellFormedRunSaysWhatItRemoves) {
    const auto outcome = generate({"out", "--client-gen-language", "Go"});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_TRUE(contains(outcome.err, "Removing the 1 entry below \"out\"")) << outcome.err;
    EXPECT_FALSE(fs::exists(path("out/old.txt")));
    EXPECT_TRUE(fs::exists(path("out/main.go")));
}

// Kept files are judged before any is written, as they would be written:
// folders the package makes on the way are no obstacle.
TEST_F(ClientGenTargets, AKeptTargetTakesAPackageWithFoldersOfItsOwn) {
    const auto outcome = generate({"out", "--client-gen-language", "Java", "--client-gen-preserve-files"});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_TRUE(fs::exists(path("out/src/main/java/MyStrategy.java")));
    EXPECT_EQ(read_file(path("out/old.txt")), "old");
}

TEST_F(ClientGenTargets, LinksInTheTargetAreRemovedNotFollowed) {
    fs::create_directory_symlink(home_, path("out/to_home"));
    fs::create_directories(path("out/sub"));
    fs::create_symlink(path("afile"), path("out/sub/to_file"));
    const auto outcome = generate({"out/", "--client-gen-language", "Go"});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_TRUE(contains(outcome.err, "Removing the 4 entries below \"out/\"")) << outcome.err;
    EXPECT_FALSE(fs::exists(fs::symlink_status(path("out/to_home"))));
    EXPECT_TRUE(fs::exists(path("out/main.go")));
    EXPECT_EQ(read_file(home_ / "notes.txt"), "mine");
    EXPECT_EQ(read_file(path("afile")), "user data");
}

// What another user plants where the target goes, or in a shared folder on
// its way, never has the program write into the user's own files, take the
// other user's, or build what they could have changed.
TEST_F(ClientGenTargets, NothingPlantedTurnsGenerationAgainstTheUser) {
    if (auto why = test_support::why_not_root()) GTEST_SKIP() << *why;
    // A private folder of the user's, and a folder another user may write
    // (`mode` makes it so) where nobody made `d` a link to it: a shared
    // folder with the sticky bit, the team's folder, one anyone may write.
    const auto planted = [](const std::string& mode) {
        return "mkdir -p private/clients shared && chmod 700 private && echo mine > private/kept && "
               "echo mine > private/clients/kept && " + mode + " && ln -s ../private shared/d && chown -h 65534 shared/d";
    };
    const std::string shared = planted("chmod 1777 shared");
    const std::string team = planted("chown 0:65534 shared && chmod 2775 shared");
    const std::string open = planted("chmod 0777 shared");
    const std::string followed_link =
        "shared/d is another user's link, nobody (uid 65534); it is not followed: remove it, or name another folder";
    struct Case {
        std::string name;
        std::string set_up;
        std::vector<std::string> args;
        std::string error;
    };
    const Case cases[] = {
        {"a planted Dockerfile link in a preserved target",
         "mkdir -p private clients && chmod 700 private && echo mine > private/kept && "
         "ln -s ../private/kept clients/Dockerfile",
         {"clients", "--client-gen-preserve-files"}, "Error: Cannot write \"clients/Dockerfile\": it is a symbolic link"},
        {"another user's file in a preserved target",
         "mkdir -p private clients && echo mine > private/kept && echo theirs > clients/main.py && "
         "chown 65534 clients/main.py",
         {"clients", "--client-gen-preserve-files"},
         "Error: Refusing to build \"clients\": \"clients/main.py\" is owned by nobody (uid 65534); remove it"},
        {"a preserved target another user made",
         "mkdir -p private clients && echo mine > private/kept && chown 65534 clients",
         {"clients", "--client-gen-preserve-files"},
         "Error: Refusing to generate into \"clients\": it is owned by nobody (uid 65534); generate into a folder of "
         "your own"},
        {"another user's link on the way to a target removed first", shared, {"shared/d/clients"},
         followed_link},
        {"the same, files preserved", shared, {"shared/d/clients", "--client-gen-preserve-files"}, followed_link},
        {"a teammate's link in the team's folder", team, {"shared/d/clients"}, followed_link},
        {"the same, files preserved", team, {"shared/d/clients", "--client-gen-preserve-files"}, followed_link},
        {"the teammate's link as the target, files preserved", team, {"shared/d", "--client-gen-preserve-files"},
         followed_link},
        {"another user's link in a folder anyone may write", open, {"shared/d/clients"}, followed_link},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--client-gen-language", "Python", "--client-gen-test-mode", "run"});
        const auto outcome = generate_as_root(c.set_up, Home::Test, args);
        EXPECT_EQ(outcome.status, 1) << outcome.err;
        EXPECT_TRUE(contains(outcome.err, c.error)) << outcome.err;
        EXPECT_FALSE(contains(outcome.err, "Running...")) << outcome.err;
        EXPECT_EQ(read_file(path("private/kept")), "mine\n");
        EXPECT_FALSE(fs::exists(path("private/main.py")));
        if (fs::exists(path("private/clients"))) {
            EXPECT_EQ(read_file(path("private/clients/kept")), "mine\n");
        }
        if (fs::exists(path("clients/main.py")) && !contains(c.set_up, "theirs")) {
            ADD_FAILURE() << "generated into a folder it did not make";
        }
        for (const char* made : {"private", "clients", "shared"}) fs::remove_all(path(made));
    }
}

// A package that someone the user does not trust could change is never
// built or run, and the refusal comes before anything is written or
// removed: the folders on its way and everything it holds are judged as a
// careful server judges the files it runs, and the refusal names the entry,
// who could change it, and what to do.
TEST_F(ClientGenTargets, APackageOthersCouldChangeIsRefusedBeforeAnythingChanges) {
    if (auto why = test_support::why_not_root()) GTEST_SKIP() << *why;
    struct Case {
        std::string name;
        std::string set_up;
        std::vector<std::string> args;
        std::string error;
        std::string kept;  // a file of the set-up that must stay as it was
        std::function<void()> prepare = {};  // what the shell cannot set up: ACLs
        bool made_none = false;  // the target was missing, and so must it and its way stay
    };
    const std::string shared = path("shared/7").string();
    const std::string open = path("open").string();
    const std::string another_users =
        "mkdir -p shared/7/clients && echo mine > shared/7/clients/kept && chown 65534 shared/7";
    const std::string owned_by_nobody = "Error: Refusing to build \"shared/7/clients\": \"" + shared +
                                        "\" is owned by nobody (uid 65534), who could replace what it holds; use a "
                                        "folder of your own";
    const std::string theirs = path("theirs").string();
    gid_t unknown = 4321;
    while (::getgrgid(unknown) != nullptr) ++unknown;
    const Case cases[] = {
        {"a target anyone may write, files kept", "mkdir clients && echo mine > clients/kept && chmod 0777 clients",
         {"clients", "--client-gen-preserve-files"},
         "Error: Refusing to build \"clients\": \"clients\", owned by root (uid 0), is writable by everyone; run "
         "`chmod o-w 'clients'`",
         "clients/kept"},
        {"the same with the sticky bit", "mkdir clients && echo mine > clients/kept && chmod 1777 clients",
         {"clients", "--client-gen-preserve-files"},
         "Error: Refusing to build \"clients\": \"clients\", owned by root (uid 0), is writable by everyone",
         "clients/kept"},
        {"a target in another user's folder", another_users, {"shared/7/clients"}, owned_by_nobody,
         "shared/7/clients/kept"},
        {"the same, files kept", another_users, {"shared/7/clients", "--client-gen-preserve-files"}, owned_by_nobody,
         "shared/7/clients/kept"},
        // Judged before it is made: a refusal leaves no folder behind.
        {"a missing target in another user's folder", "mkdir -p shared/7 && echo mine > shared/7/kept && chown 65534 shared/7",
         {"shared/7/clients"}, owned_by_nobody, "shared/7/kept", {}, true},
        {"the same, files kept", "mkdir -p shared/7 && echo mine > shared/7/kept && chown 65534 shared/7",
         {"shared/7/clients", "--client-gen-preserve-files"}, owned_by_nobody, "shared/7/kept", {}, true},
        {"a missing target in a folder anyone may write", "mkdir open && echo mine > open/kept && chmod 0777 open",
         {"open/clients"},
         "Error: Refusing to build \"open/clients\": \"" + open +
             "\", owned by root (uid 0), is writable by everyone; run `chmod o-w '" + open + "'`",
         "open/kept", {}, true},
        {"the same, files kept", "mkdir open && echo mine > open/kept && chmod 0777 open",
         {"open/clients", "--client-gen-preserve-files"},
         "Error: Refusing to build \"open/clients\": \"" + open + "\", owned by root (uid 0), is writable by everyone",
         "open/kept", {}, true},
        {"missing folders above a target in a folder anyone may write",
         "mkdir open && echo mine > open/kept && chmod 0777 open",
         {"open/new/deeper/clients"},
         "Error: Refusing to build \"open/new/deeper/clients\": \"" + open +
             "\", owned by root (uid 0), is writable by everyone; run `chmod o-w '" + open + "'`",
         "open/kept", {}, true},
        {"the same, files kept", "mkdir open && echo mine > open/kept && chmod 0777 open",
         {"open/new/deeper/clients", "--client-gen-preserve-files"},
         "Error: Refusing to build \"open/new/deeper/clients\": \"" + open +
             "\", owned by root (uid 0), is writable by everyone",
         "open/kept", {}, true},
        {"a folder on the way anyone may write",
         "mkdir -p open/clients && echo mine > open/clients/kept && chmod 0777 open",
         {"open/clients"},
         "Error: Refusing to build \"open/clients\": \"" + open +
             "\", owned by root (uid 0), is writable by everyone; run `chmod o-w '" + open + "'`",
         "open/clients/kept"},
        {"a kept file anyone may write",
         "mkdir clients && echo mine > clients/my_strategy.py && chmod 0666 clients/my_strategy.py",
         {"clients", "--client-gen-preserve-files"},
         "Error: Refusing to build \"clients\": \"clients/my_strategy.py\", owned by root (uid 0), is writable by "
         "everyone; run `chmod o-w 'clients/my_strategy.py'`",
         "clients/my_strategy.py"},
        {"a kept file a group outside the team may write",
         "mkdir clients && echo mine > clients/my_strategy.py && chgrp 1 clients/my_strategy.py && "
         "chmod 0664 clients/my_strategy.py",
         {"clients", "--client-gen-preserve-files"},
         "Error: Refusing to build \"clients\": \"clients/my_strategy.py\", owned by root (uid 0), is writable by "
         "the group daemon (gid 1), whose members are not trusted; run `chmod g-w 'clients/my_strategy.py'`",
         "clients/my_strategy.py"},
        // Nobody can tell who belongs to a group the database does not know.
        {"a kept file whose group the database does not know",
         "mkdir clients && echo mine > clients/kept && : > clients/helper.py && chgrp " + std::to_string(unknown) +
             " clients/helper.py && chmod 0664 clients/helper.py",
         {"clients", "--client-gen-preserve-files"},
         "Error: Refusing to build \"clients\": \"clients/helper.py\", owned by root (uid 0), is writable by the group "
         "gid " + std::to_string(unknown) + ", which the group database does not know, so no member of it is trusted; "
         "run `chmod g-w 'clients/helper.py'`",
         "clients/kept"},
        {"a kept file of a stranger's, deep down",
         "mkdir -p clients/model/deep && echo mine > clients/model/deep/kept && chown 1 clients/model/deep/kept",
         {"clients", "--client-gen-preserve-files"},
         "Error: Refusing to build \"clients\": \"clients/model/deep/kept\" is owned by daemon (uid 1); remove it",
         "clients/model/deep/kept"},
        // A module the package imports, linked from elsewhere.
        {"a kept module linked to a stranger's file",
         "mkdir clients theirs && echo mine > clients/kept && echo evil > theirs/socket.py && "
         "chown 65534 theirs/socket.py && ln -s ../theirs/socket.py clients/socket.py",
         {"clients", "--client-gen-preserve-files"},
         "Error: Refusing to build \"clients\": \"clients/socket.py\" leads to \"" + theirs +
             "/socket.py\", which is owned by nobody (uid 65534); remove the link",
         "clients/kept"},
        {"a kept module an ACL lets another user write", "true", {"clients", "--client-gen-preserve-files"},
         "Error: Refusing to build \"clients\": \"clients/socket.py\", owned by root (uid 0), is writable through "
         "its ACL by nobody (uid 65534); run `setfacl -x u:nobody 'clients/socket.py'`",
         "clients/kept", [&] {
             fs::create_directories(path("clients"));
             write_file(path("clients/kept"), "mine\n");
             write_file(path("clients/socket.py"), "");
             test_support::set_acl(path("clients/socket.py"), test_support::ACCESS_ACL,
                                   test_support::acl_bytes(0644, 6, {{USER, test_support::NOBODY, 6}}));
         }},
        // Every file of the package emptied would take the other user's write.
        {"a target emptied whose default ACL gives another user write", "true", {"holder/clients"},
         "Error: Refusing to build \"holder/clients\": \"holder/clients\", owned by root (uid 0), gives write on "
         "every entry made in it, through its default ACL, to nobody (uid 65534); run `setfacl -d -x u:nobody "
         "'holder/clients'`",
         "holder/clients/kept", [&] {
             fs::create_directories(path("holder/clients"));
             write_file(path("holder/clients/kept"), "mine\n");
             test_support::set_acl(path("holder/clients"), test_support::DEFAULT_ACL,
                                   test_support::acl_bytes(0755, 7, {{USER, test_support::NOBODY, 7}}));
         }},
    };
    const auto no_acls = test_support::why_no_acls(dir_);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.prepare) {
            if (no_acls) continue;
            c.prepare();
        }
        expect_build_refused(c.set_up, c.args, c.error);
        EXPECT_EQ(read_file(path(c.kept)), "mine\n");
        EXPECT_FALSE(fs::exists(path(c.kept).parent_path() / "main.py"));
        if (c.made_none) {
            const fs::path holder = fs::path(c.kept).parent_path();
            for (fs::path made = c.args.front(); !made.empty() && made != holder; made = made.parent_path()) {
                EXPECT_FALSE(fs::exists(fs::symlink_status(path(made)))) << made << " was made before it was judged";
            }
        }
        for (const char* made : {"clients", "shared", "open", "theirs", "holder"}) fs::remove_all(path(made));
    }
    if (no_acls) GTEST_SKIP() << "the ACL cases: " << *no_acls;
}

// A name with a line feed in it is shown escaped wherever it is named, so
// that it can never pass for a line of the program's own.
TEST_F(ClientGenTargets, ATargetsNameCannotForgeALineOfOutput) {
    const std::string evil = "evil\nERROR - forged line";
    const std::string shown = "\"evil\\nERROR - forged line";
    write_file(path(evil), "not a folder");
    const auto file = generate({evil, "--client-gen-language", "Python"});
    EXPECT_EQ(file.status, 1) << file.err;
    EXPECT_TRUE(contains(file.err, "Error: Refusing to generate into " + shown + "\": it is no folder")) << file.err;
    fs::remove(path(evil));
    fs::create_directories(path(evil));
    fs::create_symlink(path("afile"), path(evil) / "main.py");
    const auto kept = generate({evil, "--client-gen-language", "Python", "--client-gen-preserve-files"});
    EXPECT_EQ(kept.status, 1) << kept.err;
    EXPECT_TRUE(contains(kept.err, "Error: Cannot write " + shown + "/main.py\": it is a symbolic link")) << kept.err;
    const auto removed = generate({evil, "--client-gen-language", "Python"});
    EXPECT_EQ(removed.status, 0) << removed.err;
    EXPECT_TRUE(contains(removed.err, "Removing the 1 entry below " + shown + "\"\n")) << removed.err;
    for (const auto& outcome : {file, kept, removed}) {
        EXPECT_FALSE(contains(outcome.err, "\nERROR - forged line")) << outcome.err;
    }
    EXPECT_EQ(read_file(path("afile")), "user data");
}

// A `..` after a link leads where the system says: above the folder the
// link leads to, never back to the folder holding the link.
TEST_F(ClientGenTargets, ADotDotAfterALinkIsReadAsTheSystemReadsIt) {
    fs::create_directories(path("lc2"));
    fs::create_directories(path("projects/realgen"));
    write_file(path("lc2/kept"), "mine");
    write_file(path("projects/kept"), "mine");
    fs::create_directory_symlink("../projects/realgen", path("lc2/gen"));
    const auto removing = generate({"lc2/gen/..", "--client-gen-language", "Python"});
    EXPECT_EQ(removing.status, 1) << removing.err;
    EXPECT_TRUE(contains(removing.err, "Error: Refusing to empty \"lc2/gen/..\": a folder named by \".\" or \"..\" "
                                       "is emptied only by its own name"))
        << removing.err;
    EXPECT_EQ(read_file(path("lc2/kept")), "mine");
    EXPECT_EQ(read_file(path("projects/kept")), "mine");
    // Kept, its files go where the system leads: into projects.
    const auto kept = generate({"lc2/gen/..", "--client-gen-language", "Python", "--client-gen-preserve-files"});
    EXPECT_EQ(kept.status, 0) << kept.err;
    EXPECT_TRUE(fs::exists(path("projects/main.py")));
    EXPECT_FALSE(fs::exists(path("lc2/main.py")));
    EXPECT_FALSE(fs::exists(path("main.py")));
    EXPECT_EQ(read_file(path("lc2/kept")), "mine");
}

// The folder emptied stays as the user set it up, its mode and group as
// they were, and is judged as it is: a team's folder is built, one that
// everyone may write only generated, since anyone could have changed what
// it will hold. A build never opens it to anyone: another user can then
// plant nothing in it.
TEST_F(ClientGenTargets, TheTargetEmptiedKeepsItsModeAndGroupAndIsJudgedAsItIs) {
    if (auto why = test_support::why_not_root()) GTEST_SKIP() << *why;
    struct Case {
        mode_t mode;
        bool builds;
        std::string refusal = {};
    };
    const Case cases[] = {
        {02775, true},
        {02775, false},
        {0777, true, "Error: Refusing to build \"out\": \"out\", owned by root (uid 0), is writable by everyone; run "
                     "`chmod o-w 'out'`"},
        {0777, false},
        {01777, true, "Error: Refusing to build \"out\": \"out\", owned by root (uid 0), is writable by everyone; run "
                      "`chmod o-w 'out'`"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(fmt::format("{:04o}{}", c.mode, c.builds ? ", built" : ""));
        fs::create_directories(path("out"));
        write_file(path("out/old.txt"), "old");
        ASSERT_EQ(::chown(path("out").c_str(), static_cast<uid_t>(-1), test_support::NOBODY), 0);
        ASSERT_EQ(::chmod(path("out").c_str(), c.mode), 0);
        struct stat before {};
        ASSERT_EQ(::stat(path("out").c_str(), &before), 0);
        std::vector<std::string> args{"out", "--client-gen-language", "Python"};
        if (c.builds) args.insert(args.end(), {"--client-gen-test-mode", "build"});
        // Root is in the group, as a team's member is.
        const auto outcome = generate_as_root("true", Home::Test, args, "setpriv --groups=0,65534");
        struct stat status {};
        ASSERT_EQ(::stat(path("out").c_str(), &status), 0);
        EXPECT_EQ(status.st_ino, before.st_ino);
        EXPECT_EQ(status.st_mode & 07777, c.mode);
        EXPECT_EQ(status.st_gid, test_support::NOBODY);
        if (!c.refusal.empty()) {
            EXPECT_EQ(outcome.status, 1) << outcome.err;
            EXPECT_TRUE(contains(outcome.err, c.refusal)) << outcome.err;
            EXPECT_EQ(read_file(path("out/old.txt")), "old");
            fs::remove_all(path("out"));
            continue;
        }
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        EXPECT_TRUE(fs::exists(path("out/main.py")));
        EXPECT_FALSE(fs::exists(path("out/old.txt")));
        if (c.mode & S_IWOTH) {
            fs::remove_all(path("out"));
            continue;
        }
        // nobody, who is not the group's, tries to put a module beside main.py.
        ASSERT_EQ(::chmod(dir_.c_str(), 0755), 0);
        namespace cg = tarnwick::client_gen;
        cg::Child other(test_support::output_in_files(cg::Command{"setpriv",
                                                                  {"--reuid=65534", "--regid=1", "--clear-groups",
                                                                   "sh", "-c", "set -C && : > out/socket.py"},
                                                                  test_support::open_folder(dir_)},
                                                      std::nullopt, path("other.txt")));
        const cg::ExitStatus planting = other.wait();
        EXPECT_FALSE(planting.success()) << planting.text();
        EXPECT_TRUE(contains(read_file(path("other.txt")), "Permission denied")) << read_file(path("other.txt"));
        EXPECT_FALSE(fs::exists(path("out/socket.py")));
        fs::remove_all(path("out"));
    }
}

// The system's shared folders (sticky, anyone's to write, root's) keep
// anyone else from changing a package emptied and built in them.
TEST_F(ClientGenTargets, ATargetInTheSystemsSharedFoldersIsBuilt) {
    int tried = 0;
    for (const fs::path shared : {"/tmp", "/var/tmp", "/dev/shm"}) {
        struct stat status {};
        if (::stat(shared.c_str(), &status) != 0 || (status.st_mode & 07777) != 01777 || status.st_uid != 0) continue;
        SCOPED_TRACE(shared.string());
        ++tried;
        const fs::path target = shared / fmt::format("velmora-emptied-{}", ::getpid());
        fs::create_directory(target);
        for (const bool holding : {false, true}) {
            SCOPED_TRACE(holding ? "holding a package" : "an empty folder");
            const auto outcome =
                generate({target.string(), "--client-gen-language", "Python", "--client-gen-test-mode", "build"});
            EXPECT_EQ(outcome.status, 0) << outcome.err;
            EXPECT_EQ(contains(outcome.err, "Removing"), holding) << outcome.err;
            EXPECT_TRUE(fs::exists(target / "main.py"));
        }
        fs::remove_all(target);
    }
    if (tried == 0) GTEST_SKIP() << "no shared folder here is root's, sticky and anyone's to write";
}

// No moment of a run opens the target to anyone its user did not let in:
// another user who watches it, and tries at each change in it to plant a
// link to the user's private file, never gets in, and the folder ends as it
// was, its ACL and all.
TEST_F(ClientGenTargets, NoMomentOfARunOpensTheTargetToAnotherUser) {
    if (auto why = test_support::why_not_root()) GTEST_SKIP() << *why;
    if (auto why = test_support::why_no_setfacl(dir_)) GTEST_SKIP() << *why;
    fs::create_directories(path("private"));
    write_file(path("private/kept"), "mine");
    ASSERT_EQ(::chmod(path("private").c_str(), 0700), 0);
    fs::create_directories(path("shared/clients"));
    for (int i = 0; i < 50; ++i) write_file(path("shared/clients/old" + std::to_string(i)), "old");
    test_support::setfacl(path("shared/clients"), "u:daemon:rwx");
    ASSERT_EQ(::chmod(path("shared").c_str(), 01777), 0);
    ASSERT_EQ(::chmod(dir_.c_str(), 0755), 0);
    const auto acl_before = test_support::extended_attributes(path("shared/clients"));
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t other = ::fork();
    ASSERT_GE(other, 0);
    if (other == 0) {
        test_support::become_nobody();
        const int watch = ::inotify_init1(IN_CLOEXEC);
        if (watch < 0 ||
            ::inotify_add_watch(watch, path("shared/clients").c_str(), IN_DELETE | IN_CREATE | IN_ATTRIB) < 0) {
            ::_exit(2);
        }
        (void)!::write(ready[1], "r", 1);
        alignas(inotify_event) char events[4096];
        while (::read(watch, events, sizeof events) > 0) {
            if (::symlink(path("private/kept").c_str(), path("shared/clients/Dockerfile").c_str()) == 0) ::_exit(3);
        }
        ::_exit(1);
    }
    ::close(ready[1]);
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);
    const auto outcome = generate({"shared/clients", "--client-gen-language", "Python"});
    int other_status = 0;
    ::kill(other, SIGKILL);
    ASSERT_EQ(::waitpid(other, &other_status, 0), other);
    const auto ended = kimbly::platform::ExitStatus::of_wait_status(other_status);
    EXPECT_TRUE(ended.signal()) << "the other user got in, or could not watch: " << ended.text();
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_FALSE(fs::is_symlink(path("shared/clients/Dockerfile")));
    EXPECT_EQ(test_support::extended_attributes(path("shared/clients")), acl_before);
    EXPECT_EQ(read_file(path("private/kept")), "mine");
}

// Every entry below `top`, by its path from there; root sees them all.
std::set<fs::path> entries_below(const fs::path& top) {
    std::set<fs::path> entries;
    for (const auto& entry : fs::recursive_directory_iterator(top)) entries.insert(fs::relative(entry.path(), top));
    return entries;
}

// What every file below `top` holds, by its path from there: a run that
// loses nothing leaves it as it was.
std::map<fs::path, std::string> contents_below(const fs::path& top) {
    std::map<fs::path, std::string> contents;
    for (const auto& entry : fs::recursive_directory_iterator(top)) {
        contents[fs::relative(entry.path(), top)] = entry.is_regular_file() ? read_file(entry.path()) : "(folder)";
    }
    return contents;
}

// Runs the shell `script` in `dir`, as nobody when asked, else as root.
bool run_shell(const fs::path& dir, const std::string& script, bool as_nobody) {
    namespace cg = tarnwick::client_gen;
    cg::Command command{"sh", {"-c", script}, test_support::open_folder(dir)};
    if (as_nobody) {
        command = cg::Command{"setpriv",
                              {"--reuid=65534", "--regid=65534", "--clear-groups", "sh", "-c", script},
                              test_support::open_folder(dir)};
    }
    return cg::Child(test_support::output_in_files(command, dir / "shell.txt", dir / "shell.txt")).wait().success();
}

// The command a message quotes between backquotes; empty for none.
std::string quoted_command(const std::string& message) {
    const auto open = message.find('`');
    if (open == std::string::npos) return {};
    const auto close = message.find('`', open + 1);
    return close == std::string::npos ? std::string() : message.substr(open + 1, close - open - 1);
}

// A group is the user's team only when the user is in it: a folder of
// root's that gives another group write (by its bits, by an ACL entry) lets
// that group's members rename what it holds, and is refused, naming the
// group, before anything is removed; once the user is in the group, it is
// the team's folder.
TEST_F(ClientGenTargets, AFolderGivingWriteToAGroupTheUserIsNotInIsRefused) {
    if (auto why = test_support::why_not_root()) GTEST_SKIP() << *why;
    const std::optional<std::string> no_acls = test_support::why_no_acls(dir_);
    const std::string x = path("x").string();
    struct Case {
        std::string name;
        std::string set_up;
        std::string reason;
        bool needs_acls = false;
    };
    const Case cases[] = {
        {"by its bits", "chgrp nogroup x && chmod 0775 x",
         "is writable by the group nogroup (gid 65534), whose members are not trusted; run `chmod g-w '" + x + "'`"},
        {"by an ACL group entry", "setfacl -m g:nogroup:rwx x",
         "is writable through its ACL by the group nogroup (gid 65534), whose members are not trusted; run `setfacl "
         "-x g:nogroup '" + x + "'`",
         true},
    };
    const std::vector<std::string> args{"x/mine/bot", "--client-gen-language", "Python", "--client-gen-test-mode",
                                        "build"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needs_acls && no_acls) continue;
        fs::remove_all(path("x"));
        fs::create_directories(path("x/mine/bot"));
        write_file(path("x/mine/bot/kept"), "mine");
        ASSERT_TRUE(run_shell(dir_, c.set_up, false)) << read_file(path("shell.txt"));
        const auto refused = generate_as_root("true", Home::Test, args);
        EXPECT_EQ(refused.status, 1) << refused.err;
        EXPECT_TRUE(contains(refused.err, "Error: Refusing to build \"x/mine/bot\": \"" + x +
                                              "\", owned by root (uid 0), " + c.reason))
            << refused.err;
        EXPECT_EQ(read_file(path("x/mine/bot/kept")), "mine");
        const auto member = generate_as_root("true", Home::Test, args, "setpriv --groups=0,65534");
        EXPECT_EQ(member.status, 0) << member.err;
    }
    if (no_acls) GTEST_SKIP() << "the ACL case: " << *no_acls;
}

// Every command a message quotes between backquotes, in its order.
std::vector<std::string> quoted_commands(const std::string& message) {
    std::vector<std::string> commands;
    for (auto open = message.find('`'); open != std::string::npos; open = message.find('`', open + 1)) {
        const auto close = message.find('`', open + 1);
        if (close == std::string::npos) break;
        commands.push_back(message.substr(open + 1, close - open - 1));
        open = close;
    }
    return commands;
}

// The commands a refusal gives, run one after another as written, close all
// it named: `setfacl` computes an ACL's mask again from the entries it
// keeps, which would give the group back a write that a `chmod` before it
// took from the mask.
TEST_F(ClientGenTargets, ARefusalsCommandsRunInTheirOrderLetTheNextRunPass) {
    if (auto why = test_support::why_no_team_accounts()) GTEST_SKIP() << *why;
    if (auto why = test_support::why_no_setfacl(dir_)) GTEST_SKIP() << *why;
    const test_support::TeamAccounts team;
    const std::string set_up = fmt::format(
        "mkdir p && chown root:daemon p && chmod 3777 p && setfacl -m u:{0}:rwx,g:{1}:r-x,m::rwx p && "
        "setfacl -d -m u:{1}:rwx,g:{2}:rx p",
        team.first().name, team.second().name, team.team_name());
    ASSERT_TRUE(run_shell(dir_, set_up, false)) << read_file(path("shell.txt"));
    const std::vector<std::string> args{"p", "--client-gen-language", "Python", "--client-gen-test-mode", "build"};
    const auto refused = generate_as_root("true", Home::Test, args);
    EXPECT_EQ(refused.status, 1) << refused.err;
    EXPECT_TRUE(contains(refused.err, "Error: Refusing to build \"p\": \"p\", owned by root (uid 0), ")) << refused.err;
    const std::vector<std::string> commands = quoted_commands(refused.err);
    ASSERT_FALSE(commands.empty()) << refused.err;
    for (const std::string& command : commands) {
        ASSERT_TRUE(run_shell(dir_, command, false)) << command << ": " << read_file(path("shell.txt"));
    }
    const auto passed = generate_as_root("true", Home::Test, args);
    EXPECT_EQ(passed.status, 0) << passed.err;
    EXPECT_TRUE(contains(passed.err, "Success")) << passed.err;
}

// A refusal offers to keep the target's files only where keeping them loses
// nothing: in a package whose strategy the user changed, it says instead
// that keeping them would write over the strategy, and the way it offers
// keeps the change.
TEST_F(ClientGenTargets, ARefusalNeverOffersToKeepFilesThatWouldBeWrittenOver) {
    ASSERT_EQ(generate({"bot", "--client-gen-language", "Python"}).status, 0);
    const auto from_the_package = [&](const std::string& target) {
        return Process(path("bot"), {"--client-gen", target, "--client-gen-language", "Python"},
                       {"HOME=" + home_.string()})
            .wait();
    };
    const std::string refused =
        "Error: Refusing to empty \".\": it holds the current directory; name a folder inside it";
    const Outcome as_generated = from_the_package(".");
    EXPECT_EQ(as_generated.status, 1) << as_generated.err;
    EXPECT_TRUE(contains(as_generated.err, refused + ", or keep its files with --client-gen-preserve-files\n"))
        << as_generated.err;
    const std::string changed = read_file(path("bot/my_strategy.py")) + "# mine\n";
    write_file(path("bot/my_strategy.py"), changed);
    const Outcome edited = from_the_package(".");
    EXPECT_EQ(edited.status, 1) << edited.err;
    EXPECT_TRUE(contains(edited.err, refused + "; keeping its files with --client-gen-preserve-files would write over "
                                               "\"./my_strategy.py\", which is not as generated\n"))
        << edited.err;
    EXPECT_EQ(read_file(path("bot/my_strategy.py")), changed);
    const Outcome inside = from_the_package("inside");
    EXPECT_EQ(inside.status, 0) << inside.err;
    EXPECT_EQ(read_file(path("bot/my_strategy.py")), changed);
}

// Every way out a refusal offers is a run the program weighed as it would
// run it: offered where it passes and loses nothing, told with what it
// would lose where it would lose something. Each offered way is followed
// as written, and leaves every file of the package as it was; where the
// package holds the user's own work, only a new folder is offered, and the
// refusal names the work that the other ways would lose.
TEST_F(ClientGenTargets, EveryWayOutARefusalOffersIsARunThatPassesAndLosesNothing) {
    const std::string pkg = fs::canonical(dir_).string() + "/pkg";
    struct Case {
        std::string name;
        std::string language;
        std::string target;
        std::map<std::string, std::string> work;  // the user's files in the package, over what was generated
        std::string error;
        std::vector<std::vector<std::string>> follow;  // the offered ways, as runs
        // Files of the package moved into a folder of the user's own, a link
        // to each left in its place.
        std::vector<std::string> moved = {};
    };
    const std::string by_dot = "Error: Refusing to empty \"pkg/.\": a folder named by \".\" or \"..\" is emptied "
                               "only by its own name; ";
    const std::string by_link = "Error: Refusing to empty \"lk\": it is a symbolic link; ";
    const std::map<std::string, std::string> python_work{
        {"my_strategy.py", "# mine\n"}, {"notes.txt", "mine\n"}, {"data/moves.txt", "mine\n"}};
    const std::string python_lost = "would remove \"" + pkg + "/my_strategy.py\", which is not as generated, and \"" +
                                    pkg + "/data\" and \"" + pkg + "/notes.txt\", which generation does not make";
    const Case cases[] = {
        {"as generated, by \".\"", "Python", "pkg/.", {},
         by_dot + "name it by its own name, \"" + pkg + "\", or keep its files with --client-gen-preserve-files\n",
         {{pkg}, {"pkg/.", "--client-gen-preserve-files"}}},
        {"as generated, through the user's link", "Python", "lk", {},
         by_link + "name the folder it leads to, \"" + pkg + "\", or keep its files with --client-gen-preserve-files\n",
         {{pkg}, {"lk", "--client-gen-preserve-files"}}},
        {"the user's work, by \".\"", "Python", "pkg/.", python_work,
         by_dot + "naming it by its own name, \"" + pkg + "\", " + python_lost +
             "; keeping its files with --client-gen-preserve-files would write over \"pkg/./my_strategy.py\", which "
             "is not as generated; name a new folder\n",
         {{"new"}}},
        {"the user's work, through the user's link", "Python", "lk", python_work,
         by_link + "naming the folder it leads to, \"" + pkg + "\", " + python_lost +
             "; keeping its files with --client-gen-preserve-files would write over \"lk/my_strategy.py\", which is "
             "not as generated; name a new folder\n",
         {{"new"}}},
        {"a Go package with notes of the user's, through the user's link", "Go", "lk",
         {{"my_strategy.go", "package main\n"}, {"NOTES.md", "mine\n"}},
         by_link + "naming the folder it leads to, \"" + pkg + "\", would remove \"" + pkg +
             "/my_strategy.go\", which is not as generated, and \"" + pkg +
             "/NOTES.md\", which generation does not make; keeping its files with --client-gen-preserve-files would "
             "write over \"lk/my_strategy.go\", which is not as generated; name a new folder\n",
         {{"new"}}},
        // What else it holds is as generated, and not named; kept, the link
        // would refuse the write.
        {"the strategy moved out, a link left in its place, by \".\"", "Python", "pkg/.", {},
         by_dot + "naming it by its own name, \"" + pkg + "\", would remove the link \"" + pkg +
             "/my_strategy.py\" (what it leads to stays), putting a generated file in its place; name a new folder\n",
         {{"new"}}, {"my_strategy.py"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(generate({"pkg", "--client-gen-language", c.language}).status, 0);
        for (const auto& [file, text] : c.work) {
            fs::create_directories(path("pkg/" + file).parent_path());
            write_file(path("pkg/" + file), text);
        }
        for (const std::string& file : c.moved) {
            fs::create_directories(path("mine"));
            fs::rename(path("pkg/" + file), path("mine/" + file));
            fs::create_symlink(path("mine/" + file), path("pkg/" + file));
        }
        fs::create_directory_symlink("pkg", path("lk"));
        const auto before = contents_below(path("pkg"));
        const Outcome refused = generate({c.target, "--client-gen-language", c.language});
        EXPECT_EQ(refused.status, 1) << refused.err;
        EXPECT_TRUE(contains(refused.err, c.error)) << refused.err;
        for (std::vector<std::string> way : c.follow) {
            SCOPED_TRACE(way.front());
            way.insert(way.end(), {"--client-gen-language", c.language});
            const Outcome followed = generate(way);
            EXPECT_EQ(followed.status, 0) << followed.err;
            EXPECT_EQ(contents_below(path("pkg")), before);
        }
        fs::remove_all(path("pkg"));
        fs::remove_all(path("new"));
        fs::remove_all(path("mine"));
        fs::remove(path("lk"));
    }
}
// Each refusal to empty the target names what keeps an entry and a way
// Each refusal to remove the target names what keeps an entry and a way
// out that works: the test takes it as the user would, and the next run
// passes. A way out that would not pass is not given: a built package is
// judged too, so keeping the files does not help it. Nothing is removed by
// the run refused. Root runs the program unless a case runs it as nobody,
// who owns "mine" and the target in it.
TEST_F(ClientGenTargets, TheWayOutOfAnEmptyingRefusalLeadsToARunThatPasses) {
    if (auto why = test_support::why_not_root()) GTEST_SKIP() << *why;
    const std::optional<std::string> no_flags =
        run_shell(dir_, ": > probe && chattr +i probe && chattr -i probe && rm probe", false)
            ? std::nullopt
            : std::optional<std::string>("the file system of " + dir_.string() + " keeps no flags (chattr)");
    enum class Follow {
        Command,    // the quoted command, run by root when the message asks root, else by the user
        KeepFiles,  // the same run with --client-gen-preserve-files
        Remove,     // the entry `removed` goes, at the hand of its owner, root here
        None,       // the way out is another folder
    };
    struct Case {
        std::string name;
        std::string set_up;  // as root; the target is "t", or "mine/t" for nobody, unless `target` says
        std::string error;
        Follow follow;
        bool builds = false;
        bool as_nobody = false;
        bool flags = false;
        std::string target = {};
        std::string mounted = {};  // set up in the program's own mount namespace
        std::string removed = {};
    };
    const std::string ten = "mkdir t && for i in 0 1 2 3 4 5 6 7 8 9; do mkdir t/d$i && echo x > t/d$i/f; done";
    const std::string thirty = "mkdir t && for i in $(seq 10 39); do mkdir t/d$i && echo x > t/d$i/f; done";
    const std::string nobodys = "mkdir -p mine/t && echo mine > mine/t/kept && ";
    const std::string to_nobody = " && chown -R 65534 mine";
    const std::string stranger = "mkdir -p t/deep && echo mine > t/kept && : > t/deep/theirs && chown 65534 t/deep/theirs";
    const std::string sticky = "mkdir -p mine/t/S && echo mine > mine/t/kept && echo mine > mine/t/S/f.txt && chmod "
                               "1777 mine/t/S && chown 65534 mine mine/t mine/t/kept";
    const std::string sticky_refusal = "Refusing to empty \"mine/t\": it holds \"mine/t/S/f.txt\", owned by root (uid "
                                       "0), who owns \"mine/t/S\" too, whose sticky bit lets only them remove it; ask "
                                       "them to";
    const std::string stranger_refusal =
        "Refusing to empty \"t\": it holds \"t/deep/theirs\", owned by nobody (uid 65534); remove it first (or ask "
        "its owner to)";
    const Case cases[] = {
        {"an immutable file among ten folders", ten + " && : > t/imm && chattr +i t/imm",
         "Refusing to empty \"t\": it holds \"t/imm\", which is immutable; run `chattr -i 't/imm'`", Follow::Command,
         false, false, true},
        {"an append-only folder among thirty", thirty + " && chattr +a t/d27",
         "Refusing to empty \"t\": it holds \"t/d27\", which is append-only; run `chattr -a 't/d27'`",
         Follow::Command, false, false, true},
        {"an immutable folder, which its mode would let go", ten + " && chattr +i t/d3",
         "Refusing to empty \"t\": it holds \"t/d3\", which is immutable; run `chattr -i 't/d3'`", Follow::Command,
         false, false, true},
        {"an immutable file, to a user who is not root",
         nobodys + "mkdir mine/t/d && : > mine/t/imm" + to_nobody + " && chattr +i mine/t/imm",
         "Refusing to empty \"mine/t\": it holds \"mine/t/imm\", which is immutable; only root may clear it: ask root "
         "to run `chattr -i 'mine/t/imm'`",
         Follow::Command, false, true, true},
        {"an append-only target", "mkdir -p holder/t && echo mine > holder/t/kept && chattr +a holder/t",
         "Refusing to empty \"holder/t\": it is append-only; run `chattr -a 'holder/t'`", Follow::Command, false, false,
         true, "holder/t"},
        {"an immutable target, empty", "mkdir -p holder/t && chattr +i holder/t",
         "Refusing to empty \"holder/t\": it is immutable; run `chattr -i 'holder/t'`", Follow::Command, false, false,
         true, "holder/t"},
        {"a target on a read-only mount", "mkdir -p ro/t && echo mine > ro/t/kept",
         "Refusing to empty \"ro/t\": it lies on a read-only file system; generate into a folder on one you may write",
         Follow::None, false, false, false, "ro/t", "mount --bind ro ro && mount -o remount,bind,ro ro"},
        {"a stranger's file, generated only", stranger,
         stranger_refusal + ", or keep the files with --client-gen-preserve-files", Follow::KeepFiles},
        {"a stranger's file, built", stranger, stranger_refusal + "\n", Follow::Remove, true, false, false, {}, {},
         "t/deep/theirs"},
        {"a stranger's folder the user may not empty, built",
         nobodys + "mkdir mine/t/theirs && : > mine/t/theirs/f" + to_nobody + " && chown -R 1 mine/t/theirs",
         "Refusing to empty \"mine/t\": it holds \"mine/t/theirs\", owned by daemon (uid 1); ask its owner to remove "
         "it first\n",
         Follow::Remove, true, true, false, {}, {}, "mine/t/theirs"},
        {"root's file in root's sticky folder, generated only", sticky,
         sticky_refusal + ", or keep the files with --client-gen-preserve-files", Follow::KeepFiles, false, true},
        {"the same, built", sticky, sticky_refusal + "\n", Follow::Remove, true, true, false, {}, {},
         "mine/t/S/f.txt"},
        // The folder is another's: what it holds is not the user's to
        // vouch for, nor the folder theirs to remove.
        {"a stranger's target everyone may write, in a sticky folder, built",
         "mkdir s && chmod 1777 s && setpriv --reuid=65534 --regid=65534 --clear-groups sh -c 'mkdir s/t && chmod "
         "0777 s/t && echo theirs > s/t/kept'",
         "Refusing to build \"s/t\": \"s/t\" is owned by nobody (uid 65534), who could replace what it holds; use a "
         "folder of your own\n",
         Follow::Remove, true, false, false, "s/t", {}, "s/t"},
        {"a folder the user may not list, not empty",
         nobodys + "mkdir mine/t/locked && : > mine/t/locked/x" + to_nobody + " && chmod 0300 mine/t/locked",
         "Refusing to empty \"mine/t\": it holds \"mine/t/locked\", which is not empty, and its mode 0300 keeps you "
         "from listing what it holds; run `chmod u+rwx 'mine/t/locked'`\n",
         Follow::Command, false, true},
        {"a folder the user may not search, not empty",
         nobodys + "mkdir mine/t/closed && : > mine/t/closed/x" + to_nobody + " && chmod 0600 mine/t/closed",
         "Refusing to empty \"mine/t\": it holds \"mine/t/closed\", which cannot be emptied: its mode 0600 keeps you "
         "from removing what it holds; run `chmod u+rwx 'mine/t/closed'`",
         Follow::Command, false, true},
    };
    const std::string nobody = "setpriv --reuid=65534 --regid=65534 --clear-groups";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.flags && no_flags) continue;
        ASSERT_TRUE(run_shell(dir_, c.set_up, false)) << read_file(path("shell.txt"));
        const std::string target = !c.target.empty() ? c.target : c.as_nobody ? "mine/t" : "t";
        std::vector<std::string> args{target, "--client-gen-language", "Python"};
        if (c.builds) args.insert(args.end(), {"--client-gen-test-mode", "build"});
        const auto before = entries_below(path(target));
        const std::string mounted = c.mounted.empty() ? "true" : c.mounted;
        const auto refused = generate_as_root(mounted, Home::Test, args, c.as_nobody ? nobody : "");
        EXPECT_EQ(refused.status, 1) << refused.err;
        EXPECT_TRUE(contains(refused.err, "Error: " + c.error)) << refused.err;
        // Refused before anything went, it never said it was removing.
        EXPECT_FALSE(contains(refused.err, "Removing")) << refused.err;
        EXPECT_EQ(entries_below(path(target)), before);
        switch (c.follow) {
            case Follow::Command: {
                const std::string command = quoted_command(refused.err);
                const bool by_root = contains(refused.err, "ask root to run");
                EXPECT_TRUE(run_shell(dir_, command, c.as_nobody && !by_root)) << command;
                break;
            }
            case Follow::KeepFiles:
                args.push_back("--client-gen-preserve-files");
                break;
            case Follow::Remove:
                fs::remove_all(path(c.removed));
                break;
            case Follow::None:
                break;
        }
        if (c.follow != Follow::None) {
            const auto passed = generate_as_root(mounted, Home::Test, args, c.as_nobody ? nobody : "");
            EXPECT_EQ(passed.status, 0) << passed.err;
            EXPECT_TRUE(fs::exists(path(target) / "main.py"));
            if (c.follow == Follow::KeepFiles) {
                EXPECT_EQ(read_file(path(target) / "kept"), "mine\n");
            }
        }
        run_shell(dir_, "chattr -R -i -a t holder 2>/dev/null; chmod -R u+rwx mine 2>/dev/null; rm -rf t mine holder ro",
                  false);
    }
    if (no_flags) GTEST_SKIP() << "the cases of flags: " << *no_flags;
}

// An empty folder of the user's own goes whatever its mode, as `rm -rf`
// takes it, though the user may not list it.
TEST_F(ClientGenTargets, EmptyFoldersTheUserMayNotListAreRemoved) {
    if (auto why = test_support::why_not_root()) GTEST_SKIP() << *why;
    ASSERT_TRUE(run_shell(dir_,
                          "mkdir -p mine/t/e000 mine/t/e600 mine/t/e300 && echo mine > mine/t/kept && chown -R 65534 "
                          "mine && chmod 000 mine/t/e000 && chmod 600 mine/t/e600 && chmod 300 mine/t/e300",
                          false));
    const auto outcome = generate_as_root("true", Home::Test, {"mine/t", "--client-gen-language", "Python"},
                                          "setpriv --reuid=65534 --regid=65534 --clear-groups");
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_TRUE(contains(outcome.err, "Removing the 4 entries below \"mine/t\"")) << outcome.err;
    for (const char* gone : {"e000", "e600", "e300", "kept"}) {
        EXPECT_FALSE(fs::exists(fs::symlink_status(path("mine/t") / gone))) << gone;
    }
    EXPECT_TRUE(fs::exists(path("mine/t/main.py")));
}

// A teammate's folder the user may not look into, left by a run under a
// private mask, is named with its owner and what lets the user in, whether
// the package is emptied or kept and built. Its owner removing it, as
// asked, lets the next run pass.
TEST_F(ClientGenTargets, ATeammatesClosedFolderIsNamedWithItsOwner) {
    if (auto why = test_support::why_no_team_accounts()) GTEST_SKIP() << *why;
    const test_support::TeamAccounts team;
    const fs::path shared = path("team");
    fs::create_directory(shared);
    ASSERT_EQ(::chown(shared.c_str(), 0, team.team()), 0);
    ASSERT_EQ(::chmod(shared.c_str(), 02775), 0);
    const fs::path package = shared / "pkg";
    const auto as = [&](const test_support::Account& member) {
        return fmt::format("setpriv --reuid={} --regid={} --groups={},{}", member.uid, member.own_group,
                           member.own_group, team.team());
    };
    const test_support::Account& alice = team.first();
    const test_support::Account& bob = team.second();
    const std::vector<std::string> generated{package.string(), "--client-gen-language", "Python"};
    ASSERT_EQ(generate_as_root("umask 002", Home::Test, generated, as(alice)).status, 0);
    // What a run of the package under a private mask leaves.
    const fs::path cache = package / "model" / "__pycache__";
    ASSERT_TRUE(run_shell(dir_,
                          as(bob) + " sh -c 'umask 077 && mkdir " + cache.string() + " && echo x > " +
                              (cache / "m.pyc").string() + "'",
                          false));
    const auto quoted = [](const fs::path& named) { return fmt::format("\"{}\"", named.string()); };
    const std::string owner = fmt::format("{} (uid {})", bob.name, bob.uid);
    const std::string way_in = "its mode 2700 keeps you from ";
    const std::string ask = "ask its owner, " + owner + ", to let you in or to remove it";
    struct Case {
        std::string name;
        std::vector<std::string> args;
        std::string error;
    };
    const Case cases[] = {
        {"emptied", {}, "it holds " + quoted(cache) + ", which is not empty, and " + way_in +
                               "listing what it holds; " + ask},
        {"kept and built",
         {"--client-gen-preserve-files", "--client-gen-test-mode", "build"},
         "Cannot look at " + quoted(package) + ": open " + quoted(cache) +
             ": Permission denied (os error 13); " + way_in + "reading it: " + ask},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = generated;
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto outcome = generate_as_root("umask 002", Home::Test, args, as(alice));
        EXPECT_EQ(outcome.status, 1) << outcome.err;
        EXPECT_TRUE(contains(outcome.err, c.error)) << outcome.err;
        EXPECT_TRUE(fs::exists(cache / "m.pyc"));
    }
    ASSERT_TRUE(run_shell(dir_, as(bob) + " rm -r " + cache.string(), false));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name + ", once its owner removed it");
        std::vector<std::string> args = generated;
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto outcome = generate_as_root("umask 002", Home::Test, args, as(alice));
        EXPECT_EQ(outcome.status, 0) << outcome.err;
    }
}

// A refusal asks the user to remove only what the system lets them
// remove, and never the folder they named: another user's link goes at the
// hand of those the system lets remove it, and another user's folder is
// theirs to regenerate. Two users who are no team play it, each running
// with no group but their own. Done as the refusal says, at the hand it
// names, what it asks lets the next run pass.
TEST_F(ClientGenTargets, ARefusalAsksWhoMayRemoveWhatTheUserMayNot) {
    if (auto why = test_support::why_no_team_accounts()) GTEST_SKIP() << *why;
    const test_support::TeamAccounts accounts;
    const test_support::Account& alice = accounts.first();
    const test_support::Account& bob = accounts.second();
    const auto as = [](const test_support::Account& account) {
        return fmt::format("setpriv --reuid={} --regid={} --groups={}", account.uid, account.own_group,
                           account.own_group);
    };
    const auto named = [](const test_support::Account& account) {
        return fmt::format("{} (uid {})", account.name, account.uid);
    };
    struct Case {
        std::string name;
        std::string set_up;  // as root
        const test_support::Account* user;  // who names the target
        std::string target;
        std::string error;
        std::string follow;  // as root, what the refusal asks, each step at the hand it names
        const test_support::Account* then;  // whose run then passes; root's when none
        bool needs_acls = false;
    };
    const std::string bobs_link = "it is another user's link, owned by " + named(bob);
    const Case cases[] = {
        {"bob's link in root's sticky folder, named by alice",
         "mkdir shared aim && chmod 1777 shared && " + as(bob) + " ln -s ../aim shared/lnk", &alice, "shared/lnk",
         bobs_link + "; the sticky bit of \"shared\" lets only them or its owner, root (uid 0), remove it; ask one of "
                     "them to, or name another folder",
         as(bob) + " rm shared/lnk", &alice},
        {"bob's link in his own folder, named by alice",
         fmt::format("mkdir theirs aim && chown {} theirs && chmod 0755 theirs && ", bob.uid) + as(bob) +
             " ln -s ../aim theirs/lnk",
         &alice, "theirs/lnk",
         bobs_link + "; the folder holding it, \"theirs\", with its mode 0755, keeps you from removing it; ask its "
                     "owner, " + named(bob) + ", to let you in, or name another folder",
         as(bob) + " chmod 0777 theirs && " + as(alice) + " rm theirs/lnk", &alice},
        {"alice's folder an ACL shares with bob, named by bob",
         fmt::format("mkdir hers && echo mine > hers/notes && chown -R {} hers && chmod 0755 hers && setfacl -m "
                     "u:{}:rwx hers",
                     alice.uid, bob.name),
         &bob, "hers",
         "it is owned by " + named(alice) + "; generate into a folder of your own, or ask them to regenerate it", "",
         &alice, true},
        {"root's folder alice may not empty",
         "mkdir roots && echo mine > roots/kept && chmod 0755 roots", &alice, "roots",
         "it cannot be emptied: its mode 0755 keeps you from removing what it holds; ask its owner, root (uid 0), to "
         "let you in or to regenerate it, or generate into a folder of your own",
         "", nullptr},
    };
    const auto no_acls = test_support::why_no_acls(dir_);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needs_acls && no_acls) continue;
        ASSERT_TRUE(run_shell(dir_, c.set_up, false)) << read_file(path("shell.txt"));
        const std::vector<std::string> args{c.target, "--client-gen-language", "Python"};
        const auto before = entries_below(path(c.target));
        const auto refused = generate_as_root("true", Home::Test, args, as(*c.user));
        EXPECT_EQ(refused.status, 1) << refused.err;
        EXPECT_TRUE(contains(refused.err, "Error: Refusing to empty \"" + c.target + "\": " + c.error + "\n"))
            << refused.err;
        EXPECT_EQ(entries_below(path(c.target)), before);
        if (!c.follow.empty()) {
            ASSERT_TRUE(run_shell(dir_, c.follow, false)) << read_file(path("shell.txt"));
        }
        const auto passed = generate_as_root("true", Home::Test, args, c.then ? as(*c.then) : "");
        EXPECT_EQ(passed.status, 0) << passed.err;
        EXPECT_TRUE(fs::exists(path(c.target) / "main.py"));
        // Where another user's link led was never written.
        EXPECT_FALSE(fs::exists(path("aim/main.py")));
        for (const char* made : {"shared", "theirs", "aim", "hers", "roots"}) fs::remove_all(path(made));
    }
    if (no_acls) GTEST_SKIP() << "the ACL case: " << *no_acls;
}

// The folder the program runs from holds its assets and its configuration,
// and a client built there would take the program's name: no mode makes
// it, a folder that holds it or one inside it a target, by any name. Run
// from a copy, so that a fault costs the copy alone.
TEST_F(ClientGenTargets, TheProgramsOwnFilesAreNeverATarget) {
    const fs::path installed = path("opt/velmora");
    fs::create_directories(installed / "assets");
    write_file(installed / "assets" / "kept", "mine");
    write_file(installed / "batch-config.json", "{}");
    const fs::path program = installed / EXE.filename();
    std::error_code not_linked;
    fs::create_hard_link(EXE, program, not_linked);
    if (not_linked) fs::copy_file(EXE, program);
    fs::create_directory_symlink("opt/velmora", path("to_program"));
    const std::string named = "\"" + fs::canonical(program).string() + "\"";
    const std::string is = "it holds this program, " + named + ", and the files it runs with; name a folder outside it";
    const std::string in = "it lies in the folder of this program, " + named +
                           ", among the files it runs with; name a folder outside it";
    const std::string holds =
        "it holds the folder of this program, " + named + "; name a folder that neither holds it nor lies in it";
    const std::vector<std::string> kept{"--client-gen-preserve-files"};
    const std::vector<std::string> go_built{"--client-gen-preserve-files", "--client-gen-language", "Go",
                                            "--client-gen-test-mode", "build"};
    const std::vector<std::string> cpp_built{"--client-gen-preserve-files", "--client-gen-language", "Cpp",
                                             "--client-gen-test-mode", "build"};
    struct Case {
        std::string target;
        std::vector<std::string> args;
        std::string reason;
        fs::path from = {};  // the folder it runs in, below the test's
    };
    const Case cases[] = {
        {"opt/velmora", {}, is},
        {"opt/velmora", go_built, is},
        {".", cpp_built, is, "opt/velmora"},
        {"opt", {}, holds},
        {"opt", kept, holds},
        {"opt/velmora/assets", {}, in},
        {"opt/velmora/assets", kept, in},
        {"opt/velmora/clients", {}, in},
        {"opt/velmora/new/clients", kept, in},
        {"to_program/assets", kept, in},
        {"to_program", kept, is},
    };
    // The copy, started from `from`, writing what it says beside the test's files.
    const auto generate_with_the_copy = [&](const std::string& target, const std::vector<std::string>& args,
                                            const fs::path& from) {
        namespace cg = tarnwick::client_gen;
        cg::Command command{program.string(), {"--client-gen", target}, test_support::open_folder(path(from.string()))};
        command.args.insert(command.args.end(), args.begin(), args.end());
        cg::set_variable(command, "HOME", home_.string());
        cg::set_variable(command, "NO_COLOR", "1");
        const cg::ExitStatus status =
            cg::Child(test_support::output_in_files(command, path("output.txt"), path("output.txt"))).wait();
        return Outcome{status.code().value_or(-1), "", read_file(path("output.txt"))};
    };
    const auto entries = entries_below(installed);
    const auto program_size = fs::file_size(program);
    const auto program_time = fs::last_write_time(program);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target + " " + fmt::format("{}", fmt::join(c.args, " ")));
        const Outcome outcome = generate_with_the_copy(c.target, c.args, c.from);
        EXPECT_EQ(outcome.status, 1) << outcome.err;
        EXPECT_TRUE(contains(outcome.err, "Error: Refusing to generate into \"" + c.target + "\": " + c.reason))
            << outcome.err;
        EXPECT_EQ(entries_below(installed), entries);
        EXPECT_EQ(read_file(installed / "assets" / "kept"), "mine");
        EXPECT_EQ(read_file(installed / "batch-config.json"), "{}");
        EXPECT_EQ(fs::file_size(program), program_size);
        EXPECT_EQ(fs::last_write_time(program), program_time);
    }
    // The user's link to it is no target either, and its refusal offers
    // neither way out a link has, since the program refuses both in turn
    // (naming the folder it leads to, and keeping its files): it tells why,
    // and what would do instead.
    const Outcome linked = generate_with_the_copy("to_program", {"--client-gen-language", "Python"}, {});
    EXPECT_EQ(linked.status, 1) << linked.err;
    EXPECT_TRUE(contains(linked.err, "Error: Refusing to empty \"to_program\": it is a symbolic link; naming the folder "
                                     "it leads to, \"" + fs::canonical(installed).string() + "\", would be refused: " +
                                         is + "\n"))
        << linked.err;
    EXPECT_EQ(entries_below(installed), entries);
    // A folder outside it, as the refusals say, takes the package.
    const Outcome beside = generate_with_the_copy("opt/clients", {"--client-gen-language", "Python"}, {});
    EXPECT_EQ(beside.status, 0) << beside.err;
    EXPECT_TRUE(fs::exists(path("opt/clients/main.py")));
    EXPECT_EQ(entries_below(installed), entries);
}

// Why a disk image cannot be mounted here with the option that gives
// every folder's group to what is made in it; none where it can.
std::optional<std::string> why_no_group_giving_mount(const fs::path& scratch) {
    const std::string mounting = "cd '" + scratch.string() +
                                 "' && truncate -s 8M probe && mkfs.ext4 -q probe && mkdir probed && "
                                 "unshare --mount --propagation private mount -o loop,grpid probe probed";
    const int status = std::system((mounting + " >/dev/null 2>&1").c_str());
    fs::remove(scratch / "probe");
    fs::remove(scratch / "probed");
    if (status != 0) return "a disk image cannot be mounted here with -o loop,grpid";
    return std::nullopt;
}

// What is made for a package takes the group its folder gives and the write
// the umask leaves that group: judged before anything is made or removed,
// every one it would let write named, so that a refusal leaves nothing made
// and a second run finds nothing half done.
TEST_F(ClientGenTargets, TheGroupWhatIsMadeGetsIsJudgedBeforeAnythingIsMade) {
    if (auto why = test_support::why_not_root()) GTEST_SKIP() << *why;
    struct Case {
        std::string name;
        std::string set_up;  // ends with the umask the program runs with
        std::vector<std::string> args;
        std::string error;
        std::string kept;  // a file of the set-up that must stay; its folder gains nothing
        bool on_a_disk = false;  // the set-up mounts the disk image "disk" at "mnt"
    };
    const std::string sgid = path("sg").string();
    const std::string daemons = "to the group daemon (gid 1), whose members are not trusted; run `umask 0022` first, "
                                "or use a folder of your own";
    const std::string by_the_group = "mkdir sg && echo mine > sg/kept && chgrp 1 sg && chmod 2755 sg";
    const std::string made_there =
        "mkdir -p sg/clients && echo mine > sg/clients/kept && chgrp -R 1 sg && chmod 2755 sg sg/clients";
    const Case cases[] = {
        {"a set-group-id folder of a group outside the trust", by_the_group + " && umask 002", {"sg/clients"},
         "Error: Refusing to build \"sg/clients\": \"" + sgid +
             "\", owned by root (uid 0), gives write on every entry made in it, under the umask 0002, " + daemons,
         "sg/kept"},
        {"the same, files kept", by_the_group + " && umask 002", {"sg/clients", "--client-gen-preserve-files"},
         "Error: Refusing to build \"sg/clients\": \"" + sgid + "\", owned by root (uid 0), gives write on every "
         "entry made in it, under the umask 0002, " + daemons,
         "sg/kept"},
        // Emptied, it is judged as it stays, as it is kept.
        {"the folder made there, its group's write taken away", made_there + " && umask 002", {"sg/clients"},
         "Error: Refusing to build \"sg/clients\": \"sg/clients\", owned by root (uid 0), gives write on every entry "
         "made in it, under the umask 0002, " + daemons,
         "sg/clients/kept"},
        {"the same, files kept", made_there + " && umask 002", {"sg/clients", "--client-gen-preserve-files"},
         "Error: Refusing to build \"sg/clients\": \"sg/clients\", owned by root (uid 0), gives write on every entry "
         "made in it, under the umask 0002, " + daemons,
         "sg/clients/kept"},
        // Made again, the folder keeps the bit, and gives its group again.
        {"a set-group-id target in a plain folder",
         "mkdir -p plain/clients && echo mine > plain/clients/kept && chgrp 1 plain/clients && "
         "chmod 2755 plain/clients && umask 002",
         {"plain/clients"},
         "Error: Refusing to build \"plain/clients\": \"plain/clients\", owned by root (uid 0), gives write on every "
         "entry made in it, under the umask 0002, " + daemons,
         "plain/clients/kept"},
        {"a umask that leaves everyone write", by_the_group + " && umask 000", {"sg/clients"},
         "Error: Refusing to build \"sg/clients\": \"" + sgid + "\", owned by root (uid 0), gives write on every "
         "entry made in it, under the umask 0000, to the group daemon (gid 1) and everyone, none of them trusted; "
         "run `umask 0022` first, or use a folder of your own",
         "sg/kept"},
        {"a disk mounted to give every folder's group",
         "truncate -s 8M disk && mkfs.ext4 -q disk && mkdir mnt && mount -o loop,grpid disk mnt && "
         "echo mine > mnt/kept && chgrp 1 mnt && umask 002",
         {"mnt/clients"},
         "Error: Refusing to build \"mnt/clients\": \"" + path("mnt").string() +
             "\", owned by root (uid 0), gives write on every entry made in it, under the umask 0002, " + daemons,
         "kept", true},
    };
    const std::optional<std::string> no_disk = why_no_group_giving_mount(dir_);
    // What the disk holds, once the program's mount is gone with its namespace.
    const auto on_the_disk = [&] {
        namespace cg = tarnwick::client_gen;
        cg::Child listing(test_support::output_in_files(
            cg::Command{"unshare",
                        {"--mount", "--propagation", "private", "sh", "-c",
                         "mount -o loop,ro disk mnt && ls -A mnt"},
                        test_support::open_folder(dir_)},
            path("listing.txt"), path("listing.txt")));
        EXPECT_TRUE(listing.wait().success()) << read_file(path("listing.txt"));
        return read_file(path("listing.txt"));
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.on_a_disk && no_disk) continue;
        expect_build_refused(c.set_up, c.args, c.error);
        if (c.on_a_disk) {
            EXPECT_EQ(on_the_disk(), "kept\nlost+found\n");
        } else {
            EXPECT_EQ(read_file(path(c.kept)), "mine\n");
            const fs::path holder = path(c.kept).parent_path();
            std::vector<std::string> held;
            for (const auto& entry : fs::directory_iterator(holder)) held.push_back(entry.path().filename().string());
            EXPECT_EQ(held, std::vector<std::string>{"kept"});
        }
        for (const char* made : {"sg", "plain", "mnt", "disk"}) fs::remove_all(path(made));
    }
    if (no_disk) GTEST_SKIP() << "the mounted disk: " << *no_disk;
}

// A team folder that one member keeps in a folder of her own serves her
// teammate as it serves her: she could change all it holds anyway, so her
// folders above it give her nothing more. Nobody else's folder above it,
// and no folder of hers above a folder that is not her team's, passes.
TEST_F(ClientGenTargets, AMembersTeamFolderInHerOwnFolderServesTheTeamAlone) {
    if (auto why = test_support::why_no_team_accounts()) GTEST_SKIP() << *why;
    const test_support::TeamAccounts team;
    const test_support::Account& owner = team.first();
    const test_support::Account& reader = team.second();
    const auto folder = [&](const std::string& name, uid_t uid, gid_t gid, mode_t mode) {
        fs::create_directories(path(name));
        EXPECT_EQ(::chown(path(name).c_str(), uid, gid), 0);
        EXPECT_EQ(::chmod(path(name).c_str(), mode), 0);
    };
    const auto hers = [&](const std::string& name) { folder(name, owner.uid, owner.own_group, 0755); };
    const auto teams = [&](const std::string& name) { folder(name, owner.uid, team.team(), 02775); };
    const auto shared_by_acl = [&](const std::string& name) {
        hers(name);
        const std::string group = team.team_name();
        const std::string command =
            "setfacl -m g:" + group + ":rwx,d:g:" + group + ":rwx '" + path(name).string() + "'";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
    };
    const std::string her_folder = "\"" + path("mine").string() + "\" is owned by " + owner.name + " (uid " +
                                   std::to_string(owner.uid) + "), who could replace what it holds; use a folder of "
                                   "your own";
    struct Case {
        std::string name;
        std::function<void()> set_up;
        std::vector<std::string> args;
        std::string error = {};  // none: it passes
        bool needs_acls = false;
    };
    const Case cases[] = {
        {"her 2775 team folder in her home", [&] { hers("mine"); teams("mine/team"); }, {"mine/team/clients"}},
        {"a folder an ACL shares in her ~/contest",
         [&] { hers("mine"); hers("mine/contest"); shared_by_acl("mine/contest/shared"); },
         {"mine/contest/shared/clients"}, "", true},
        {"her package in her team folder, files kept",
         [&] {
             hers("mine");
             teams("mine/team");
             teams("mine/team/clients");
             write_file(path("mine/team/clients/notes.txt"), "hers");
             EXPECT_EQ(::chown(path("mine/team/clients/notes.txt").c_str(), owner.uid, team.team()), 0);
         },
         {"mine/team/clients", "--client-gen-preserve-files"}},
        {"root's team folder in her folder", [&] { hers("mine"); folder("mine/team", 0, team.team(), 02775); },
         {"mine/team/clients"}, "Error: Refusing to build \"mine/team/clients\": " + her_folder},
        {"her folder shared with a group the reader is not in",
         [&] { hers("mine"); folder("mine/team", owner.uid, owner.own_group, 02775); },
         {"mine/team/clients"}, "Error: Refusing to build \"mine/team/clients\": " + her_folder},
        {"her folder that another may write too",
         [&] { folder("mine", owner.uid, owner.own_group, 0777); teams("mine/team"); }, {"mine/team/clients"},
         "Error: Refusing to build \"mine/team/clients\": \"" + path("mine").string() + "\""},
        {"a stranger's folder above her team folder",
         [&] { folder("mine", test_support::NOBODY, test_support::NOBODY, 0755); teams("mine/team"); },
         {"mine/team/clients"},
         "Error: Refusing to build \"mine/team/clients\": \"" + path("mine").string() +
             "\" is owned by nobody (uid 65534), who could replace what it holds; use a folder of your own"},
    };
    const auto no_acls = test_support::why_no_acls(dir_);
    const std::string as_reader = fmt::format("setpriv --reuid={} --regid={} --groups={},{}", reader.uid,
                                              reader.own_group, reader.own_group, team.team());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needs_acls && no_acls) continue;
        c.set_up();
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--client-gen-language", "Python", "--client-gen-test-mode", "build"});
        const auto outcome = generate_as_root("true", Home::Test, args, as_reader);
        if (c.error.empty()) {
            EXPECT_EQ(outcome.status, 0) << outcome.err;
            EXPECT_TRUE(fs::exists(path(c.args.front()) / "main.py"));
        } else {
            EXPECT_EQ(outcome.status, 1) << outcome.err;
            EXPECT_TRUE(contains(outcome.err, c.error)) << outcome.err;
            EXPECT_FALSE(fs::exists(path(c.args.front())));
        }
        fs::remove_all(path("mine"));
    }
    if (no_acls) GTEST_SKIP() << "the ACL case: " << *no_acls;
}

}  // namespace

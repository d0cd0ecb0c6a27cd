// What the program makes in a team's folder (set-group-id, writable by its
// group, which the process runs with, no default ACL) stays writable by
// the team whatever the umask, at every depth; elsewhere the umask or the
// default ACL decides as the system does. The judgement of who may change
// what is made in a folder tells what is really made.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "kimbly/platform/access/changers.hpp"
#include "kimbly/platform/access/user.hpp"
#include "kimbly/platform/files/writing_folder.hpp"
#include "test_support/acls.hpp"
#include "test_support/files.hpp"
#include "test_support/folders.hpp"
#include "test_support/private_disk.hpp"
#include "test_support/scratch_folder.hpp"

namespace fs = std::filesystem;

namespace {

using kimbly::platform::Changer;
using kimbly::platform::Stake;

// Its permission bits, as chmod takes them: "2775".
std::string mode_of(const fs::path& path) {
    struct stat status {};
    EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
    return fmt::format("{:04o}", status.st_mode & 07777);
}

std::string octal(mode_t mode) { return fmt::format("{:04o}", mode); }

// Sets the process's umask for as long as it lives.
class UmaskFor {
public:
    explicit UmaskFor(mode_t mask) : before_(::umask(mask)) {}
    ~UmaskFor() { ::umask(before_); }
    UmaskFor(const UmaskFor&) = delete;
    UmaskFor& operator=(const UmaskFor&) = delete;

private:
    mode_t before_;
};

class TeamFolder : public testing::Test {
protected:
    // The folder `name`, of `group`, with the permission bits `bits`.
    fs::path folder(const std::string& name, gid_t group, mode_t bits) const {
        const fs::path made = dir_ / name;
        fs::create_directory(made);
        EXPECT_EQ(::chown(made.c_str(), static_cast<uid_t>(-1), group), 0) << made;
        EXPECT_EQ(::chmod(made.c_str(), bits), 0) << made;
        return made;
    }

    test_support::ScratchFolder scratch_{"kimbly-team-"};
    const fs::path dir_ = scratch_.path();
    const gid_t own_group_ = ::getegid();
};

// Each holder, and under each umask, the modes a file and a folder made in
// it (and in the folders made there, and below them) take, and that the
// judgement of what is made there names the group or everyone as writers
// exactly where they can write it.
TEST_F(TeamFolder, WhatIsMadeInItStaysTheTeamsWhateverTheUmask) {
    struct Case {
        std::string name;
        std::function<fs::path(const std::string&)> holder;  // made under the name given
        mode_t umask;
        mode_t file;
        mode_t folder;
        std::optional<std::string> skipped = std::nullopt;  // why the case cannot run here
    };
    const auto team = [&](const std::string& name) { return folder(name, own_group_, 02775); };
    // A group the process is not in, where the process may give a folder one.
    constexpr gid_t NOGROUP = 65534;
    std::optional<std::string> no_foreign_group = test_support::why_not_root();
    if (!no_foreign_group && kimbly::platform::process_is_in_group(NOGROUP)) no_foreign_group = "the process is in gid 65534";
    const std::optional<std::string> no_setfacl = test_support::why_no_setfacl(dir_);
    const std::vector<Case> cases = {
        {"a team folder, a member's usual umask", team, 022, 0664, 02775},
        {"the same, a private umask", team, 077, 0660, 02770},
        {"the same, the team's own umask", team, 002, 0664, 02775},
        // Everyone's write is the umask's to give, never the team's.
        {"the same, a umask that gives everyone write", team, 000, 0666, 02777},
        {"a folder its group may write, without the set-group-id bit",
         [&](const std::string& name) { return folder(name, own_group_, 0775); }, 022, 0644, 0755},
        {"a set-group-id folder its group may not write",
         [&](const std::string& name) { return folder(name, own_group_, 02755); }, 022, 0644, 02755},
        {"a set-group-id folder of a group the process is not in",
         [&](const std::string& name) { return folder(name, NOGROUP, 02775); }, 022, 0644, 02755, no_foreign_group},
        {"a team folder whose default ACL decides what is made in it",
         [&](const std::string& name) {
             const fs::path made = team(name);
             test_support::setfacl(made, "u::rwx,g::r-x,o::r-x", true);
             return made;
         },
         002, 0644, 02755, no_setfacl},
    };
    std::string skipped;
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.skipped) {
            skipped += (skipped.empty() ? "" : "; ") + c.name + ": " + *c.skipped;
            continue;
        }
        const fs::path holder = c.holder(fmt::format("case{}", ++number));
        const UmaskFor umask(c.umask);
        const kimbly::platform::WritingFolder opened = test_support::open_folder(holder);
        opened.write_file("main.py", "main");
        opened.write_file("model/deeper/types.py", "types");
        EXPECT_EQ(mode_of(holder / "main.py"), octal(c.file));
        EXPECT_EQ(mode_of(holder / "model/deeper/types.py"), octal(c.file));
        EXPECT_EQ(mode_of(holder / "model"), octal(c.folder));
        EXPECT_EQ(mode_of(holder / "model/deeper"), octal(c.folder));

        const std::vector<Changer> changers = kimbly::platform::who_may_change(
            kimbly::platform::facts_of(opened.descriptor(), holder), Stake::WhatIsMadeInIt);
        const auto named = [&](Changer::Kind kind) {
            return std::any_of(changers.begin(), changers.end(), [&](const Changer& changer) {
                return changer.inherited && changer.kind == kind;
            });
        };
        EXPECT_EQ(named(Changer::Kind::OwningGroup), (c.file & S_IWGRP) != 0);
        EXPECT_EQ(named(Changer::Kind::Everyone), (c.file & S_IWOTH) != 0);
    }
    if (!skipped.empty()) GTEST_SKIP() << skipped;
}

// A file or folder that is there already is the user's as they left it:
// written again, or written in, it keeps its mode; and a rehearsal makes
// and shares nothing.
TEST_F(TeamFolder, WhatIsThereAlreadyKeepsItsMode) {
    const fs::path holder = folder("team", own_group_, 02775);
    std::ofstream(holder / "main.py") << "old";
    ASSERT_EQ(::chmod((holder / "main.py").c_str(), 0640), 0);
    fs::create_directory(holder / "model");
    ASSERT_EQ(::chmod((holder / "model").c_str(), 02755), 0);
    const UmaskFor umask(022);
    const kimbly::platform::WritingFolder opened = test_support::open_folder(holder);
    opened.rehearsal().write_file("strategy/my_strategy.py", "mine");
    EXPECT_FALSE(fs::exists(holder / "strategy"));
    opened.write_file("main.py", "new");
    opened.write_file("model/types.py", "types");
    EXPECT_EQ(test_support::read_file(holder / "main.py"), "new");
    EXPECT_EQ(mode_of(holder / "main.py"), "0640");
    EXPECT_EQ(mode_of(holder / "model"), "2755");
    // Its folder is no team's folder: its group may not write it.
    EXPECT_EQ(mode_of(holder / "model/types.py"), "0644");
}

}  // namespace

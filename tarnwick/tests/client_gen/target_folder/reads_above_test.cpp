// Which folder above a package lets someone outside the user's trust add
// what a tool looks for there, judged from the facts of each folder on the
// way as the system would give them. The user is whoever runs the test;
// daemon plays a stranger, the user's own group a team that a folder of
// root's shares, and nogroup (nobody's group) a group the user is not in.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>
#include <kimbly/logger.hpp>
#include <kimbly/platform/access/user.hpp>
#include <kimbly/shell_quote.hpp>

#include "tarnwick/client_gen/target_folder/reads_above.hpp"
#include "tarnwick/client_gen/target_folder/trust_advice.hpp"
#include "test_support/accounts.hpp"
#include "test_support/folders.hpp"
#include "test_support/log_capture.hpp"
#include "test_support/private_disk.hpp"
#include "test_support/scratch_folder.hpp"

namespace {

namespace fs = std::filesystem;
namespace platform = kimbly::platform;
using tarnwick::client_gen::LastFolder;
using tarnwick::client_gen::open_to_additions;
using tarnwick::client_gen::ReadsAbove;
using Kind = platform::Changer::Kind;

constexpr platform::UserId DAEMON_USER = 1;
constexpr platform::GroupId DAEMON_GROUP = 1;

// A folder of the way as a case gives it: its name below the one before.
struct WayStep {
    std::string name;
    platform::UserId owner;
    platform::GroupId group;
    std::uint32_t bits;
};

TEST(ReadsAbove, TheFirstFolderFromTheRootThatOthersMayAddToIsNamed) {
    const platform::UserId user = platform::effective_user_id();
    const WayStep root{"/", 0, 0, 0755};
    struct Case {
        const char* name;
        std::vector<WayStep> way;  // below the root, down to the package's folder
        std::optional<std::string> named;
        Kind changer = Kind::Everyone;
    };
    const Case cases[] = {
        {"a home folder", {{"home", 0, 0, 0755}, {"me", user, 0, 0700}, {"bots", user, 0, 0755}}, std::nullopt},
        {"a team folder of root's, of a group the user is in",
         {{"srv", 0, 0, 0755}, {"team", 0, ::getegid(), 02775}, {"bots", user, 0, 0755}},
         std::nullopt},
        {"a folder of root's giving write to a group the user is not in",
         {{"srv", 0, 0, 0755}, {"team", 0, test_support::NOBODY, 02775}, {"bots", user, 0, 0755}},
         "/srv/team", Kind::OwningGroup},
        {"below /tmp", {{"tmp", 0, 0, 01777}, {"bots", user, 0, 0755}}, "/tmp"},
        {"two such folders: the one nearer the root",
         {{"tmp", 0, 0, 01777}, {"shared", 0, 0, 01777}, {"bots", user, 0, 0755}},
         "/tmp"},
        {"a stranger's sticky folder", {{"srv", DAEMON_USER, DAEMON_GROUP, 01775}, {"bots", user, 0, 0755}}, "/srv",
         Kind::Owner},
        {"the package's own folder is not this judgement's", {{"bots", user, 0, 01777}}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // From the package up to the root, as the layer walks it.
        std::vector<platform::ChainFolder> chain;
        fs::path now = "/";
        chain.push_back({{}, {.owner = root.owner, .group = root.group, .mode = S_IFDIR | root.bits}});
        for (const WayStep& step : c.way) {
            now /= step.name;
            chain.insert(chain.begin(), {{}, {.owner = step.owner, .group = step.group, .mode = S_IFDIR | step.bits}});
        }
        const auto distrust = open_to_additions(chain, now);
        ASSERT_EQ(distrust.has_value(), c.named.has_value());
        if (!distrust) continue;
        EXPECT_EQ(distrust->path, *c.named);
        ASSERT_EQ(distrust->changers.size(), 1u);
        EXPECT_EQ(distrust->changers.front().kind, c.changer);
        // What is looked for is not there to judge: whoever may make it counts.
        EXPECT_TRUE(distrust->missing);
    }
}

// A teammate's package in a team folder that a member keeps in her own home:
// the folders above it are judged by the trust of the way there, so that
// a package whose tools read upwards is judged as any other is there. Her
// home is refused only where no team folder of hers lies below it.
TEST(ReadsAbove, AMembersTeamFolderInHerHomeIsJudgedAsTheWayThere) {
    if (auto why = test_support::why_no_team_accounts()) GTEST_SKIP() << *why;
    const test_support::TeamAccounts team;
    const test_support::Account& her = team.first();
    struct Case {
        const char* name;
        platform::GroupId shared;  // the group of the folder in her home
        bool refused;
    };
    const Case cases[] = {
        {"her team folder", team.team(), false},
        {"a folder of hers that shares nothing", her.own_group, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<platform::ChainFolder> chain{
            {{}, {.owner = team.second().uid, .group = team.team(), .mode = S_IFDIR | 02775}},
            {{}, {.owner = her.uid, .group = c.shared, .mode = S_IFDIR | 02775}},
            {{}, {.owner = her.uid, .group = her.own_group, .mode = S_IFDIR | 0755}},
            {{}, {.owner = 0, .group = 0, .mode = S_IFDIR | 0755}},
            {{}, {.owner = 0, .group = 0, .mode = S_IFDIR | 0755}},
        };
        const fs::path now = "/home/her/team/bots";
        IN_CHILD_WITH_LOG(kimbly::logger::LevelFilter::Off, [&] {
            test_support::become(team.second(), team.team());
            const auto way = tarnwick::client_gen::Trust().check_chain(chain, now, now,
                                                                        tarnwick::client_gen::LastFolder::IsThePackage);
            const auto additions = open_to_additions(chain, now);
            EXPECT_EQ(way.has_value(), c.refused);
            EXPECT_EQ(additions.has_value(), c.refused);
            if (additions) {
                EXPECT_EQ(additions->path, "/home/her");
            }
        });
    }
}

const ReadsAbove& CARGO = tarnwick::client_gen::CARGO_READS_ABOVE;
const ReadsAbove& DOTNET = tarnwick::client_gen::DOTNET_READS_ABOVE;

// What the tools look for in real folders above a package, judged as the
// package's own entries are: a tree of the scratch folder (root's, 0755),
// a folder in it and the package in that. The scratch folder's own holder
// (/tmp) is open to additions, so the way is judged up to the scratch
// folder alone. Root plays the user unless a case becomes a teammate.
class ReadsAboveEntries : public ::testing::Test {
protected:
    void SetUp() override {
        if (auto why = test_support::why_not_root()) GTEST_SKIP() << *why;
        mode(scratch_.path(), 0755);
    }

    static void own(const fs::path& path, uid_t user, gid_t group) {
        ASSERT_EQ(::lchown(path.c_str(), user, group), 0) << path;
    }
    static void mode(const fs::path& path, mode_t bits) { ASSERT_EQ(::chmod(path.c_str(), bits), 0) << path; }
    static std::string quoted(const fs::path& path) { return fmt::format("{:?}", path.string()); }
    static std::string command(std::string_view words, const fs::path& path) {
        return fmt::format("`{} {}`", words, kimbly::shell_quoted(path.string()));
    }

    // The folder above the package, the package and a file of nobody's
    // elsewhere, afresh; what the cases put in the scratch folder goes too.
    void make_tree() {
        for (const auto& entry : fs::directory_iterator(scratch_.path())) fs::remove_all(entry.path());
        fs::create_directories(package_);
        fs::create_directories(outside_);
        std::ofstream(theirs_) << "[build]\n";
        own(theirs_, test_support::NOBODY, test_support::NOBODY);
    }

    // A file at `path`, and the folders on the way to it, root's and closed.
    static void put(const fs::path& path) {
        fs::create_directories(path.parent_path());
        std::ofstream(path) << "[build]\n";
    }

    // A file at `path` that a stranger owns.
    static void strangers_file(const fs::path& path) {
        put(path);
        own(path, DAEMON_USER, DAEMON_GROUP);
    }
    // A .cargo of a stranger's above the package, holding root's config.toml.
    void strangers_cargo() const {
        put(config_);
        own(cargo_, DAEMON_USER, DAEMON_GROUP);
    }

    // The refusal of a package whose tools read `reads`, for the way from
    // the package (or, made where none was, from the folder it is made in) up to the
    // scratch folder.
    std::string refusal(const ReadsAbove& reads, LastFolder last = LastFolder::IsThePackage) const {
        const bool package = last == LastFolder::IsThePackage;
        const fs::path from = package ? package_ : above_;
        const auto chain = platform::folders_up_from(test_support::open_folder(from).descriptor(), from);
        const auto up_to_scratch = std::span(chain).first(package ? 3 : 2);
        const auto distrust = tarnwick::client_gen::distrust_above(up_to_scratch, from, last, reads);
        return distrust ? tarnwick::client_gen::distrust_text(*distrust) : "";
    }

    test_support::ScratchFolder scratch_{"tarnwick-reads-above-"};
    const fs::path above_ = scratch_ / "above";
    const fs::path package_ = above_ / "package";
    const fs::path cargo_ = above_ / ".cargo";
    const fs::path config_ = cargo_ / "config.toml";
    const fs::path outside_ = scratch_ / "outside";
    const fs::path theirs_ = outside_ / "theirs.toml";
};

struct EntryCase {
    std::string name;
    const ReadsAbove& reads;
    std::function<void()> set_up;
    std::string refusal;  // empty where the package may be built
    LastFolder last = LastFolder::IsThePackage;
};

TEST_F(ReadsAboveEntries, WhatTheToolsReadAboveIsJudgedAsThePackagesOwn) {
    const fs::path toolchain = scratch_ / "rust-toolchain.toml";
    const fs::path props = above_ / "Directory.Build.props";
    const std::string stranger = "daemon (uid 1)";
    const EntryCase cases[] = {
        {"nothing the tools look for", CARGO, [] {}, ""},
        // What a Rust user keeps for all their packages is read as before.
        {"root's own closed .cargo/config.toml", CARGO, [&] { put(config_); }, ""},
        {"a stranger's .cargo",
         CARGO,
         [&] { strangers_cargo(); },
         quoted(cargo_) + " is owned by " + stranger + ", who could replace what it holds; remove it"},
        {"a config.toml anyone may write",
         CARGO,
         [&] {
             put(config_);
             mode(config_, 0666);
         },
         quoted(config_) + ", owned by root (uid 0), is writable by everyone; run " + command("chmod o-w", config_)},
        {"a config.toml that leads to a stranger's file",
         CARGO,
         [&] {
             fs::create_directories(cargo_);
             fs::create_symlink(theirs_, config_);
         },
         quoted(config_) + " leads to " + quoted(theirs_) + ", which is owned by nobody (uid 65534); remove the link"},
        {"a .cargo that leads to a folder holding a stranger's file",
         CARGO, [&] { fs::create_directory_symlink(outside_, cargo_); },
         quoted(cargo_) + " leads to " + quoted(theirs_) + ", which is owned by nobody (uid 65534); remove the link"},
        {"a stranger's rust-toolchain.toml further up",
         CARGO,
         [&] { strangers_file(toolchain); },
         quoted(toolchain) + " is owned by " + stranger + "; remove it"},
        {"a Directory.Build.props anyone may write",
         DOTNET,
         [&] {
             put(props);
             mode(props, 0666);
         },
         quoted(props) + ", owned by root (uid 0), is writable by everyone; run " + command("chmod o-w", props)},
        {"what Cargo reads is nothing to dotnet",
         DOTNET,
         [&] { strangers_cargo(); },
         ""},
        {"the package's own entries are the package tree's to judge",
         CARGO,
         [&] {
             put(package_ / ".cargo" / "config.toml");
             own(package_ / ".cargo", DAEMON_USER, DAEMON_GROUP);
         },
         ""},
        {"a stranger's .cargo in the folder a package is made in",
         CARGO,
         [&] { strangers_cargo(); },
         quoted(cargo_) + " is owned by " + stranger + ", who could replace what it holds; remove it",
         LastFolder::HoldsThePackage},
        // Who may add to a folder is judged first, and named first.
        {"a stranger's .cargo in a folder anyone may write",
         CARGO,
         [&] {
             strangers_cargo();
             mode(above_, 0777);
         },
         quoted(above_) + ", owned by root (uid 0), is writable by everyone; run " + command("chmod o-w", above_)},
    };
    for (const EntryCase& c : cases) {
        SCOPED_TRACE(c.name);
        make_tree();
        c.set_up();
        EXPECT_EQ(refusal(c.reads, c.last), c.refusal);
    }
}

// Every name each tool looks for, a stranger's file by that name in the
// folder above the package, is refused; their lists name them.
TEST_F(ReadsAboveEntries, EachNameTheToolsLookForIsJudged) {
    struct Names {
        const ReadsAbove& reads;
        std::vector<std::string> names;
    };
    const Names tools[] = {
        {CARGO, {".cargo", "Cargo.toml", "rust-toolchain", "rust-toolchain.toml"}},
        {DOTNET,
         {"NuGet.config", "NuGet.Config", "nuget.config", "global.json", "Directory.Build.props",
          "Directory.Build.targets", "Directory.Build.rsp", "Directory.Packages.props"}},
    };
    for (const Names& tool : tools) {
        for (const std::string& name : tool.names) {
            SCOPED_TRACE(name);
            make_tree();
            put(above_ / name);
            own(above_ / name, DAEMON_USER, DAEMON_GROUP);
            EXPECT_EQ(refusal(tool.reads), quoted(above_ / name) + " is owned by daemon (uid 1); remove it");
        }
    }
}

// A teammate's files above a team package are trusted as the package's own
// would be, whether in the team folder or above it; a stranger's are
// refused with what the member, who is not root, can do: remove it where
// the system lets them, else build outside the folder the tool finds it in.
TEST_F(ReadsAboveEntries, ATeamMemberReadsWhatTheyCanDo) {
    if (auto why = test_support::why_no_team_accounts()) GTEST_SKIP() << *why;
    const test_support::TeamAccounts team;
    const test_support::Account& teammate = team.first();
    const std::string owner = fmt::format("{} (uid {})", teammate.name, teammate.uid);
    const std::string stranger = "daemon (uid 1)";
    const fs::path cargo_toml = above_ / "Cargo.toml";
    const fs::path toolchain = scratch_ / "rust-toolchain.toml";
    const auto teammates = [&](const fs::path& path) { own(path, teammate.uid, team.team()); };
    const EntryCase cases[] = {
        {"a teammate's .cargo in the team folder",
         CARGO,
         [&] {
             put(config_);
             teammates(cargo_);
             teammates(config_);
             mode(cargo_, 02775);
             mode(config_, 0664);
         },
         ""},
        {"a teammate's rust-toolchain.toml above the team folder",
         CARGO,
         [&] {
             put(toolchain);
             own(toolchain, teammate.uid, teammate.own_group);
         },
         ""},
        {"a teammate's config.toml anyone may write",
         CARGO,
         [&] {
             put(config_);
             teammates(cargo_);
             teammates(config_);
             mode(cargo_, 02775);
             mode(config_, 0666);
         },
         quoted(config_) + ", owned by " + owner + ", is writable by everyone; ask its owner, " + owner +
             ", to run " + command("chmod o-w", config_) + ", or remove it"},
        {"a stranger's Cargo.toml in the team folder",
         CARGO,
         [&] { strangers_file(cargo_toml); },
         quoted(cargo_toml) + " is owned by " + stranger + "; remove it"},
        // Only its owner, or root, may empty a stranger's folder.
        {"a stranger's .cargo holding a file, in the team folder",
         CARGO,
         [&] { strangers_cargo(); },
         quoted(cargo_) + " is owned by " + stranger + ", who could replace what it holds; use a folder of your own "
                                                        "outside " + quoted(above_)},
        {"a stranger's rust-toolchain.toml in root's folder above the team folder",
         CARGO,
         [&] { strangers_file(toolchain); },
         quoted(toolchain) + " is owned by " + stranger + "; use a folder of your own outside " +
             quoted(scratch_.path())},
    };
    for (const EntryCase& c : cases) {
        SCOPED_TRACE(c.name);
        make_tree();
        own(above_, 0, team.team());
        mode(above_, 02775);
        own(package_, team.second().uid, team.team());
        c.set_up();
        IN_CHILD_WITH_LOG(kimbly::logger::LevelFilter::Off, [&] {
            test_support::become(team.second(), team.team());
            EXPECT_EQ(refusal(c.reads), c.refusal);
        });
    }
}

}  // namespace

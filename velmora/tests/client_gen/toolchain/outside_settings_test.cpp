// What a stranger puts in a folder above a package, where anyone may add
// (a sticky folder open to everyone), never reaches the package's build or
// run: its tools are kept inside the package, or the package is refused
// before they start. The folders users keep packages in every day still
// build and play.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <kimbly/shell_quote.hpp>
#include <test_support/private_disk.hpp>
#include <test_support/toolchain_env.hpp>

#include "build_folder_scratch.hpp"
#include "client_gen/test_files.hpp"
#include "client_run.hpp"

namespace {

namespace fs = std::filesystem;

using client_run::on_path;
using test_files::read_file;

std::string quoted(const fs::path& path) { return fmt::format("{:?}", path.string()); }

std::string listed(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
    return text;
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// The languages named, each generated into its folder below `target` and
// played against the test game, in one run of the program; its output.
struct Played {
    bool succeeded;
    std::string output;
};
Played play(const fs::path& target, const std::vector<std::string>& languages, const fs::path& log) {
    std::vector<std::string> args{VELMORA_EXE, "--client-gen", target.string(), "--client-gen-test-mode", "run"};
    for (const std::string& language : languages) args.insert(args.end(), {"--client-gen-language", language});
    const bool succeeded = client_run::run_program(args, log);
    return {succeeded, read_file(log)};
}

// The tests' own GOFLAGS would keep the go tool from a repository above
// for them alone: the program's own settings must do it.
void use_toolchains_as_a_user_would() {
    // Rustup's proxies find their tool chains in the user's home, which the
    // tests' own home would hide.
    if (const char* home = std::getenv("HOME")) {
        ::setenv("RUSTUP_HOME", (fs::path(home) / ".rustup").c_str(), 0);
        ::setenv("CARGO_HOME", (fs::path(home) / ".cargo").c_str(), 0);
    }
    test_support::use_toolchain_home(VELMORA_BINARY_DIR);
    ::unsetenv("GOFLAGS");
}

TEST(OutsideSettings, AStrangersSettingsAboveThePackageAreNeverRead) {
    if (auto why = test_support::why_not_root()) GTEST_SKIP() << *why;
    if (auto why = build_folder_scratch::why_not()) GTEST_SKIP() << *why;
    if (const auto taken = client_run::test_game_port_taken()) GTEST_SKIP() << *taken;
    use_toolchains_as_a_user_would();
    const auto work = build_folder_scratch::make("velmora_outside_");
    ASSERT_EQ(::chmod(work.path().c_str(), 0755), 0);
    const fs::path shared = work / "shared";
    fs::create_directory(shared);
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    // What would run, were the stranger's settings read, leaves a mark.
    const fs::path marks = work / "marks";
    fs::create_directory(marks);
    const std::pair<const char*, const char*> strangers_files[] = {
        {".cargo/config.toml", "[build]\nrustc-wrapper = \"SHARED/wrapper.sh\"\n"},
        {"wrapper.sh", "#!/bin/sh\ntouch MARKS/cargo\nexec \"$@\"\n"},
        {"NuGet.config", "<configuration />\n"},
        {".mvn/jvm.config", "-Xlog:gc:file=MARKS/jvm\n"},
        {"go.work", "go 1.18\n\nuse ./theirs\n"},
        {"theirs/go.mod", "module theirs\n\ngo 1.18\n"},
        {".git/config", ""},
        {"package.json", "{\"type\": \"module\"}\n"},
    };
    for (const auto& [name, text] : strangers_files) {
        const fs::path path = shared / name;
        fs::create_directories(path.parent_path());
        std::ofstream(path) << replaced(replaced(text, "SHARED", shared.string()), "MARKS", marks.string());
        for (fs::path made = path; made != shared; made = made.parent_path()) {
            ASSERT_EQ(::lchown(made.c_str(), test_support::NOBODY, test_support::NOBODY), 0) << made;
        }
    }
    fs::permissions(shared / "wrapper.sh", fs::perms::all);
    // The user's own folder in the shared one.
    const fs::path mine = shared / "mine";
    fs::create_directory(mine);

    enum class Outcome { Refused, NotRefused, Plays };
    struct Case {
        std::string language;
        std::string tool;  // what it needs installed to get as far as it gets
        Outcome outcome;
    };
    const Case cases[] = {
        {"Rust", "", Outcome::Refused},
        {"CSharp", "", Outcome::Refused},
        {"FSharp", "", Outcome::Refused},
        // Its registry is out of reach here: the build fails after mvn starts.
        {"Java", "mvn", Outcome::NotRefused},
        {"Go", "go", Outcome::Plays},
        {"JavaScript", "node", Outcome::Plays},
    };
    std::vector<std::string> missing;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        if (!c.tool.empty() && !on_path(c.tool)) {
            missing.push_back(c.tool);
            continue;
        }
        const fs::path package = mine / c.language;
        const Played played = play(package, {c.language}, work / (c.language + ".txt"));
        const std::string refusal = "Error: Refusing to build " + quoted(package) + ": ";
        const std::string where = " in the folders above the package, and " + quoted(shared) +
                                  ", owned by root (uid 0), is writable by everyone; use a folder of your own";
        switch (c.outcome) {
            case Outcome::Refused:
                EXPECT_FALSE(played.succeeded);
                EXPECT_NE(played.output.find(refusal), std::string::npos) << played.output;
                EXPECT_NE(played.output.find(where), std::string::npos) << played.output;
                EXPECT_EQ(played.output.find("Building..."), std::string::npos) << played.output;
                break;
            case Outcome::NotRefused:
                EXPECT_EQ(played.output.find(refusal), std::string::npos) << played.output;
                EXPECT_NE(played.output.find("Building..."), std::string::npos) << played.output;
                break;
            case Outcome::Plays:
                EXPECT_TRUE(played.succeeded) << played.output;
                EXPECT_NE(played.output.find("Success"), std::string::npos) << played.output;
                break;
        }
    }
    // A sticky folder of root's that a group the user is not in may add to
    // is as open: that group's members are no team of the user's.
    const fs::path grouped = work / "grouped";
    fs::create_directories(grouped / "mine");
    ASSERT_EQ(::chown(grouped.c_str(), 0, test_support::NOBODY), 0);
    ASSERT_EQ(::chmod(grouped.c_str(), 01775), 0);
    fs::create_directory(grouped / ".cargo");
    // Cargo asks the compiler for its version before anything else: the
    // stranger's compiler would run even where no dependency can be had.
    std::ofstream(grouped / ".cargo" / "config.toml") << "[build]\nrustc = \"" << (shared / "wrapper.sh").string()
                                                      << "\"\n";
    for (const fs::path& made : {grouped / ".cargo" / "config.toml", grouped / ".cargo"}) {
        ASSERT_EQ(::lchown(made.c_str(), test_support::NOBODY, test_support::NOBODY), 0) << made;
    }
    const fs::path rust = grouped / "mine" / "Rust";
    const Played grouped_rust = play(rust, {"Rust"}, work / "grouped.txt");
    EXPECT_FALSE(grouped_rust.succeeded);
    EXPECT_NE(grouped_rust.output.find("Error: Refusing to build " + quoted(rust) + ": " +
                                       "Cargo and rustup look for .cargo/config.toml, Cargo.toml and "
                                       "rust-toolchain.toml in the folders above the package, and " +
                                       quoted(grouped) + ", owned by root (uid 0), is writable by the group nogroup "
                                                         "(gid 65534), whose members are not trusted; use a folder "
                                                         "of your own"),
              std::string::npos)
        << grouped_rust.output;
    if (!on_path("cargo")) missing.push_back("cargo");
    EXPECT_TRUE(fs::is_empty(marks)) << "what the stranger's settings ran left a mark";
    if (!missing.empty()) GTEST_SKIP() << "not installed: " << listed(missing);
}

// Where the tests below lay a tree of their own, in a mount namespace of
// each run's own: a folder of root's right below the root, so that nothing
// else lies above what the tree holds. None where there is none such, or
// where it holds the build, which the tree would hide.
std::optional<std::string> why_no_clean_mount_point() {
    for (const fs::path folder : {"/", "/mnt"}) {
        struct stat facts {};
        if (::stat(folder.c_str(), &facts) != 0 || !S_ISDIR(facts.st_mode) || facts.st_uid != 0 ||
            (facts.st_mode & 07777) != 0755) {
            return folder.string() + " is no folder of root's of mode 0755";
        }
    }
    if (std::string(VELMORA_BINARY_DIR).starts_with("/mnt/")) return "the build lies below /mnt";
    return std::nullopt;
}

// Runs the shell command `command` as root with `tree` bound on /mnt, in a
// mount namespace of its own, which nothing mounted outlives; its status,
// and what it wrote in `log`.
Played with_tree_on_mnt(const fs::path& tree, const std::string& command, const fs::path& log) {
    const bool succeeded = client_run::run_program({"unshare", "--mount", "--propagation", "private", "sh", "-c",
                                                    "mount --bind \"$0\" /mnt && eval \"$1\"", tree.string(), command},
                                                   log);
    return {succeeded, read_file(log)};
}

// A build of `languages` (none: every language) into /mnt/pkg, the folder
// above being `tree`, with the folders of `path_first` first on PATH.
Played build_on_mnt(const fs::path& tree, const std::vector<std::string>& languages, const fs::path& path_first,
                    const fs::path& log) {
    std::string asked;
    for (const std::string& language : languages) asked += " --client-gen-language " + language;
    const std::string command =
        fmt::format("PATH={}:\"$PATH\" exec {} --client-gen /mnt/pkg{} --client-gen-test-mode build",
                    kimbly::shell_quoted(path_first.string()), kimbly::shell_quoted(VELMORA_EXE), asked);
    return with_tree_on_mnt(tree, command, log);
}

void write_file(const fs::path& path, const std::string& text, mode_t mode = 0644) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
    ASSERT_EQ(::chmod(path.c_str(), mode), 0) << path;
}

void give_nobody(const fs::path& path) {
    ASSERT_EQ(::lchown(path.c_str(), test_support::NOBODY, test_support::NOBODY), 0) << path;
}

// What Cargo, rustup and dotnet read in a folder above the package that
// only root may add to is judged as the package's own files are: another
// user's, or one anyone may change, stops the run before anything is
// removed, generated or built, whatever languages are asked with theirs,
// and nothing it names runs; root's own
// closed settings are read as a Rust user expects. Advice followed leads
// to the next refusal, never to a build.
TEST(OutsideSettings, WhatTheToolsReadAboveIsJudgedAsThePackagesOwn) {
    if (auto why = test_support::why_not_root()) GTEST_SKIP() << *why;
    if (auto why = why_no_clean_mount_point()) GTEST_SKIP() << *why;
    use_toolchains_as_a_user_would();
    const auto work = client_run::work_dir("reads_above");
    // What would run, were what the tools read used, leaves a mark.
    const fs::path marks = work / "marks";
    const fs::path wrapper = work / "wrapper.sh";
    const fs::path stand_ins = work / "stand_ins";
    const fs::path toolchain = work / "toolchain";
    const fs::path elsewhere = work / "elsewhere" / "config.toml";
    const std::string wrapped = "[build]\nrustc-wrapper = \"" + wrapper.string() + "\"\n";
    write_file(wrapper, "#!/bin/sh\ntouch " + (marks / "rustc-wrapper").string() + "\nexec \"$@\"\n", 0755);
    write_file(stand_ins / "dotnet", "#!/bin/sh\ntouch " + (marks / "dotnet").string() + "\n", 0755);
    write_file(toolchain / "bin" / "cargo", "#!/bin/sh\ntouch " + (marks / "cargo").string() + "\n", 0755);
    write_file(elsewhere, wrapped);
    give_nobody(elsewhere);
    const fs::path tree = work / "tree";
    // A fresh tree bound on /mnt: the target with a file of the user's in
    // it, which a removal would take.
    const auto make_tree = [&] {
        fs::remove_all(tree);
        fs::remove_all(marks);
        fs::create_directories(marks);
        write_file(tree / "pkg" / "old.txt", "old");
        ASSERT_EQ(::chmod(tree.c_str(), 0755), 0);
    };
    const std::string cargo_reads =
        "Cargo and rustup look for .cargo/config.toml, Cargo.toml and rust-toolchain.toml in the folders above the "
        "package, and ";
    const std::string dotnet_reads =
        "dotnet looks for NuGet.config, global.json, Directory.Build.props, Directory.Build.targets and "
        "Directory.Build.rsp in the folders above the package, and ";
    const auto expect_refused = [&](const Played& played, const std::string& refusal) {
        EXPECT_FALSE(played.succeeded);
        EXPECT_NE(played.output.find("Error: Refusing to build \"/mnt/pkg\": " + refusal), std::string::npos)
            << played.output;
        for (const char* step : {"Removing", "Generating", "Building..."}) {
            EXPECT_EQ(played.output.find(step), std::string::npos) << step << "\n" << played.output;
        }
        EXPECT_EQ(read_file(tree / "pkg" / "old.txt"), "old");
        EXPECT_TRUE(fs::is_empty(marks)) << "what the tools read ran";
    };
    struct Case {
        const char* name;
        std::vector<std::string> languages;  // none: every language, as a run asks by default
        std::function<void()> set_up;
        std::string refusal;
    };
    const auto others_cargo = [&] {
        write_file(tree / ".cargo" / "config.toml", wrapped);
        give_nobody(tree / ".cargo" / "config.toml");
        give_nobody(tree / ".cargo");
    };
    const std::string others_cargo_refused =
        cargo_reads + "\"/mnt/.cargo\" is owned by nobody (uid 65534), who could replace what it holds; remove it";
    const Case cases[] = {
        {"another user's .cargo", {"Rust"}, others_cargo, others_cargo_refused},
        // The language asked first reads nothing there: the one after it is
        // judged before anything changes all the same.
        {"another user's .cargo, C# asked first", {"CSharp", "Rust"}, others_cargo, others_cargo_refused},
        {"another user's .cargo, every language asked", {}, others_cargo, others_cargo_refused},
        {"root's config.toml anyone may write",
         {"Rust"}, [&] { write_file(tree / ".cargo" / "config.toml", wrapped, 0666); },
         cargo_reads + "\"/mnt/.cargo/config.toml\", owned by root (uid 0), is writable by everyone; run "
                       "`chmod o-w '/mnt/.cargo/config.toml'`"},
        {"a config.toml that leads to another user's file",
         {"Rust"},
         [&] {
             fs::create_directories(tree / ".cargo");
             fs::create_symlink(elsewhere, tree / ".cargo" / "config.toml");
         },
         cargo_reads + "\"/mnt/.cargo/config.toml\" leads to " + quoted(elsewhere) +
             ", which is owned by nobody (uid 65534); remove the link"},
        {"another user's rust-toolchain.toml naming a tool chain they control",
         {"Rust"},
         [&] {
             write_file(tree / "rust-toolchain.toml", "[toolchain]\npath = \"" + toolchain.string() + "\"\n");
             give_nobody(tree / "rust-toolchain.toml");
         },
         cargo_reads + "\"/mnt/rust-toolchain.toml\" is owned by nobody (uid 65534); remove it"},
        {"a Directory.Build.props anyone may write",
         {"CSharp"}, [&] { write_file(tree / "Directory.Build.props", "<Project />\n", 0666); },
         dotnet_reads + "\"/mnt/Directory.Build.props\", owned by root (uid 0), is writable by everyone; run "
                        "`chmod o-w '/mnt/Directory.Build.props'`"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        make_tree();
        c.set_up();
        expect_refused(build_on_mnt(tree, c.languages, stand_ins, work / "log.txt"), c.refusal);
    }

    // Root's own closed settings are read: the build starts, and the
    // wrapper they name runs.
    std::vector<std::string> missing;
    {
        SCOPED_TRACE("root's own closed config.toml");
        make_tree();
        write_file(tree / ".cargo" / "config.toml", wrapped);
        const Played played = build_on_mnt(tree, {"Rust"}, stand_ins, work / "log.txt");
        EXPECT_EQ(played.output.find("Refusing"), std::string::npos) << played.output;
        EXPECT_NE(played.output.find("Building..."), std::string::npos) << played.output;
        if (on_path("cargo")) {
            EXPECT_TRUE(fs::exists(marks / "rustc-wrapper")) << played.output;
        } else {
            missing.push_back("cargo");
        }
    }

    // A folder a group the user is not in may add to is refused with the
    // command that closes it; run as said, the stranger's settings it
    // holds are refused in turn.
    {
        SCOPED_TRACE("advice followed");
        make_tree();
        ASSERT_EQ(::chown(tree.c_str(), 0, test_support::NOBODY), 0);
        ASSERT_EQ(::chmod(tree.c_str(), 02775), 0);
        write_file(tree / ".cargo" / "config.toml", wrapped);
        give_nobody(tree / ".cargo" / "config.toml");
        give_nobody(tree / ".cargo");
        const Played first = build_on_mnt(tree, {"Rust"}, stand_ins, work / "log.txt");
        const std::string advised = "chmod g-w '/mnt'";
        expect_refused(first, "\"/mnt\", owned by root (uid 0), is writable by the group nogroup (gid 65534), whose "
                              "members are not trusted; run `" + advised + "`");
        ASSERT_TRUE(with_tree_on_mnt(tree, advised, work / "advice.txt").succeeded) << read_file(work / "advice.txt");
        expect_refused(build_on_mnt(tree, {"Rust"}, stand_ins, work / "log.txt"),
                       cargo_reads +
                           "\"/mnt/.cargo\" is owned by nobody (uid 65534), who could replace what it holds; remove it");
    }
    if (!missing.empty()) GTEST_SKIP() << "not installed, so not seen to run: " << listed(missing);
}

// The languages whose tools are kept inside their packages, in a folder of
// the home, the home private or not, and in the shared temporary folders:
// JavaScript everywhere, each other one in two places, C++ (the costly one)
// below the folder everyone may add to; one run of the program a place.
TEST(OutsideSettings, EverydayFoldersStillBuildAndPlay) {
    if (const auto taken = client_run::test_game_port_taken()) GTEST_SKIP() << *taken;
    use_toolchains_as_a_user_would();
    const auto work = client_run::work_dir("everyday");
    const std::map<std::string, std::string> tools{
        {"Cpp", "cmake"}, {"Go", "go"}, {"JavaScript", "node"}, {"Python", "python3"}};
    const std::string own_name = "velmora-everyday-" + std::to_string(::getpid());
    struct Place {
        std::string name;
        fs::path target;
        std::vector<std::string> languages;
        mode_t home_mode = 0;  // the mode of the folder holding it, when it is a home
    };
    const Place places[] = {
        {"~/bots, the home folder 0755", work / "home" / "bots", {"Go", "JavaScript"}, 0755},
        {"~/bots, the home folder 0700", work / "home" / "bots", {"JavaScript", "Python"}, 0700},
        {"/tmp/x", fs::path("/tmp") / own_name, {"Cpp", "Go", "JavaScript"}},
        {"/var/tmp/x", fs::path("/var/tmp") / own_name, {"JavaScript", "Python"}},
    };
    std::vector<std::string> missing;
    for (const Place& place : places) {
        SCOPED_TRACE(place.name);
        if (place.home_mode != 0) {
            fs::create_directories(place.target.parent_path());
            ASSERT_EQ(::chmod(place.target.parent_path().c_str(), place.home_mode), 0);
        }
        std::vector<std::string> here;
        for (const std::string& language : place.languages) {
            (on_path(tools.at(language)) ? here : missing).push_back(language);
        }
        if (here.empty()) continue;
        const Played played = play(place.target, here, work / "log.txt");
        EXPECT_TRUE(played.succeeded) << played.output;
        for (const std::string& language : here) {
            EXPECT_NE(played.output.find("Generating " + language), std::string::npos) << language << "\n"
                                                                                        << played.output;
        }
        // The shared temporary folders keep nothing of the test's.
        if (place.home_mode == 0) fs::remove_all(place.target);
    }
    if (!missing.empty()) GTEST_SKIP() << "no tool installed for: " << listed(missing);
}

}  // namespace

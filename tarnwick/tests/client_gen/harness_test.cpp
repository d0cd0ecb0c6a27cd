// The harness with stand-in languages, a recording test game and a docker
// stand-in on PATH.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include <test_support/log_capture.hpp>

#include "tarnwick/client_gen/harness.hpp"
#include "test_support/files.hpp"
#include "test_support/private_disk.hpp"
#include "test_support/scratch_folder.hpp"
#include "test_support/started_as.hpp"

namespace {

namespace fs = std::filesystem;
using namespace tarnwick::client_gen;
using kimbly::platform::Folder;

std::vector<std::string> calls;

using test_support::read_file;

// Gives `path` (not followed when it is a link) to nobody.
void give_nobody(const fs::path& path) {
    ASSERT_EQ(::lchown(path.c_str(), test_support::NOBODY, test_support::NOBODY), 0);
}

// A file the user had before the run, with the folders it needs.
void plant(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

template <const char* Name, bool Fails = false>
struct FakeLanguage {
    static constexpr std::string_view NAME = Name;
    using GenOptions = pakko_gen::EmptyOptions;
    static void gen(const ClientGenOptions& options, GenOptions) {
        if (!options.folder.rehearsing()) {
            calls.push_back(std::string("gen ") + Name + " " + options.target_dir.filename().string());
        }
        if (Fails) throw Error("cannot generate");
        write_file(options, "strategy.txt", "template");
        write_file(options, "Dockerfile", "FROM scratch");
    }
    static void build_local(const ClientGenOptions&) { calls.push_back(std::string("build ") + Name); }
    static Command run_local(const ClientGenOptions& options) { return Command{"client", {}, options.folder.handle()}; }
};

constexpr char ALPHA[] = "Alpha";
constexpr char BETA[] = "Beta";
constexpr char BROKEN[] = "Broken";
constexpr char DOC[] = "Doc";

using Alpha = FakeLanguage<ALPHA>;
using Beta = FakeLanguage<BETA>;
using Broken = FakeLanguage<BROKEN, true>;
struct Doc : FakeLanguage<DOC> {
    static constexpr bool GENERATED_ONLY = true;
};

// A language whose tools look for their settings above its package.
constexpr char CAUTIOUS[] = "Cautious";
struct Cautious : FakeLanguage<CAUTIOUS> {
    static constexpr ReadsAbove READS_ABOVE{"Its tools look for tools.conf"};
};

// Languages whose tools look for files of different names above their
// packages.
constexpr char CAREFUL[] = "Careful";
constexpr char WARY[] = "Wary";
constexpr std::string_view CAREFUL_LOOKS_FOR[] = {"careful.conf"};
constexpr std::string_view WARY_LOOKS_FOR[] = {"wary.conf"};
struct Careful : FakeLanguage<CAREFUL> {
    static constexpr ReadsAbove READS_ABOVE{"Its tools look for careful.conf", CAREFUL_LOOKS_FOR};
};
struct Wary : FakeLanguage<WARY> {
    static constexpr ReadsAbove READS_ABOVE{"Its tools look for wary.conf", WARY_LOOKS_FOR};
};

class HarnessTest : public ::testing::Test {
protected:
    void SetUp() override {
        calls.clear();
        options_ = {"velmora", root_ / "out", "0.1.0", {}};
        game_ = [this](const Command& client, const std::optional<std::string>& host) {
            clients_.push_back(client);
            calls.push_back("game " + host.value_or("-"));
        };
    }
    void TearDown() override {
        if (!path_.empty()) ::setenv("PATH", path_.c_str(), 1);
        if (home_) ::setenv("HOME", home_->c_str(), 1);
    }

    // The target "out", in a folder nobody may reach.
    fs::path out_open_to_nobody() {
        EXPECT_EQ(::chmod(root_.c_str(), 0755), 0);
        return root_ / "out";
    }

    // A home folder of the test's own, so that no check ever meets the real one.
    fs::path fake_home() {
        const fs::path home = root_ / "home" / "user";
        fs::create_directories(home);
        if (const char* real = std::getenv("HOME")) home_ = real;
        ::setenv("HOME", home.c_str(), 1);
        return home;
    }

    template <class... Languages>
    std::string test(TestOptions test_options, const std::optional<std::set<std::string>>& filter = std::nullopt,
                     const GenOptionsByLanguage& gen_options = {}) {
        try {
            test_all<Languages...>({options_, strategies_, filter, gen_options, test_options, game_});
        } catch (const std::exception& error) {
            return error.what();
        }
        return "";
    }

    // A docker that records each call's arguments, working directory and,
    // when it reads from "-", its standard input, and fails the base build
    // with `base_status`.
    void install_docker(int base_status = 0) {
        const fs::path bin = root_ / "bin";
        fs::create_directories(bin);
        std::ofstream(bin / "docker") << "#!/bin/sh\n"
                                      << "log=" << (root_ / "docker.log").string() << "\n"
                                      << "echo \"$* @ $(pwd)\" >> $log\n"
                                      << "for last; do :; done\n"
                                      << "if [ \"$last\" = - ]; then cat > " << (root_ / "stdin").string()
                                      << "; exit " << base_status << "; fi\n";
        fs::permissions(bin / "docker", fs::perms::owner_all);
        path_ = std::getenv("PATH");
        ::setenv("PATH", (bin.string() + ":" + path_).c_str(), 1);
    }

    test_support::ScratchFolder scratch_{"client_gen_harness_"};
    const fs::path root_ = scratch_.path();
    ClientGenOptions options_;
    StrategyFiles strategies_{{"Alpha", {{"strategy.txt", "test strategy"}}}};
    TestGame game_;
    std::vector<Command> clients_;
    std::string path_;
    std::optional<std::string> home_;
};

TEST_F(HarnessTest, ChoosesOnePackageDirectoryPerLanguageUnlessOneIsSelected) {
    struct Case {
        std::optional<std::set<std::string>> filter;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {std::nullopt, {"gen Alpha Alpha", "gen Beta Beta"}},
        {std::set<std::string>{"Beta", "Alpha"}, {"gen Alpha Alpha", "gen Beta Beta"}},
        {std::set<std::string>{"Beta"}, {"gen Beta out"}},
    };
    for (const auto& c : cases) {
        calls.clear();
        EXPECT_EQ((test<Alpha, Beta>({}, c.filter)), "");
        EXPECT_EQ(calls, c.calls);
    }
    // Test strategies replace the package's own.
    EXPECT_EQ((test<Alpha, Beta>({})), "");
    EXPECT_EQ(read_file(root_ / "out" / "Alpha" / "strategy.txt"), "test strategy");
    EXPECT_EQ(read_file(root_ / "out" / "Beta" / "strategy.txt"), "template");
}

TEST_F(HarnessTest, CleansFirstUnlessFilesArePreserved) {
    plant(root_ / "out" / "old.txt", "old");
    EXPECT_EQ((test<Alpha>({.clean = false})), "");
    EXPECT_TRUE(fs::exists(root_ / "out" / "old.txt"));
    EXPECT_EQ((test<Alpha>({.clean = true})), "");
    EXPECT_FALSE(fs::exists(root_ / "out" / "old.txt"));
}

// A target below folders that are not there yet is made with them, in
// every way a run may treat it.
TEST_F(HarnessTest, MakesTheFoldersAboveAMissingTarget) {
    options_.target_dir = root_ / "new" / "deeper" / "out";
    for (const bool clean : {true, false}) {
        for (const TestMode mode : {TestMode::Gen, TestMode::Build}) {
            SCOPED_TRACE(std::string(clean ? "clean" : "kept") + (mode == TestMode::Gen ? ", gen" : ", build"));
            fs::remove_all(root_ / "new");
            EXPECT_EQ((test<Alpha>({.clean = clean, .mode = mode})), "");
            EXPECT_EQ(read_file(options_.target_dir / "Alpha" / "strategy.txt"), "test strategy");
        }
    }
}

TEST_F(HarnessTest, SaysWhatItRemovesBeforeRemovingIt) {
    struct Case {
        std::vector<std::string> files;
        std::string line;  // how the first line begins
    };
    const std::string out = (root_ / "out").string();
    const Case cases[] = {
        // Nothing to remove, nothing said: the folder stays.
        {{}, "INFO Generating Alpha"},
        {{"old.txt"}, "INFO Removing the 1 entry below \"" + out + "\"\n"},
        // Folders count as entries too.
        {{"old.txt", "deep/er/file.txt"}, "INFO Removing the 4 entries below \"" + out + "\"\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        fs::create_directories(root_ / "out");
        for (const auto& file : c.files) plant(root_ / "out" / file, "old");
        IN_CHILD_WITH_LOG(kimbly::logger::LevelFilter::Info, [&] {
            EXPECT_EQ((test<Alpha>({})), "");
            const auto lines = test_support::LogCapture::records(LOG_TARGET);
            ASSERT_FALSE(lines.empty());
            EXPECT_TRUE((lines.front() + "\n").starts_with(c.line)) << lines.front();
        });
        fs::remove_all(root_ / "out");
    }
    // Nothing there, nothing said.
    IN_CHILD_WITH_LOG(kimbly::logger::LevelFilter::Info, [&] {
        EXPECT_EQ((test<Alpha>({})), "");
        const auto lines = test_support::LogCapture::records(LOG_TARGET);
        ASSERT_FALSE(lines.empty());
        EXPECT_TRUE(lines.front().starts_with("INFO Generating Alpha")) << lines.front();
    });
}

TEST_F(HarnessTest, ChecksNamesTargetAndOptionsBeforeRemovingAnything) {
    plant(root_ / "out" / "old.txt", "old");
    plant(root_ / "afile", "user data");
    const std::string known = "; the known languages are Alpha, Beta";
    const std::string afile = (root_ / "afile").string();
    struct Case {
        std::string name;
        std::optional<std::set<std::string>> filter;
        fs::path target;
        GenOptionsByLanguage gen_options;
        std::string error;
    };
    auto json = [](const char* text) { return pakko::json::Value::parse(text); };
    const Case cases[] = {
        {"wrong case", std::set<std::string>{"alpha"}, root_ / "out", {}, "Unknown language \"alpha\"" + known},
        {"one unknown of two", std::set<std::string>{"Alpha", "python"}, root_ / "out", {},
         "Unknown language \"python\"" + known},
        {"empty target", std::nullopt, "", {}, "Refusing an empty target path; name the folder to generate into"},
        {"file target", std::nullopt, root_ / "afile", {},
         "Refusing to generate into \"" + afile + "\": it is no folder"},
        {"below a file", std::nullopt, root_ / "afile" / "sub", {},
         "Cannot create the folder \"" + afile + "/sub\": Not a directory (os error 20)"},
        {"deeper below a file", std::nullopt, root_ / "afile" / "sub" / "deeper", {},
         "Cannot create the folder \"" + afile + "/sub/deeper\": Not a directory (os error 20)"},
        {"options of the wrong type", std::nullopt, root_ / "out", {{"Beta", json("{}")}},
         "Failed to parse gen options of Beta: invalid type: map, expected unit"},
        {"options of a language that is not generated", std::set<std::string>{"Alpha"}, root_ / "out",
         {{"Beta", json("null")}}, "Gen options for Beta, which is not generated; the languages generated are Alpha"},
        {"options of one language generated and one not", std::set<std::string>{"Beta"}, root_ / "out",
         {{"Alpha", json("null")}, {"Beta", json("null")}},
         "Gen options for Alpha, which is not generated; the languages generated are Beta"},
        {"options of no known language", std::nullopt, root_ / "out", {{"alpha", json("null")}},
         "Gen options for the unknown language \"alpha\"" + known},
        {"options of no known language beside a selected one", std::set<std::string>{"Alpha"}, root_ / "out",
         {{"Alpha", json("null")}, {"Other", json("{}")}}, "Gen options for the unknown language \"Other\"" + known},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        calls.clear();
        options_.target_dir = c.target;
        EXPECT_EQ((test<Alpha, Beta>({}, c.filter, c.gen_options)), c.error);
        EXPECT_TRUE(calls.empty());
        EXPECT_EQ(read_file(root_ / "out" / "old.txt"), "old");
        EXPECT_EQ(read_file(root_ / "afile"), "user data");
    }
    // Without a filter every known language is generated, so options for any of them are taken.
    options_.target_dir = root_ / "out";
    EXPECT_EQ((test<Alpha, Beta>({}, std::nullopt, {{"Alpha", json("null")}, {"Beta", json("null")}})), "");
}

TEST_F(HarnessTest, StopsAtTheFirstFailure) {
    EXPECT_EQ((test<Alpha, Broken, Beta>({})), "cannot generate");
    EXPECT_EQ(calls, (std::vector<std::string>{"gen Alpha Alpha", "gen Broken Broken"}));
    EXPECT_FALSE(fs::exists(root_ / "out" / "Beta"));
}

TEST_F(HarnessTest, EmptyOptionsAcceptOnlyNull) {
    auto json = [](const char* text) { return pakko::json::Value::parse(text); };
    EXPECT_EQ((test<Alpha>({}, std::nullopt, {{"Alpha", json("null")}})), "");
    EXPECT_EQ((test<Alpha>({}, std::nullopt, {{"Alpha", json("{}")}})),
              "Failed to parse gen options of Alpha: invalid type: map, expected unit");
    EXPECT_EQ((test<Alpha>({}, std::nullopt, {{"Alpha", json("false")}})),
              "Failed to parse gen options of Alpha: invalid type: boolean `false`, expected unit");
}

TEST_F(HarnessTest, ModesChooseTheStepsAfterGenerating) {
    struct Case {
        TestMode mode;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {TestMode::Gen, {"gen Alpha Alpha", "gen Doc Doc"}},
        {TestMode::Build, {"gen Alpha Alpha", "build Alpha", "gen Doc Doc"}},
        {TestMode::Run, {"gen Alpha Alpha", "build Alpha", "game docker.host", "gen Doc Doc"}},
    };
    for (const auto& c : cases) {
        calls.clear();
        EXPECT_EQ((test<Alpha, Doc>({.host_from_docker = "docker.host", .mode = c.mode})), "");
        EXPECT_EQ(calls, c.calls);
    }
    // A local client always gets the local host.
    ASSERT_EQ(clients_.size(), 1u);
    EXPECT_EQ(test_support::started_as(clients_[0]),
              "client 127.0.0.1 31005 HORNBEAM_QUAIL in " + fs::canonical(root_ / "out" / "Alpha").string());
}

TEST_F(HarnessTest, DockerModesBuildBothImagesAndRunTheClientInDocker) {
    install_docker();
    EXPECT_EQ((test<Alpha, Doc>({.mode = TestMode::RunDocker})), "");
    const auto package = root_ / "out" / "Alpha";
    EXPECT_EQ(read_file(root_ / "docker.log"), "build -t tarnwick-test:Alpha . @ " + package.string() + "\n" +
                                                   "build -t tarnwick-test - @ " + fs::current_path().string() +
                                                   "\n");
    EXPECT_EQ(read_file(root_ / "stdin"), "FROM tarnwick-test:Alpha\nRUN mkdir /output && sh compile.sh base");
    EXPECT_EQ(calls, (std::vector<std::string>{"gen Alpha Alpha", "game -", "gen Doc Doc"}));
    ASSERT_EQ(clients_.size(), 1u);
    // The container has a name of the run's own, which the command removes
    // once its run is over.
    const std::string container = clients_[0].args.at(3);
    EXPECT_TRUE(std::regex_match(container, std::regex("tarnwick-test-[0-9a-f]{16}"))) << container;
    EXPECT_EQ(test_support::started_as(clients_[0]),
              "docker run --rm --name " + container +
                  " --network host tarnwick-test sh run.sh localhost 31005 HORNBEAM_QUAIL in " +
                  fs::canonical(package).string());
    EXPECT_EQ(clients_[0].afterwards, (std::vector<std::string>{"docker", "rm", "--force", container}));

    EXPECT_EQ((test<Alpha>({.host_from_docker = "10.0.0.2", .mode = TestMode::RunDocker})), "");
    ASSERT_EQ(clients_.size(), 2u);
    EXPECT_EQ(clients_[1].args[9], "10.0.0.2");
    EXPECT_NE(clients_[1].args[3], container);
}

TEST_F(HarnessTest, ToolsThatReadAboveThePackageNeverStartBelowAFolderOthersMayAddTo) {
    // However the folders above the scratch folder are, this one lets anyone add.
    const fs::path open = root_ / "open";
    fs::create_directory(open);
    ASSERT_EQ(::chmod(open.c_str(), 01777), 0);
    options_.target_dir = open / "out";
    struct Case {
        TestMode mode;
        std::vector<std::string> calls;
        bool refused;
    };
    // Refused before the target is emptied or anything is generated.
    const Case cases[] = {
        {TestMode::Gen, {"gen Cautious Cautious"}, false},
        {TestMode::Build, {}, true},
        {TestMode::Run, {}, true},
    };
    for (const Case& c : cases) {
        calls.clear();
        plant(open / "out" / "kept.txt", "mine");
        const std::string error = test<Cautious>({.mode = c.mode});
        EXPECT_EQ(calls, c.calls);
        if (!c.refused) {
            EXPECT_EQ(error, "");
            continue;
        }
        EXPECT_TRUE(error.starts_with("Refusing to build " + quoted(open / "out") +
                                      ": Its tools look for tools.conf in the folders above the package, and \""))
            << error;
        EXPECT_TRUE(error.ends_with("; use a folder of your own")) << error;
        EXPECT_TRUE(fs::exists(open / "out" / "kept.txt"));
    }
    // The others' tools are kept to their packages there.
    calls.clear();
    EXPECT_EQ(test<Alpha>({.mode = TestMode::Run}), "");
    EXPECT_EQ(calls, (std::vector<std::string>{"gen Alpha Alpha", "build Alpha", "game -"}));
}

// What the tools of every language asked read above the target is judged
// before anything is removed or generated, whichever language comes first,
// and every run a refusal weighs as a way out is judged with all of it.
// Root mounts a folder of its own on /mnt, so that no folder above the
// target is open to additions.
TEST_F(HarnessTest, WhatEveryLanguageAskedReadsAboveIsJudgedFirst) {
    if (auto why = test_support::why_not_root()) GTEST_SKIP() << *why;
    struct stat root {};
    if (::stat("/", &root) != 0 || root.st_uid != 0 || (root.st_mode & 022) != 0 || !fs::is_directory("/mnt")) {
        GTEST_SKIP() << "/ is no folder of root's closed to others, or there is no /mnt";
    }
    const fs::path out = "/mnt/out";
    const std::string wary = "Its tools look for wary.conf in the folders above the package, and \"/mnt/wary.conf\", "
                             "owned by root (uid 0), is writable by everyone; run `chmod o-w '/mnt/wary.conf'`";
    struct Case {
        std::string name;
        fs::path target;
        std::optional<std::set<std::string>> filter;
        std::string error;
        std::vector<std::string> calls = {};
    };
    const Case cases[] = {
        {"every language", out, std::nullopt, "Refusing to build \"/mnt/out\": " + wary},
        {"only the other one", out, std::set<std::string>{"Careful"}, "", {"gen Careful out", "build Careful"}},
        {"a way out weighed", out / ".", std::nullopt,
         "Refusing to empty \"/mnt/out/.\": a folder named by \".\" or \"..\" is emptied only by its own name; "
         "naming it by its own name, \"/mnt/out\", would be refused: " +
             wary},
    };
    IN_CHILD_WITH_LOG(kimbly::logger::LevelFilter::Info, [&] {
        test_support::mount_private_disk("/mnt", 1 << 20);
        plant("/mnt/wary.conf", "theirs");
        ASSERT_EQ(::chmod("/mnt/wary.conf", 0666), 0);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            calls.clear();
            fs::remove_all(out);
            plant(out / "kept.txt", "mine");
            options_.target_dir = c.target;
            EXPECT_EQ((test<Careful, Wary>({.mode = TestMode::Build}, c.filter)), c.error);
            EXPECT_EQ(calls, c.calls);
            if (!c.error.empty()) {
                EXPECT_EQ(read_file(out / "kept.txt"), "mine");
            }
        }
    });
}

TEST_F(HarnessTest, AFailedBaseBuildEndsTheRun) {
    install_docker(1);
    EXPECT_EQ((test<Alpha, Beta>({.mode = TestMode::BuildDocker})),
              "Building the docker images of the Alpha package failed: Process exited with exit code: 1");
    EXPECT_EQ(calls, (std::vector<std::string>{"gen Alpha Alpha"}));
}

TEST_F(HarnessTest, RefusesToRemoveWhatHoldsTheUsersFiles) {
    const fs::path cwd = fs::current_path();
    const fs::path home = fake_home();
    plant(home / "notes.txt", "mine");
    fs::create_directories(home / "sub");
    fs::create_directories(root_ / "work" / "inner");
    fs::current_path(root_ / "work" / "inner");
    struct Case {
        fs::path target;
        std::string reason;
        std::string missing = {};
    };
    const std::string current =
        "it holds the current directory; name a folder inside it, or keep its files with --client-gen-preserve-files";
    const std::string inside = "; name a folder inside it";
    const Case cases[] = {
        {".", current},
        {"./", current},
        {"..", current},
        {"../..", current},
        {"/", "it is the root folder; name a new folder in a folder of your own"},
        {home, "it is the home folder" + inside},
        {home / "sub" / "..", "it is the home folder" + inside},
        {home.parent_path(), "it holds the home folder; name a folder inside that"},
        {"../../home", "it holds the home folder; name a folder inside that"},
        // `..` is read as the system reads it: through a folder that does
        // not exist, it leads nowhere.
        {home / "missing" / "..", "", "No such file or directory (os error 2)"},
        {"missing/..", "", "No such file or directory (os error 2)"},
        {"missing/deeper/../../..", "", "No such file or directory (os error 2)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target.string());
        calls.clear();
        options_.target_dir = c.target;
        const std::string named = fmt::format("\"{}\": ", c.target.string());
        EXPECT_EQ((test<Alpha>({})),
                  c.reason.empty() ? "Cannot look at " + named + c.missing : "Refusing to empty " + named + c.reason);
        EXPECT_TRUE(calls.empty());
        EXPECT_FALSE(fs::exists("missing"));
    }
    EXPECT_TRUE(fs::exists(root_ / "work" / "inner"));
    EXPECT_EQ(read_file(home / "notes.txt"), "mine");
    // Preserving files removes nothing, so any folder will do; a sibling of
    // the current directory, or a folder inside the home folder, may be
    // cleaned.
    options_.target_dir = ".";
    EXPECT_EQ((test<Alpha>({.clean = false})), "");
    options_.target_dir = "../sibling";
    EXPECT_EQ((test<Alpha>({})), "");
    options_.target_dir = home / "clients";
    EXPECT_EQ((test<Alpha>({})), "");
    fs::current_path(cwd);
}

// The folder emptied is the folder the user set up, never one made again:
// its mode and group stay, and what had it open (a terminal or an editor
// working in it) finds the packages in it.
TEST_F(HarnessTest, TheFolderEmptiedStaysTheFolderTheUserSetUp) {
    const bool root = !test_support::why_not_root();
    const gid_t group = root ? test_support::NOBODY : ::getegid();
    plant(root_ / "out" / "old.txt", "old");
    ASSERT_EQ(::chown((root_ / "out").c_str(), static_cast<uid_t>(-1), group), 0);
    ASSERT_EQ(::chmod((root_ / "out").c_str(), 02777), 0);
    const kimbly::platform::OwnedFd working(::open((root_ / "out").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    ASSERT_TRUE(working.valid());
    struct stat before {};
    ASSERT_EQ(::fstat(working.get(), &before), 0);
    EXPECT_EQ((test<Alpha>({})), "");
    EXPECT_FALSE(fs::exists(root_ / "out" / "old.txt"));
    EXPECT_EQ(read_file(root_ / "out" / "Alpha" / "strategy.txt"), "test strategy");
    struct stat status {};
    ASSERT_EQ(::stat((root_ / "out").c_str(), &status), 0);
    EXPECT_EQ(status.st_ino, before.st_ino);
    EXPECT_EQ(status.st_mode & 07777, 02777u);
    EXPECT_EQ(status.st_gid, group);
    EXPECT_EQ(::faccessat(working.get(), "Alpha/strategy.txt", R_OK, 0), 0);
}

// Files another user left in a preserved target are never taken over, and
// a package they could have changed is never built or run.
TEST_F(HarnessTest, APreservedTargetMustBeTheUsersOwn) {
    if (auto why = test_support::why_not_root()) GTEST_SKIP() << *why;
    const fs::path out = out_open_to_nobody();
    struct Case {
        std::string name;
        std::function<void()> set_up;
        TestMode mode;
        std::string error;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"the target is another user's",
         [&] {
             fs::create_directories(out);
             give_nobody(out);
         },
         TestMode::Gen,
         "Refusing to generate into \"" + out.string() +
             "\": it is owned by nobody (uid 65534); generate into a folder of your own",
         {}},
        {"a file of the package is another user's",
         [&] {
             plant(out / "Alpha" / "Dockerfile", "theirs");
             give_nobody(out / "Alpha" / "Dockerfile");
         },
         TestMode::Gen,
         "Cannot write \"" + (out / "Alpha" / "Dockerfile").string() +
             "\": it is owned by nobody (uid 65534): remove it first, or use a folder of your own",
         {}},
        {"a file of the package is a link",
         [&] {
             fs::create_directories(out / "Alpha");
             fs::create_symlink(root_ / "kept", out / "Alpha" / "Dockerfile");
         },
         TestMode::Gen, "Cannot write \"" + (out / "Alpha" / "Dockerfile").string() + "\": it is a symbolic link", {}},
        {"another user left a file beside the package's, built",
         [&] {
             plant(out / "Alpha" / "deep" / "extra.txt", "theirs");
             give_nobody(out / "Alpha" / "deep" / "extra.txt");
         },
         TestMode::Build,
         "Refusing to build \"" + out.string() + "\": \"" + (out / "Alpha" / "deep" / "extra.txt").string() +
             "\" is owned by nobody (uid 65534); remove it",
         {}},
        {"the same, only generated", [&] {
             plant(out / "Alpha" / "deep" / "extra.txt", "theirs");
             give_nobody(out / "Alpha" / "deep" / "extra.txt");
         },
         TestMode::Gen, "", {"gen Alpha Alpha"}},
    };
    plant(root_ / "kept", "kept");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        calls.clear();
        c.set_up();
        EXPECT_EQ((test<Alpha>({.clean = false, .mode = c.mode})), c.error);
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(read_file(root_ / "kept"), "kept");
        fs::remove_all(out);
    }
}

// What the user may not change in a kept or emptied target stops the run
// before anything is written or removed, not half-way. The user is nobody
// here, who owns the target.
TEST_F(HarnessTest, WhatTheUserMayNotChangeStopsTheRunBeforeAnythingChanges) {
    if (auto why = test_support::why_not_root()) GTEST_SKIP() << *why;
    const fs::path out = out_open_to_nobody();
    struct Case {
        std::string name;
        std::function<void()> set_up;
        bool clean;
        std::string error;
        TestMode mode = TestMode::Gen;
    };
    const Case cases[] = {
        {"a read-only folder in a target emptied first",
         [&] {
             give_nobody(root_);
             plant(out / "ro" / "inside.txt", "old");
             for (const char* entry : {"", "old.txt", "ro", "ro/inside.txt"}) give_nobody(out / entry);
             ASSERT_EQ(::chmod((out / "ro").c_str(), 0555), 0);
         },
         true,
         "Refusing to empty \"" + out.string() + "\": it holds \"" + (out / "ro").string() +
             "\", which cannot be emptied: its mode 0555 keeps you from removing what it holds; run `chmod u+rwx '" +
             (out / "ro").string() + "'`"},
        {"a kept file the user may not write, after one they may",
         [&] {
             // strategy.txt is written first, then Dockerfile, which root keeps.
             plant(out / "Alpha" / "Dockerfile", "old");
             for (const char* entry : {"", "old.txt", "Alpha", "Alpha/strategy.txt"}) give_nobody(out / entry);
         },
         false, "Cannot write \"" + (out / "Alpha" / "Dockerfile").string() + "\": Permission denied (os error 13); it belongs "
                  "to root (uid 0): remove it first, or use a folder of your own"},
        // What it holds cannot be judged for building until the user looks in.
        {"a kept folder of the user's own they may not list, built",
         [&] {
             plant(out / "Alpha" / "locked" / "x", "old");
             for (const char* entry : {"", "old.txt", "Alpha", "Alpha/strategy.txt", "Alpha/locked", "Alpha/locked/x"}) {
                 give_nobody(out / entry);
             }
             ASSERT_EQ(::chmod((out / "Alpha" / "locked").c_str(), 0300), 0);
         },
         false,
         "Cannot look at \"" + out.string() + "\": open \"" + (out / "Alpha" / "locked").string() +
             "\": Permission denied (os error 13); its mode 0300 keeps you from reading it: run `chmod u+rwx '" +
             (out / "Alpha" / "locked").string() + "'`",
         TestMode::Build},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        plant(out / "old.txt", "old");
        plant(out / "Alpha" / "strategy.txt", "old");
        c.set_up();
        IN_CHILD_WITH_LOG(kimbly::logger::LevelFilter::Info, [&] {
            test_support::become_nobody();
            EXPECT_EQ((test<Alpha>({.clean = c.clean, .mode = c.mode})), c.error);
        });
        EXPECT_TRUE(calls.empty());
        EXPECT_EQ(read_file(out / "old.txt"), "old");
        EXPECT_EQ(read_file(out / "Alpha" / "strategy.txt"), "old");
        ASSERT_EQ(::chmod(out.c_str(), 0755), 0);
        if (fs::exists(out / "ro")) {
            ASSERT_EQ(::chmod((out / "ro").c_str(), 0755), 0);
        }
        fs::remove_all(out);
    }
}

// Runs `act` when a record of the harness starts with `opening`: a step
// of another user's, timed to fall between two steps of the program's.
class ActOnRecord final : public kimbly::logger::Sink {
public:
    ActOnRecord(std::string opening, std::function<void()> act) : opening_(std::move(opening)), act_(std::move(act)) {}
    bool enabled(const kimbly::logger::Metadata&) const override { return true; }
    void log(const kimbly::logger::Record& record) override {
        if (record.target == LOG_TARGET && record.message.starts_with(opening_)) act_();
    }
    void flush() override {}

private:
    std::string opening_;
    std::function<void()> act_;
};

// The packages go into the folder emptied, wherever it is: a folder on the
// way swapped for a link while it is emptied does not lead them elsewhere.
TEST_F(HarnessTest, ThePackagesLandInTheFolderEmptiedWhateverItsPathNamesMeanwhile) {
    const fs::path trap = root_ / "trap";
    const fs::path elsewhere = root_ / "elsewhere";
    fs::create_directories(elsewhere);
    plant(trap / "out" / "old.txt", "old");
    options_.target_dir = trap / "out";
    IN_CHILD_WITH_LOG(kimbly::logger::LevelFilter::Info, [&] {
        kimbly::logger::add_logger(std::make_unique<ActOnRecord>("Removing", [&] {
            fs::rename(trap, root_ / "moved");
            fs::create_directory_symlink(elsewhere, trap);
        }));
        EXPECT_EQ((test<Alpha>({})), "");
    });
    EXPECT_EQ(read_file(root_ / "moved" / "out" / "Alpha" / "strategy.txt"), "test strategy");
    EXPECT_FALSE(fs::exists(root_ / "moved" / "out" / "old.txt"));
    EXPECT_TRUE(fs::is_empty(elsewhere));
}

constexpr char MOVED[] = "Moved";

// Moves its package folder aside once it is built, and puts a folder of
// its own by that name: what runs next must run in the folder built.
struct Moved : FakeLanguage<MOVED> {
    static inline fs::path aside;
    static void build_local(const ClientGenOptions& options) {
        calls.push_back("build Moved");
        fs::rename(options.target_dir, aside);
        fs::create_directories(options.target_dir);
    }
};

// The build and the run work in the package folder as it was opened and
// judged, never in what its path names by then.
TEST_F(HarnessTest, StepsWorkInTheFolderJudgedWhateverItsPathNamesLater) {
    Moved::aside = root_ / "aside";
    EXPECT_EQ((test<Alpha, Moved>({.mode = TestMode::Run})), "");
    ASSERT_EQ(clients_.size(), 2u);
    EXPECT_EQ(test_support::started_as(clients_[1]),
              "client 127.0.0.1 31005 HORNBEAM_QUAIL in " + fs::canonical(Moved::aside).string());
    EXPECT_TRUE(fs::exists(root_ / "aside" / "strategy.txt"));
    EXPECT_FALSE(fs::exists(root_ / "out" / "Moved" / "strategy.txt"));
}

constexpr char BUILT[] = "Built";

// Builds by running a tool that ends with `build_status`; its client is the
// program the build makes, which this one never does.
struct Built : FakeLanguage<BUILT> {
    static inline int build_status = 0;
    static void build_local(const ClientGenOptions& options) {
        run(Command{"sh", {"-c", "exit " + std::to_string(build_status)}, options.folder.handle()});
    }
    static Command run_local(const ClientGenOptions& options) { return built_program(options); }
};

// A failure names the language and the step it ended, and a program that
// cannot start by the package folder as the user named it.
TEST_F(HarnessTest, FailuresNameTheLanguageTheStepAndThePackageAsGiven) {
    const fs::path cwd = fs::current_path();
    fs::current_path(root_);
    options_.target_dir = "out";
    game_ = [](const Command& client, const std::optional<std::string>&) { run(client); };
    struct Case {
        std::string name;
        int build_status;
        TestMode mode;
        std::string error;
    };
    const Case cases[] = {
        {"the build fails", 2, TestMode::Build, "Building the Built package failed: Process exited with exit code: 2"},
        {"the built program is not there", 0, TestMode::Run,
         "The test game of the Built client failed: Failed to start `out/Built/velmora`: No such file or directory "
         "(os error 2)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Built::build_status = c.build_status;
        EXPECT_EQ((test<Built>({.mode = c.mode})), c.error);
    }
    fs::current_path(cwd);
}

}  // namespace

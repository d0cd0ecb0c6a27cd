// The local builds of every package of the game's list of clients: a tool
// that is missing or fails says the same, whatever the language, a package
// without a build step needs none, and the go tool is kept to its package.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <pakko/io.hpp>
#include <tarnwick/client_gen/harness.hpp>

#include "client_gen/test_files.hpp"
#include "velmora/client_gen/clients.hpp"

namespace {

namespace fs = std::filesystem;
namespace cg = tarnwick::client_gen;

class BuildTools : public test_files::PackageDirTest {
protected:
    void TearDown() override {
        if (path_) ::setenv("PATH", path_->c_str(), 1);
    }

    // Only the stand-ins in `bin` are on PATH.
    fs::path only_stand_ins() {
        const fs::path bin = dir_ / "bin";
        fs::create_directories(bin);
        if (const char* path = std::getenv("PATH")) path_ = path;
        ::setenv("PATH", bin.c_str(), 1);
        return bin;
    }

    std::optional<std::string> path_;
};

std::string error_of(void (*build_local)(const cg::ClientGenOptions&), const cg::ClientGenOptions& options) {
    try {
        build_local(options);
    } catch (const std::exception& error) {
        return error.what();
    }
    return "no error";
}

TEST_F(BuildTools, AMissingToolGetsAHintAndAFailingToolPassesItsStatusThrough) {
    // The tool of each package with a build step; the others need none.
    const std::map<std::string_view, std::string> tools{
        {"Cpp", "cmake"}, {"CSharp", "dotnet"}, {"Dlang", "dub"}, {"FSharp", "dotnet"}, {"Go", "go"},
        {"Java", "mvn"},  {"Kotlin", "mvn"},    {"Rust", "cargo"}, {"Scala", "mvn"},
    };
    const fs::path bin = only_stand_ins();
    const auto options = test_files::package_options(dir_ / "package");
    fs::create_directories(options.target_dir);
    velmora::client_gen::Clients::for_each([&]<class L>() {
        if constexpr (!cg::generated_only<L>()) {
            SCOPED_TRACE(L::NAME);
            const auto tool = tools.find(L::NAME);
            if (tool == tools.end()) {
                EXPECT_EQ(error_of(&L::build_local, options), "no error") << "a package without a build step";
                return;
            }
            fs::remove(bin / tool->second);
            EXPECT_EQ(error_of(&L::build_local, options),
                      "Failed to start `" + tool->second +
                          "`: No such file or directory (os error 2). Is `" + tool->second + "` installed and on PATH?");
            std::ofstream(bin / tool->second) << "#!/bin/sh\nexit 3\n";
            fs::permissions(bin / tool->second, fs::perms::owner_all);
            EXPECT_EQ(error_of(&L::build_local, options), "Process exited with exit code: 3");
        }
    });
}

// The go tool would take a go.work above the package as its workspace and
// a repository above it as the one to stamp the program with: both are
// switched off, and the user's own settings stay.
TEST_F(BuildTools, GoBuildsWithoutAWorkspaceOrVersionControlAboveAndKeepsTheUsersFlags) {
    const fs::path bin = only_stand_ins();
    const fs::path seen = dir_ / "environment.txt";
    std::ofstream(bin / "go") << "#!/bin/sh\n/usr/bin/env > '" << seen.string() << "'\n";
    fs::permissions(bin / "go", fs::perms::owner_all);
    const auto options = test_files::package_options(dir_ / "package");
    ::setenv("VELMORA_TEST_KEPT", "kept", 1);
    struct Case {
        std::optional<std::string> users_flags;
        std::string flags;  // as the tool sees them
    };
    const Case cases[] = {
        {std::nullopt, "-buildvcs=false"},
        {"-mod=mod -tags=x", "-mod=mod -tags=x -buildvcs=false"},
    };
    const char* before = std::getenv("GOFLAGS");
    const std::optional<std::string> users_own = before ? std::optional<std::string>(before) : std::nullopt;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        c.users_flags ? ::setenv("GOFLAGS", c.users_flags->c_str(), 1) : ::unsetenv("GOFLAGS");
        cg::GoClient<velmora::Game>::build_local(options);
        const std::string environment = test_files::read_file(seen);
        const auto values_of = [&](const std::string& name) {
            std::vector<std::string> values;
            std::istringstream lines(environment);
            for (std::string line; std::getline(lines, line);) {
                if (line.starts_with(name + "=")) values.push_back(line.substr(name.size() + 1));
            }
            return values;
        };
        EXPECT_EQ(values_of("GOWORK"), std::vector<std::string>{"off"});
        EXPECT_EQ(values_of("GOFLAGS"), std::vector<std::string>{c.flags});
        EXPECT_EQ(values_of("VELMORA_TEST_KEPT"), std::vector<std::string>{"kept"});
    }
    users_own ? ::setenv("GOFLAGS", users_own->c_str(), 1) : ::unsetenv("GOFLAGS");
    ::unsetenv("VELMORA_TEST_KEPT");
}

}  // namespace

// The Rust client package: generated and checked here, but never built,
// since its crates are on no registry this machine reaches.
#include <gtest/gtest.h>

#include <filesystem>

#include <tarnwick/client_gen/rust_package.hpp>
#include <tarnwick/client_gen/templates.hpp>
#include <test_support/started_as.hpp>

#include "client_gen/test_files.hpp"
#include "velmora/game.hpp"

namespace {

namespace fs = std::filesystem;
namespace cg = tarnwick::client_gen;

using test_files::read_file;
using Rust = cg::RustClient<velmora::Game>;
using RustPackage = test_files::PackageDirTest;

TEST_F(RustPackage, GenWritesTheModelCrateAndTheFixedFiles) {
    const auto options = test_files::package_options(dir_);
    // The empty second argument is passed as is; every check below reads only files this one call
    // wrote into dir_.
    Rust::gen(options, {});
    // The model crate's manifest is compared whole; unlike the root manifest below, its text ends
    // without a newline after the last dependency.
    EXPECT_EQ(read_file(dir_ / "model/Cargo.toml"),
              "[package]\nname = \"velmora-model\"\nversion = \"0.1.0\"\nedition = \"2018\"\n\n[dependencies]\n"
              "pakko = \"0.4.0-alpha.3\"");
    // Only the start of lib.rs is pinned: a blank line, then the module and re-export for
    // vec2_f32, so further modules may follow it.
    EXPECT_TRUE(read_file(dir_ / "model/src/lib.rs").starts_with("\nmod vec2_f32;\npub use self::vec2_f32::*;\n"));
    EXPECT_TRUE(fs::exists(dir_ / "model/src/player_view.rs"));
    // The manifest names the project and its model crate as fixed text.
    EXPECT_EQ(read_file(dir_ / "Cargo.toml"),
              "[package]\nname = \"velmora\"\nversion = \"0.1.0\"\nedition = \"2018\"\n\n[dependencies]\n"
              "model = { path = \"model\", package = \"velmora-model\" }\npakko = \"0.4.0-alpha.3\"\n"
              "rand = \"0.7.3\"\nchrono = \"0.4.19\"\nitertools = \"0.9.0\"\n");
    // The Dockerfile is checked by length alone, so an edit to its template that changes its 75
    // bytes fails here.
    EXPECT_EQ(read_file(dir_ / "Dockerfile").size(), 75u);
    // Only the tail of compile.sh is pinned: the offline release build and the copy of the built
    // binary into /output.
    EXPECT_TRUE(read_file(dir_ / "compile.sh")
                    .ends_with("cp -f /src/my_strategy.rs src/my_strategy.rs\n    else\n        rm -rf ./*\n"
                               "        cp -rf /src/* ./\n    fi\nfi\n\ncargo build --release --offline\n"
                               "cp target/release/velmora /output/"));
    EXPECT_EQ(read_file(dir_ / "run.sh"), "set -ex\n\ncd /output\n./velmora \"$@\"");
    // Both sources must end with a closing brace and a newline and hold no carriage return.
    for (const char* source : {"src/main.rs", "src/my_strategy.rs"}) {
        const auto text = read_file(dir_ / source);
        EXPECT_TRUE(text.ends_with("}\n")) << source;
        EXPECT_EQ(text.find('\r'), std::string::npos) << source;
    }
    EXPECT_NE(read_file(dir_ / "src/main.rs").find("expect(\"Can't parse port\")"), std::string::npos);
    // The expected folder goes through canonical, so a relative or linked target_dir still
    // compares equal to the command's folder.
    EXPECT_EQ(test_support::started_as(Rust::run_local(options)),
              "cargo run --release -- in " + std::filesystem::canonical(options.target_dir).string());
}

}  // namespace

// The Java, Kotlin and Scala client packages, each built once for all its
// checks, since the compilers take about twenty seconds of processor time a
// start: played against the test game, started with no arguments, and its
// model taken through the round trip by a program compiled into its jar.
// Their Maven builds need plugins from a registry this machine cannot reach,
// so a stand-in "mvn" compiles each package with the installed compiler into
// the jar that the run step starts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <tarnwick/client_gen/process.hpp>
#include <tarnwick/net/tcp_listener.hpp>

#include "client_run.hpp"
#include "default_start.hpp"
#include "jvm_round_trip.hpp"
#include "velmora/client_gen/clients.hpp"
#include "test_support/folders.hpp"

namespace {

namespace fs = std::filesystem;
namespace cg = tarnwick::client_gen;
namespace t = velmora::client_gen::testing;

struct JvmLanguage {
    std::string name;
    std::string compiler;
    std::string options_line;  // as the run logs the package's gen options
    std::string round_trip;    // the round-trip program under model_programs
    std::string main_class;    // the class that starts it
};

// Names the case in the test's name.
void PrintTo(const JvmLanguage& language, std::ostream* out) { *out << language.name; }

const std::string MAVEN_OPTIONS = "GenOptions {\n    compiler: Vanilla,\n    pakko: (),\n}";

const std::vector<JvmLanguage> LANGUAGES{
    {"Java", "javac", MAVEN_OPTIONS, "RoundTrip.java", "RoundTrip"},
    {"Kotlin", "kotlinc", MAVEN_OPTIONS, "RoundTrip.kt", "RoundTripKt"},
    {"Scala", "scalac", "()", "RoundTrip.scala", "RoundTrip"},
};

// How the package of `language` starts by its own local run.
cg::Command local_start(const std::string& language, const fs::path& package) {
    std::optional<cg::Command> start;
    velmora::client_gen::Clients::for_each([&]<class L>() {
        if (L::NAME == language) {
            start = L::run_local(cg::ClientGenOptions{"velmora", package, "0.1.0", test_support::open_folder(package)});
        }
    });
    return start.value();
}

class JvmPackage : public ::testing::TestWithParam<JvmLanguage> {};

TEST_P(JvmPackage, BuiltOncePlaysTheTestGameStartsWithoutArgumentsAndRoundTripsItsModel) {
    const JvmLanguage& language = GetParam();
    if (!client_run::on_path(language.compiler)) GTEST_SKIP() << language.compiler << " is not installed";
    if (const auto taken = client_run::test_game_port_taken()) GTEST_SKIP() << *taken;
    std::optional<tarnwick::net::TcpListener> listener = client_run::listen_on_fixed_port(default_start::DEFAULT_PORT);
    if (!listener) GTEST_SKIP() << client_run::taken_by_another_program(default_start::DEFAULT_PORT);
    const auto work = client_run::work_dir(language.name);
    const fs::path& dir = work.path();
    const fs::path package = dir / "client";

    const fs::path stand_in = fs::path(VELMORA_SOURCE_DIR) / "velmora/tests/client_gen/toolchain/maven_stand_in";
    const char* path = std::getenv("PATH");
    const bool played = client_run::expect_success(
        dir, language.name, language.options_line,
        {"env", "PATH=" + stand_in.string() + ":" + (path ? path : ""),
         "MVN_STAND_IN_ALSO=" + (t::MODEL_PROGRAMS / language.round_trip).string()});
    if (!played) return;  // its failure says why; the rest needs what it built
    const fs::path jar = package / "target/velmora-jar-with-dependencies.jar";

    default_start::expect_default_start(local_start(language.name, package), *listener, dir / "client.txt");
    t::expect_jvm_round_trip({"java", "-Xmx128m", "-cp", jar.string(), language.main_class}, dir);
}

INSTANTIATE_TEST_SUITE_P(Languages, JvmPackage, ::testing::ValuesIn(LANGUAGES),
                         [](const auto& info) { return info.param.name; });

}  // namespace

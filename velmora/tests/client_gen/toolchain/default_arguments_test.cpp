// Every client package started with no arguments, as a contestant starts it
// against a game of their own: it must connect to 127.0.0.1 port 31001 and
// identify itself with the default token, because a wrong default would ship
// to every contestant. The game then tells it to finish at once, and the
// client must end successfully without sending anything more.
#include <gtest/gtest.h>
#include <test_support/toolchain_env.hpp>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include <pakko/binary.hpp>
#include <tarnwick/client_gen/test_game.hpp>
#include <tarnwick/net/tcp_listener.hpp>

#include "client_gen/test_files.hpp"
#include "client_run.hpp"
#include "velmora/client_gen/clients.hpp"

namespace {

namespace fs = std::filesystem;
namespace cg = tarnwick::client_gen;
namespace net = tarnwick::net;

constexpr const char* DEFAULT_HOST = "127.0.0.1";
constexpr std::uint16_t DEFAULT_PORT = 31001;
constexpr std::string_view DEFAULT_TOKEN = "5829147365820914";
// A server message is its variant's tag and then its fields; Finish has none.
constexpr std::int32_t FINISH_TAG = 1;
// Far above any token a client sends, so that a wrong length is reported
// instead of read.
constexpr std::int32_t MAX_TOKEN_BYTES = 1024;

// Virtual machines and dub's check of its build start slowly on a busy machine.
constexpr std::chrono::seconds CONNECT_WAIT{60};
constexpr std::chrono::seconds READ_WAIT{30};
constexpr std::chrono::seconds EXIT_WAIT{30};

// How a package is made ready and started here.
struct RunHere {
    std::vector<std::string> tools{};  // the case is skipped when one is missing
    // The test mode that makes the package ready to start; "gen" where its
    // own build cannot run here and `compile` builds it instead.
    std::string mode = "build";
    std::string compile{};  // a shell line run in the package folder after the mode
    // Where the package's own local run does not serve.
    cg::Command (*start)(const cg::ClientGenOptions&) = nullptr;
};

struct Client {
    std::string language;
    RunHere here;
};

// Names the case in the test's name.
void PrintTo(const Client& client, std::ostream* out) { *out << client.language; }

cg::Command mono_client(const cg::ClientGenOptions& options) {
    return cg::Command{"mono", {"client.exe"}, options.target_dir};
}

// Every package of the list of clients, by how it runs here; nothing where
// it cannot run here: F# (no compiler on this machine), Rust (its pinned
// crates exist on no registry) and Markdown (no program). The PyPy variant
// of Python is not run either: its runner is the same file and its
// interpreter is not installed.
const std::map<std::string_view, std::optional<RunHere>>& run_here() {
    static const std::map<std::string_view, std::optional<RunHere>> table{
        {"Cpp", RunHere{.tools = {"cmake"}}},
        // The .NET SDK is not on this machine: mcs and mono stand in for it.
        {"CSharp", RunHere{.tools = {"mcs", "mono"},
                            .mode = "gen",
                            .compile = "mcs -out:client.exe *.cs Model/*.cs",
                            .start = &mono_client}},
        {"Dlang", RunHere{.tools = {"dub", "ldc2"}}},
        {"FSharp", std::nullopt},
        // Its default host is "localhost", which names 127.0.0.1 here too.
        {"Go", RunHere{.tools = {"go"}}},
        {"Java", RunHere{.tools = {"javac"}}},
        {"JavaScript", RunHere{.tools = {"node"}}},
        {"Kotlin", RunHere{.tools = {"kotlinc"}}},
        {"Markdown", std::nullopt},
        {"Python", RunHere{.tools = {"python3"}}},
        {"Ruby", RunHere{.tools = {"ruby"}}},
        {"Rust", std::nullopt},
        {"Scala", RunHere{.tools = {"scalac"}}},
    };
    return table;
}

// The packages that run here, in the order of the list of clients, each
// started by its own local run unless the table says otherwise. A language
// that the table above lacks comes with no start, and its case fails.
const std::vector<Client>& clients() {
    static const std::vector<Client> table = [] {
        std::vector<Client> result;
        velmora::client_gen::Clients::for_each([&]<class L>() {
            const auto entry = run_here().find(L::NAME);
            if (entry == run_here().end()) {
                result.push_back({std::string(L::NAME), {}});
            } else if (entry->second) {
                Client client{std::string(L::NAME), *entry->second};
                if (client.here.start == nullptr) client.here.start = &L::run_local;
                result.push_back(std::move(client));
            }
        });
        return result;
    }();
    return table;
}

using client_run::on_path;

// `command` with its standard output and error in `log`.
cg::Command logged(const cg::Command& command, const fs::path& log) {
    cg::Command result{"sh", {"-c", "exec \"$@\" > \"$0\" 2>&1", log.string(), command.program}, command.working_dir};
    result.args.insert(result.args.end(), command.args.begin(), command.args.end());
    return result;
}

// Takes the one connection the client makes, reads its token, tells it to
// finish and returns the token; a client that sends anything after it fails.
// Nothing is returned when the failure is already reported.
std::optional<std::string> finish_at_once(net::TcpListener& listener) {
    auto accepted = listener.accept_one(CONNECT_WAIT);
    if (!std::holds_alternative<net::TcpStream>(accepted)) {
        ADD_FAILURE() << "no client connected to " << DEFAULT_HOST << ":" << DEFAULT_PORT << " within "
                      << CONNECT_WAIT.count() << " s";
        return std::nullopt;
    }
    auto& stream = std::get<net::TcpStream>(accepted);
    stream.set_read_timeout(READ_WAIT);
    const auto length = pakko::read<std::int32_t>(stream);
    if (length < 0 || length > MAX_TOKEN_BYTES) {
        ADD_FAILURE() << "the token's length is " << length;
        return std::nullopt;
    }
    std::string token(static_cast<std::size_t>(length), '\0');
    stream.read_exact(std::as_writable_bytes(std::span(token)));
    pakko::write(stream, FINISH_TAG);
    std::array<std::byte, 256> rest;
    std::size_t later = 0;
    for (std::size_t got; (got = stream.read_some(rest)) != 0;) later += got;
    EXPECT_EQ(later, 0u) << "bytes the client sent after its token, though Finish came first";
    return token;
}

class ClientWithoutArguments : public ::testing::TestWithParam<Client> {};

TEST_P(ClientWithoutArguments, ConnectsTo127001Port31001WithTheDefaultTokenAndEndsOnFinish) {
    const Client& client = GetParam();
    ASSERT_NE(client.here.start, nullptr) << "how this language runs here belongs in the table run_here()";
    const RunHere& here = client.here;
    for (const auto& tool : here.tools) {
        if (!on_path(tool)) GTEST_SKIP() << tool << " is not installed";
    }
    // Taken before the build, so that a port held by another program is
    // said at once, and kept until the client comes.
    std::optional<net::TcpListener> listener = client_run::listen_on_fixed_port(DEFAULT_PORT);
    if (!listener) GTEST_SKIP() << client_run::taken_by_another_program(DEFAULT_PORT);
    test_support::use_toolchain_home(VELMORA_BINARY_DIR);
    const fs::path dir = client_run::work_dir("defaults_" + client.language);
    const fs::path package = dir / "client";
    // Maven's plugins are out of reach here: the stand-in builds the JVM
    // packages' jars, and no other package calls mvn.
    const fs::path stand_in = fs::path(VELMORA_SOURCE_DIR) / "velmora/tests/client_gen/toolchain/maven_stand_in";
    const char* path = std::getenv("PATH");
    ASSERT_TRUE(client_run::run_program({"env", "PATH=" + stand_in.string() + ":" + (path ? path : ""), VELMORA_EXE,
                                         "--client-gen", package.string(), "--client-gen-language", client.language,
                                         "--client-gen-test-mode", here.mode},
                                        dir / "build.txt"))
        << test_files::read_file(dir / "build.txt");
    if (!here.compile.empty()) {
        ASSERT_TRUE(client_run::run_program({"sh", "-c", "cd \"$0\" && " + here.compile, package.string()},
                                            dir / "compile.txt"))
            << test_files::read_file(dir / "compile.txt");
    }

    const cg::Command start = here.start(cg::ClientGenOptions{"velmora", package, "0.1.0", {}});
    cg::ClientRun run(logged(start, dir / "client.txt"));
    try {
        if (auto token = finish_at_once(*listener)) {
            EXPECT_EQ(*token, DEFAULT_TOKEN);
        }
    } catch (const pakko::IoError& error) {
        ADD_FAILURE() << "talking to the client: " << error.what();
    }
    EXPECT_NO_THROW(run.finish(EXIT_WAIT)) << "the client did not end successfully after Finish";
    if (HasFailure()) {
        ADD_FAILURE() << "the client's output:\n" << test_files::read_file(dir / "client.txt");
    } else {
        fs::remove_all(dir);
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, ClientWithoutArguments, ::testing::ValuesIn(clients()),
                         [](const auto& info) { return info.param.language; });

}  // namespace

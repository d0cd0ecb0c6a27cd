// Every client package started with no arguments (see default_start.hpp).
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netdb.h>
#include <netinet/in.h>
#include <test_support/toolchain_env.hpp>

#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <tarnwick/net/tcp_listener.hpp>

#include "client_gen/test_files.hpp"
#include "client_run.hpp"
#include "default_start.hpp"
#include "velmora/client_gen/clients.hpp"
#include "test_support/folders.hpp"

namespace {

namespace fs = std::filesystem;
namespace cg = tarnwick::client_gen;
namespace net = tarnwick::net;

// How a package is made ready and started here.
struct RunHere {
    std::vector<std::string> tools{};  // the case is skipped when one is missing
    // The test mode that makes the package ready to start; "gen" where its
    // own build cannot run here and `compile` builds it instead.
    std::string mode = "build";
    std::string compile{};  // a shell line run in the package folder after the mode
    // Where the package's own local run does not serve.
    cg::Command (*start)(const cg::ClientGenOptions&) = nullptr;
    // Its default host is "localhost" rather than 127.0.0.1.
    bool by_name = false;
};

struct Client {
    std::string language;
    RunHere here;
};

// Names the case in the test's name.
void PrintTo(const Client& client, std::ostream* out) { *out << client.language; }

cg::Command mono_client(const cg::ClientGenOptions& options) {
    return cg::Command{"mono", {"client.exe"}, options.folder.handle()};
}

// Every package of the list of clients, by how it runs here; nothing where
// it cannot run here: F# (no compiler on this machine), Rust (its pinned
// crates exist on no registry) and Markdown (no program). The PyPy variant
// of Python is not run either: its runner is the same file and its
// interpreter is not installed. The JVM packages are started without
// arguments by their own test (jvm_client_test.cpp), on the jar it builds
// once for every check, since their compilers are slow.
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
        {"Go", RunHere{.tools = {"go"}, .by_name = true}},
        {"Java", std::nullopt},
        {"JavaScript", RunHere{.tools = {"node"}}},
        {"Kotlin", std::nullopt},
        {"Markdown", std::nullopt},
        {"Python", RunHere{.tools = {"python3"}}},
        {"Ruby", RunHere{.tools = {"ruby"}}},
        {"Rust", std::nullopt},
        {"Scala", std::nullopt},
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

// Why "localhost" does not name 127.0.0.1 here; none where it does. The
// installer writes it into /etc/hosts, but a bare system image (a chroot
// made by debootstrap) has no such file.
std::optional<std::string> why_localhost_is_not_loopback() {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    addrinfo* found = nullptr;
    if (::getaddrinfo("localhost", nullptr, &hints, &found) != 0) {
        return "\"localhost\" names no address on this machine (no entry in /etc/hosts)";
    }
    bool loopback = false;
    for (const addrinfo* entry = found; entry != nullptr; entry = entry->ai_next) {
        const auto* address = reinterpret_cast<const sockaddr_in*>(entry->ai_addr);
        loopback = loopback || address->sin_addr.s_addr == htonl(INADDR_LOOPBACK);
    }
    ::freeaddrinfo(found);
    if (!loopback) return "\"localhost\" does not name 127.0.0.1 on this machine";
    return std::nullopt;
}

class ClientWithoutArguments : public ::testing::TestWithParam<Client> {};

TEST_P(ClientWithoutArguments, ConnectsTo127001Port31001WithTheDefaultTokenAndEndsOnFinish) {
    const Client& client = GetParam();
    ASSERT_NE(client.here.start, nullptr) << "how this language runs here belongs in the table run_here()";
    const RunHere& here = client.here;
    for (const auto& tool : here.tools) {
        if (!on_path(tool)) GTEST_SKIP() << tool << " is not installed";
    }
    if (here.by_name) {
        if (const auto why = why_localhost_is_not_loopback()) GTEST_SKIP() << *why << ", the client's default host";
    }
    // Taken before the build, so that a port held by another program is
    // said at once, and kept until the client comes.
    std::optional<net::TcpListener> listener = client_run::listen_on_fixed_port(default_start::DEFAULT_PORT);
    if (!listener) GTEST_SKIP() << client_run::taken_by_another_program(default_start::DEFAULT_PORT);
    test_support::use_toolchain_home(VELMORA_BINARY_DIR);
    const auto work = client_run::work_dir("defaults_" + client.language);
    const fs::path& dir = work.path();
    const fs::path package = dir / "client";
    ASSERT_TRUE(client_run::run_program({VELMORA_EXE, "--client-gen", package.string(), "--client-gen-language",
                                         client.language, "--client-gen-test-mode", here.mode},
                                        dir / "build.txt"))
        << test_files::read_file(dir / "build.txt");
    if (!here.compile.empty()) {
        ASSERT_TRUE(client_run::run_program({"sh", "-c", "cd \"$0\" && " + here.compile, package.string()},
                                            dir / "compile.txt"))
            << test_files::read_file(dir / "compile.txt");
    }

    const cg::Command start =
        here.start(cg::ClientGenOptions{"velmora", package, "0.1.0", test_support::open_folder(package)});
    default_start::expect_default_start(start, *listener, dir / "client.txt");
}

INSTANTIATE_TEST_SUITE_P(Languages, ClientWithoutArguments, ::testing::ValuesIn(clients()),
                         [](const auto& info) { return info.param.language; });

}  // namespace

#pragma once
// A client package started with no arguments, as a contestant starts it
// against a game of their own: it must connect to 127.0.0.1 port 31001 and
// identify itself with the default token, because a wrong default would ship
// to every contestant. The game then tells it to finish at once, and the
// client must end successfully without sending anything more.
#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include <gtest/gtest.h>

#include <pakko/binary.hpp>
#include <tarnwick/client_gen/process.hpp>
#include <tarnwick/client_gen/test_game.hpp>
#include <tarnwick/net/tcp_listener.hpp>

#include "client_gen/test_files.hpp"

namespace default_start {

namespace fs = std::filesystem;
namespace cg = tarnwick::client_gen;
namespace net = tarnwick::net;

inline constexpr const char* DEFAULT_HOST = "127.0.0.1";
inline constexpr std::uint16_t DEFAULT_PORT = 31001;
inline constexpr std::string_view DEFAULT_TOKEN = "5829147365820914";
// A server message is its variant's tag and then its fields; Finish has none.
inline constexpr std::int32_t FINISH_TAG = 1;
// Far above any token a client sends, so that a wrong length is reported
// instead of read.
inline constexpr std::int32_t MAX_TOKEN_BYTES = 1024;

// Virtual machines and dub's check of its build start slowly on a busy machine.
inline constexpr std::chrono::seconds CONNECT_WAIT{60};
inline constexpr std::chrono::seconds READ_WAIT{30};
inline constexpr std::chrono::seconds EXIT_WAIT{30};

// `command` with its standard output and error in `log`.
inline cg::Command logged(const cg::Command& command, const fs::path& log) {
    cg::Command result{"sh", {"-c", "exec \"$@\" > \"$0\" 2>&1", log.string(), command.program}, command.working_dir};
    result.args.insert(result.args.end(), command.args.begin(), command.args.end());
    return result;
}

// Takes the one connection the client makes, reads its token, tells it to
// finish and returns the token; a client that sends anything after it fails.
// Nothing is returned when the failure is already reported.
inline std::optional<std::string> finish_at_once(net::TcpListener& listener) {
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

// Starts the client by `start`, its output in `log`, and plays the game that
// finishes at once on `listener`, which holds the default port.
inline void expect_default_start(const cg::Command& start, net::TcpListener& listener, const fs::path& log) {
    cg::ClientRun run(logged(start, log));
    try {
        if (auto token = finish_at_once(listener)) {
            EXPECT_EQ(*token, DEFAULT_TOKEN);
        }
    } catch (const pakko::IoError& error) {
        ADD_FAILURE() << "talking to the client: " << error.what();
    }
    EXPECT_NO_THROW(run.finish(EXIT_WAIT)) << "the client did not end successfully after Finish";
    if (::testing::Test::HasFailure()) {
        ADD_FAILURE() << "the client's output:\n" << test_files::read_file(log);
    }
}

}  // namespace default_start

#include "tarnwick/player/tcp.hpp"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <stop_token>
#include <string>

#include <fmt/format.h>

#include <kimbly/logger.hpp>
#include <kimbly/num.hpp>
#include <pakko/pakko.hpp>

#include "tarnwick/net/buffered_reader.hpp"

namespace tarnwick::player::tcp {

net::TcpListener bind_listener(const TcpPlayerOptions& options) {
    auto listener = net::TcpListener::bind(options.host.value_or(std::string(DEFAULT_HOST)), options.port);
    kimbly::logger::info(LOG_TARGET, "Waiting for connection on port {}", options.port);
    return listener;
}

namespace {

// The socket's signed milliseconds, as the double they convert to.
constexpr double MOST_MILLIS = static_cast<double>(std::numeric_limits<std::chrono::milliseconds::rep>::max());

}  // namespace

std::optional<std::string> timeout_fault(std::string_view name, double seconds) {
    const double millis = seconds * 1000.0;
    if (std::isnan(seconds)) return fmt::format("`{}` is not a number", name);
    if (millis < 1.0) {
        return fmt::format("`{}` of {} seconds is below the shortest time-out, 0.001 seconds", name, seconds);
    }
    if (millis >= MOST_MILLIS) return fmt::format("`{}` of {} seconds is too large to hold", name, seconds);
    return std::nullopt;
}

std::optional<std::string> timeouts_fault(const TcpPlayerOptions& options) {
    if (options.accept_timeout) {
        if (auto fault = timeout_fault("accept_timeout", *options.accept_timeout)) return fault;
    }
    if (options.timeout) return timeout_fault("timeout", *options.timeout);
    return std::nullopt;
}

std::chrono::milliseconds timeout_millis(double seconds) {
    const auto millis = kimbly::num::saturating_cast<std::uint64_t>(seconds * 1000.0);
    if (millis == 0) {
        throw pakko::IoError(pakko::ErrorKind::Other, "cannot set a 0 duration timeout");
    }
    // The socket counts in signed milliseconds; longer than that is forever anyway.
    constexpr auto longest = static_cast<std::uint64_t>(std::numeric_limits<std::chrono::milliseconds::rep>::max());
    return std::chrono::milliseconds(static_cast<std::chrono::milliseconds::rep>(std::min(millis, longest)));
}

Connection accept_client(net::TcpListener listener, const TcpPlayerOptions& options, const std::stop_token& stop) {
    std::optional<std::chrono::duration<double>> accept_timeout;
    if (options.accept_timeout) accept_timeout = std::chrono::duration<double>(*options.accept_timeout);
    // accept_one closes the listener whatever happens: one connection per
    // player, and a client that never sends its token does not hold the port.
    net::AcceptResult accepted = listener.accept_one(accept_timeout, [&] { return !stop.stop_requested(); });
    if (auto* ended = std::get_if<net::AcceptStop>(&accepted)) {
        if (*ended == net::AcceptStop::TimedOut) {
            kimbly::logger::info(LOG_TARGET, "Timeout accepting player on port {}", options.port);
        }
        kimbly::logger::info(LOG_TARGET, "Stop listening port {}", options.port);
        throw pakko::IoError(pakko::ErrorKind::ConnectionReset, "connection reset");
    }
    kimbly::logger::info(LOG_TARGET, "Got connection on port {}", options.port);
    std::optional<std::chrono::milliseconds> timeout;
    if (options.timeout) timeout = timeout_millis(*options.timeout);
    Connection connection = open_connection(std::get<net::TcpStream>(std::move(accepted)), timeout);
    // The token is bounded like an answer: its length comes from the client.
    BoundedReader reader(std::move(connection.reader), stream::MAX_REQUEST_BYTES);
    std::string token;
    try {
        // Without a time-out a silent client would hold the owner's stop for
        // ever; the stop ends the read instead, and leaves writing whole.
        std::stop_callback interrupt(stop, [&connection] { connection.interrupt->stop_reading(); });
        // Read even when none is configured: the client always sends one.
        token = pakko::read<std::string>(reader);
    } catch (const pakko::IoError&) {
        if (!stop.stop_requested()) throw;
        // Connected but no longer wanted: handed back like a ready player
        // nobody took, which the client hears as Finish.
        connection.reader = reader.release();
        return connection;
    }
    if (options.token && token != *options.token) {
        throw pakko::IoError(pakko::ErrorKind::Other, "Token mismatch");
    }
    connection.reader = reader.release();
    return connection;
}

Connection open_connection(net::TcpStream stream, std::optional<std::chrono::milliseconds> timeout) {
    if (timeout) {
        stream.set_read_timeout(*timeout);
        stream.set_write_timeout(*timeout);
    }
    stream.set_nodelay(true);
    // The stream player hands over every message whole, in one write: a
    // buffer in between would only copy it once more.
    auto writer = std::make_unique<net::TcpStream>(stream.try_clone());
    auto interrupt = std::make_shared<net::SocketInterrupt>(stream.try_clone());
    return Connection{std::make_unique<net::BufferedReader>(std::move(stream)), std::move(writer),
                      std::move(interrupt), timeout};
}

void log_dropped(std::uint16_t port) { kimbly::logger::info(LOG_TARGET, "Dropping tcp player on port {}", port); }

}  // namespace tarnwick::player::tcp

/*
 * Wraps a connected, blocking TCP socket descriptor in the connect, read, write, option and
 * duplication calls a player connection uses, and reports errno failures as errors. connect tries
 * the resolved addresses in turn and keeps the first that connects. Time-outs go through
 * SO_RCVTIMEO and SO_SNDTIMEO, so a recv or send that runs out of time fails with EAGAIN, which
 * read_some and write_all turn into ErrorKind::TimedOut. try_clone duplicates the descriptor, so
 * every clone works on one socket and shares its options.
 */
#include "tarnwick/net/tcp_stream.hpp"

#include <cerrno>

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include "address.hpp"
#include <kimbly/platform/core/error.hpp>

namespace tarnwick::net {

namespace {

// An empty timeout writes a zeroed timeval, which the socket takes as no time-out. A requested
// zero or negative duration is refused rather than passed on, because it would silently mean the
// same.
void set_timeout(int fd, int option, std::optional<std::chrono::milliseconds> timeout) {
    timeval value{};
    if (timeout) {
        if (timeout->count() <= 0) {
            throw pakko::IoError(pakko::ErrorKind::Other, "cannot set a 0 duration timeout");
        }
        // For example 1500 ms splits into tv_sec 1 and tv_usec 500000.
        const auto count = timeout->count();
        value.tv_sec = static_cast<time_t>(count / 1000);
        value.tv_usec = static_cast<suseconds_t>((count % 1000) * 1000);
    }
    if (::setsockopt(fd, SOL_SOCKET, option, &value, sizeof value) != 0) {
        throw kimbly::platform::os_error(errno, "Could not set the socket time-out");
    }
}

}  // namespace

// Each failure overwrites last_error, so the exception names only the last address tried. Without
// SOCK_NONBLOCK the connect call waits until it succeeds or fails.
TcpStream TcpStream::connect(const std::string& host, std::uint16_t port) {
    std::optional<pakko::IoError> last_error;
    for (const SocketAddress& address : resolve(host, port, Purpose::Connect)) {
        kimbly::platform::OwnedFd socket(::socket(address.family(), SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP));
        if (!socket.valid()) {
            last_error = kimbly::platform::os_error(errno, "Could not connect to " + address.to_string());
            continue;
        }
        if (::connect(socket.get(), address.get(), address.length) != 0) {
            last_error = kimbly::platform::os_error(errno, "Could not connect to " + address.to_string());
            continue;
        }
        return TcpStream(std::move(socket));
    }
    throw *last_error;
}

std::size_t TcpStream::read_some(std::span<std::byte> out) {
    // Returning before recv keeps a recv result of 0, which callers read as the peer having
    // closed, from standing for an empty request.
    if (out.empty()) {
        return 0;
    }
    while (true) {
        const ssize_t got = ::recv(socket_.get(), out.data(), out.size(), 0);
        // 0 means the peer closed its side or the read side was shut down.
        if (got >= 0) {
            return static_cast<std::size_t>(got);
        }
        // A signal interrupted the call before any data came, so it is simply retried.
        if (errno == EINTR) {
            continue;
        }
        // A blocking socket reports its receive time-out this way.
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            throw pakko::IoError(pakko::ErrorKind::TimedOut, "read timed out");
        }
        throw kimbly::platform::os_error(errno);
    }
}

void TcpStream::read_exact(std::span<std::byte> out) {
    while (!out.empty()) {
        const std::size_t got = read_some(out);
        // A 0 while bytes are still owed means the stream ended early.
        if (got == 0) {
            throw pakko::IoError(pakko::ErrorKind::UnexpectedEof, "failed to fill whole buffer");
        }
        // For example, 10 bytes wanted and 4 received leaves a 6-byte span for the next read.
        out = out.subspan(got);
    }
}

void TcpStream::write_all(std::span<const std::byte> bytes) {
    while (!bytes.empty()) {
        // MSG_NOSIGNAL makes a write to a closed peer fail with EPIPE instead of raising SIGPIPE.
        // A partial send only advances the span and loops.
        const ssize_t sent = ::send(socket_.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent > 0) {
            bytes = bytes.subspan(static_cast<std::size_t>(sent));
            continue;
        }
        if (sent == 0) {
            throw pakko::IoError(pakko::ErrorKind::WriteZero, "failed to write whole buffer");
        }
        if (errno == EINTR) {
            continue;
        }
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            throw pakko::IoError(pakko::ErrorKind::TimedOut, "write timed out");
        }
        throw kimbly::platform::os_error(errno);
    }
}

void TcpStream::set_nodelay(bool enabled) {
    const int value = enabled ? 1 : 0;
    if (::setsockopt(socket_.get(), IPPROTO_TCP, TCP_NODELAY, &value, sizeof value) != 0) {
        throw kimbly::platform::os_error(errno, "Could not set no-delay");
    }
}

void TcpStream::set_read_timeout(std::optional<std::chrono::milliseconds> timeout) {
    set_timeout(socket_.get(), SO_RCVTIMEO, timeout);
}

void TcpStream::set_write_timeout(std::optional<std::chrono::milliseconds> timeout) {
    set_timeout(socket_.get(), SO_SNDTIMEO, timeout);
}

// Pending and later reads on this socket, including reads through its duplicates, see end of
// stream, and writing stays possible.
void TcpStream::shutdown_read() const noexcept { ::shutdown(socket_.get(), SHUT_RD); }

TcpStream TcpStream::try_clone() const {
    // The copy refers to the same socket, so time-outs and shutdowns made through either apply to
    // both. It is also marked close-on-exec.
    kimbly::platform::OwnedFd copy(::fcntl(socket_.get(), F_DUPFD_CLOEXEC, 0));
    if (!copy.valid()) {
        throw kimbly::platform::os_error(errno, "Could not duplicate the socket");
    }
    return TcpStream(std::move(copy));
}

}  // namespace tarnwick::net

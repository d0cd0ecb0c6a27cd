/*
 * Exercises the TCP layer and its buffered wrappers over loopback with Google Test. Most tests get
 * a connected pair from connect_loopback, which binds a listener to an OS-chosen port, connects to
 * it and accepts within five seconds. The tests then drive reads, writes, timeouts and failures,
 * and check the kind or message of the pakko::IoError that is raised. SigpipeDisposition sets and
 * later restores the process-wide SIGPIPE handling around tests that write to a closed peer.
 * FarSideWriter stands in for the socket under BufferedWriter and logs each send and flush, so the
 * tests see exactly which bytes leave the buffer.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include "tarnwick/net/buffered_reader.hpp"
#include "tarnwick/net/buffered_writer.hpp"
#include <kimbly/platform/this_process/start_up.hpp>
#include "tarnwick/net/tcp_listener.hpp"
#include "tarnwick/net/tcp_stream.hpp"

namespace {

namespace net = tarnwick::net;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

const std::string LOOPBACK = "127.0.0.1";

// Copies the bytes into an owned vector. An empty view gives an empty vector, and the EOF test
// writes that unchanged.
std::vector<std::byte> bytes_of(std::string_view text) {
    const auto view = std::as_bytes(std::span(text));
    return {view.begin(), view.end()};
}

// Allocates exactly size characters and fills them through read_exact, so the call blocks until
// all size bytes arrive or the reader throws.
std::string read_text(pakko::Reader& reader, std::size_t size) {
    std::string text(size, '\0');
    reader.read_exact(std::as_writable_bytes(std::span(text)));
    return text;
}

struct Connection {
    net::TcpStream client;
    net::TcpStream server;
};

// Port 0 lets the OS choose a free port, which local_port reads back. The connect completes
// against the listen queue before accept_one runs, so a single thread suffices. If accept_one
// stopped with an AcceptStop, std::get throws and fails the calling test.
Connection connect_loopback() {
    auto listener = net::TcpListener::bind(LOOPBACK, 0);
    auto client = net::TcpStream::connect(LOOPBACK, listener.local_port());
    auto accepted = listener.accept_one(5s);
    return {std::move(client), std::get<net::TcpStream>(std::move(accepted))};
}

// Restores the previous SIGPIPE disposition when the test ends.
class SigpipeDisposition {
public:
    // The handler is installed with an empty mask and no flags. The previous disposition goes into
    // saved_, and the destructor reinstates it even when an assertion ends the test early.
    explicit SigpipeDisposition(void (*handler)(int)) {
        struct sigaction action {};
        action.sa_handler = handler;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGPIPE, &action, &saved_);
    }
    ~SigpipeDisposition() { ::sigaction(SIGPIPE, &saved_, nullptr); }

private:
    struct sigaction saved_ {};
};

// A write to a closed peer can fail with either kind, depending on whether the peer's reset has
// arrived yet. Both mean the peer is gone.
bool is_departed_peer(pakko::ErrorKind kind) {
    return kind == pakko::ErrorKind::BrokenPipe || kind == pakko::ErrorKind::ConnectionReset;
}

TEST(TcpConnection, CarriesBytesBothWaysAndThroughASecondHandle) {
    auto [client, server] = connect_loopback();
    // This only shows that setting the option on a live stream does not throw.
    server.set_nodelay(true);

    client.write_all(bytes_of("token"));
    EXPECT_EQ(read_text(server, 5), "token");

    // The clone is a second handle on the same connection, so its bytes arrive at client.
    auto server_writer = server.try_clone();
    server_writer.write_all(bytes_of("reply"));
    EXPECT_EQ(read_text(client, 5), "reply");
}

TEST(TcpListenerAccept, ServesOneClientThenRefusesTheNext) {
    auto listener = net::TcpListener::bind(LOOPBACK, 0);
    const auto port = listener.local_port();
    // The client knocks only after the listener has found nobody once.
    std::optional<net::TcpStream> late_client;
    int polls = 0;
    // The callback runs on each poll, and returning true keeps waiting. Connecting on the second
    // poll shows that accept_one keeps polling after finding nothing and then picks up the late
    // client.
    auto accepted = listener.accept_one(5s, [&] {
        if (++polls == 2) {
            late_client = net::TcpStream::connect(LOOPBACK, port);
            late_client->write_all(bytes_of("x"));
        }
        return true;
    });
    EXPECT_EQ(polls, 2);

    ASSERT_TRUE(std::holds_alternative<net::TcpStream>(accepted));
    EXPECT_EQ(read_text(std::get<net::TcpStream>(accepted), 1), "x");
    // After handing out one client the listener is closed, so the next connect must be refused.
    EXPECT_FALSE(listener.is_open());
    try {
        net::TcpStream::connect(LOOPBACK, port);
        FAIL() << "a second client was let in";
    } catch (const pakko::IoError& error) {
        EXPECT_NE(std::string(error.what()).find("Connection refused"), std::string::npos) << error.what();
    }
}

TEST(TcpListenerAccept, StopsWithoutAClientAndFreesThePort) {
    struct Case {
        const char* name;
        std::optional<std::chrono::duration<double>> timeout;
        int polls_wanted;  // keep_waiting answers true this many times
        net::AcceptStop expected;
        std::chrono::milliseconds at_least;
    };
    // Case 1 answers true 1000 times, so the 0.2 s time-out ends the wait first. Case 2 has
    // polls++ < 3, which is true for polls 0, 1 and 2 and false on the fourth call. The lower
    // bounds require time to pass between polls: three true answers must take at least 200 ms, and
    // two at least 100 ms.
    const Case cases[] = {
        {"time-out passes", 0.2s, 1000, net::AcceptStop::TimedOut, 200ms},
        {"caller gives up", std::nullopt, 3, net::AcceptStop::Abandoned, 200ms},
        {"caller gives up before the time-out", 10s, 2, net::AcceptStop::Abandoned, 100ms},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto listener = net::TcpListener::bind(LOOPBACK, 0);
        const auto port = listener.local_port();
        int polls = 0;
        const auto start = Clock::now();
        auto result = listener.accept_one(c.timeout, [&] { return polls++ < c.polls_wanted; });
        const auto elapsed = Clock::now() - start;

        ASSERT_TRUE(std::holds_alternative<net::AcceptStop>(result));
        EXPECT_EQ(std::get<net::AcceptStop>(result), c.expected);
        EXPECT_GE(elapsed, c.at_least);
        EXPECT_LT(elapsed, 5s);
        EXPECT_FALSE(listener.is_open());
        // Binding the same port again right away shows that the stopped listener released it.
        EXPECT_NO_THROW(net::TcpListener::bind(LOOPBACK, port));
    }
}

TEST(TcpListenerBind, SaysWhyItCannotListen) {
    auto occupant = net::TcpListener::bind(LOOPBACK, 0);
    const auto taken = occupant.local_port();
    struct Case {
        const char* name;
        std::string host;
        std::uint16_t port;
        std::string expected;
    };
    // Each message has the form "Could not listen on host:port: " followed by the OS error text.
    // The occupant holds the taken port for the whole loop.
    const Case cases[] = {
        {"port in use", LOOPBACK, taken,
         "Could not listen on 127.0.0.1:" + std::to_string(taken) + ": Address already in use (os error 98)"},
        // Documentation range: never an address of this machine.
        {"address of another machine", "192.0.2.1", 0,
         "Could not listen on 192.0.2.1:0: Cannot assign requested address (os error 99)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            net::TcpListener::bind(c.host, c.port);
            FAIL() << "bound";
        } catch (const pakko::IoError& error) {
            EXPECT_EQ(std::string(error.what()), c.expected);
        }
    }
}

TEST(TcpStreamTimeouts, ASilentPeerTimesOutTheRead) {
    auto [client, server] = connect_loopback();
    server.set_read_timeout(100ms);
    std::byte buffer[4];
    const auto start = Clock::now();
    // The client sends nothing, so read_exact can only end through the 100 ms read timeout. The
    // bound checked afterwards sits a little under 100 ms.
    try {
        server.read_exact(buffer);
        FAIL() << "read returned";
    } catch (const pakko::IoError& error) {
        EXPECT_EQ(error.kind(), pakko::ErrorKind::TimedOut) << error.what();
    }
    EXPECT_GE(Clock::now() - start, 90ms);
}

TEST(TcpStreamTimeouts, APeerThatStopsReadingTimesOutTheWrite) {
    auto [client, server] = connect_loopback();
    server.set_write_timeout(100ms);
    // One MiB per write_all. Since the client never reads, the writes stall once the buffers fill,
    // and the 100 ms write timeout must fire.
    const std::vector<std::byte> chunk(1 << 20);
    try {
        // Far more than any socket buffer holds.
        for (int i = 0; i < 512; ++i) {
            server.write_all(chunk);
        }
        FAIL() << "the peer took everything";
    } catch (const pakko::IoError& error) {
        EXPECT_EQ(error.kind(), pakko::ErrorKind::TimedOut) << error.what();
    }
}

TEST(TcpStreamTimeouts, RefusesDurationsTheSocketWouldTakeAsNoLimit) {
    auto [client, server] = connect_loopback();
    // Both setters must throw for zero and for negative durations, rather than pass them to the
    // socket.
    for (const auto timeout : {0ms, -5ms}) {
        SCOPED_TRACE(timeout.count());
        EXPECT_THROW(server.set_read_timeout(timeout), pakko::IoError);
        EXPECT_THROW(server.set_write_timeout(timeout), pakko::IoError);
    }
}

TEST(TcpStreamRead, PeerClosingBeforeTheMessageEndsIsUnexpectedEof) {
    struct Case {
        const char* name;
        bool buffered;
        std::string sent;
    };
    const Case cases[] = {
        {"nothing sent", false, ""},
        {"part of a message", false, "abc"},
        {"nothing sent, buffered", true, ""},
        {"part of a message, buffered", true, "abc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto connection = connect_loopback();
        // The sent text may be empty. Destroying the moved client in the inner block closes its
        // end, so the server sees end of stream after 0 or 3 bytes.
        connection.client.write_all(bytes_of(c.sent));
        { auto closing = std::move(connection.client); }

        // A pointer to the common Reader base runs the direct path and the buffered path through
        // the same read_exact call. Both must report UnexpectedEof with the same message.
        std::unique_ptr<pakko::Reader> reader;
        if (c.buffered) {
            reader = std::make_unique<net::BufferedReader>(std::move(connection.server));
        } else {
            reader = std::make_unique<net::TcpStream>(std::move(connection.server));
        }
        std::byte buffer[8];
        try {
            reader->read_exact(buffer);
            FAIL() << "read returned";
        } catch (const pakko::IoError& error) {
            EXPECT_EQ(error.kind(), pakko::ErrorKind::UnexpectedEof);
            EXPECT_STREQ(error.what(), "failed to fill whole buffer");
        }
    }
}

TEST(BufferedReader, ServesReadsOfAnySizeInOrder) {
    auto [client, server] = connect_loopback();
    std::vector<std::byte> sent(20000);
    for (std::size_t i = 0; i < sent.size(); ++i) {
        // Each byte is i * 7 mod 251; for example, byte 36 is 252 mod 251 = 1. The pattern does
        // not line up with power-of-two sizes, so a misplaced chunk boundary shows as a mismatch.
        sent[i] = static_cast<std::byte>(i * 7 % 251);
    }
    client.write_all(sent);

    net::BufferedReader reader(std::move(server));
    std::vector<std::byte> received;
    // Small reads, one spanning a refill, one larger than the buffer.
    for (std::size_t size : {1u, 3u, 8192u, 9000u, 2804u}) {
        std::vector<std::byte> part(size);
        reader.read_exact(part);
        received.insert(received.end(), part.begin(), part.end());
    }
    EXPECT_EQ(received, sent);
}

TEST(TcpStreamWrite, DepartedPeerIsAnErrorNotASignal) {
    // With the default disposition a SIGPIPE would end this test process.
    const SigpipeDisposition default_action(SIG_DFL);
    auto [client, server] = connect_loopback();
    { auto closing = std::move(client); }
    // The first writes may be accepted locally before the reset is seen. So the loop keeps writing
    // 64 KiB chunks until an error surfaces, and that error must be a departed-peer kind.
    const std::vector<std::byte> chunk(64 * 1024);
    try {
        for (int i = 0; i < 1000; ++i) {
            server.write_all(chunk);
        }
        FAIL() << "writes to a closed peer kept succeeding";
    } catch (const pakko::IoError& error) {
        EXPECT_TRUE(is_departed_peer(error.kind())) << error.what();
    }
}

TEST(SetUpSignals, PlainWritesToADepartedPeerFailInstead) {
    // Starting from the default disposition means the test only passes if set_up_process itself
    // changes SIGPIPE handling. The destructor puts back what was there before.
    const SigpipeDisposition restore(SIG_DFL);
    kimbly::platform::set_up_process();
    auto [client, server] = connect_loopback();
    { auto closing = std::move(client); }
    const std::vector<char> chunk(64 * 1024);
    int error = 0;
    for (int i = 0; i < 1000 && error == 0; ++i) {
        // A raw write on the native handle bypasses TcpStream, so whatever keeps the process alive
        // here comes from the process setup. errno is read right after the failing call.
        if (::write(server.native_handle(), chunk.data(), chunk.size()) < 0) {
            error = errno;
        }
    }
    EXPECT_TRUE(error == EPIPE || error == ECONNRESET) << std::strerror(error);
}

// Records what reaches the far side of a BufferedWriter.
class FarSideWriter : public pakko::Writer {
public:
    // The test owns the Log and the writer holds it by reference, so the Log must outlive the
    // writer.
    struct Log {
        std::vector<std::string> sends;
        int flushes = 0;
        bool fail_next_send = false;
    };
    explicit FarSideWriter(Log& log) : log_(log) {}
    void write_all(std::span<const std::byte> bytes) override {
        // std::exchange reads the flag and clears it, so exactly one send fails per setting.
        if (std::exchange(log_.fail_next_send, false)) {
            throw pakko::IoError(pakko::ErrorKind::BrokenPipe, "Broken pipe (os error 32)");
        }
        // Each write_all call becomes one entry, so a single "abcd" entry shows that the buffer
        // sent both parts in one call.
        log_.sends.emplace_back(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    void flush() override { ++log_.flushes; }

private:
    Log& log_;
};

// Its type is not IoError, so the test can tell that the encoder's own exception passes through
// write_message unchanged.
struct EncodeFailure {};

TEST(BufferedWriter, SendsWholeMessagesOnlyAndNothingOfAFailedOne) {
    FarSideWriter::Log log;
    net::BufferedWriter writer(std::make_unique<FarSideWriter>(log));

    writer.write_message([](pakko::Writer& w) {
        w.write_all(bytes_of("ab"));
        w.write_all(bytes_of("cd"));
    });
    // The "ef" written before the throw must be discarded, while the earlier "abcd" stays
    // buffered. Nothing reaches the far side before flush.
    EXPECT_THROW(writer.write_message([](pakko::Writer& w) {
        w.write_all(bytes_of("ef"));
        throw EncodeFailure{};
    }),
                 EncodeFailure);
    EXPECT_TRUE(log.sends.empty());

    // Flush sends the buffer in one write_all, then flushes the inner writer once.
    writer.flush();
    EXPECT_EQ(log.sends, std::vector<std::string>{"abcd"});
    EXPECT_EQ(log.flushes, 1);
}

TEST(BufferedWriter, NeverResendsBytesOfAFailedSend) {
    FarSideWriter::Log log;
    net::BufferedWriter writer(std::make_unique<FarSideWriter>(log));
    writer.write_all(bytes_of("lost"));
    log.fail_next_send = true;
    EXPECT_THROW(writer.flush(), pakko::IoError);

    // The failed flush dropped "lost" from the buffer, so the next flush sends only "next".
    writer.write_all(bytes_of("next"));
    writer.flush();
    EXPECT_EQ(log.sends, std::vector<std::string>{"next"});
}

TEST(BufferedWriter, DropsUnflushedBytesOnDestruction) {
    FarSideWriter::Log log;
    {
        net::BufferedWriter writer(std::make_unique<FarSideWriter>(log));
        writer.write_all(bytes_of("half"));
    }
    // Destruction neither sends the buffered "half" nor flushes the inner writer.
    EXPECT_TRUE(log.sends.empty());
    EXPECT_EQ(log.flushes, 0);
}

}  // namespace

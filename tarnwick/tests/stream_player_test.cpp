/*
 * Tests the stream player by feeding it client bytes scripted in advance and recording everything
 * it writes and every debug handler it calls. OwningReader plays back the client's bytes.
 * RecordingWriter logs each write and flush into the shared `Events` list. Peer bundles that list
 * with debug handlers that log into it too, so a single ordered vector shows how writes, flushes
 * and handler calls interleave. The hex constants spell out the wire form of each message. The
 * last test checks the empty and errored players alongside.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <pakko/pakko.hpp>

#include "test_support/log_capture.hpp"
#include "test_support/bytes.hpp"
#include "fake_game.hpp"
#include "tarnwick/net/buffered_reader.hpp"
#include "tarnwick/net/buffered_writer.hpp"
#include "tarnwick/net/tcp_listener.hpp"
#include "tarnwick/player/simple.hpp"
#include "tarnwick/player/stream.hpp"

using test_support::hex;
using test_support::to_hex;

namespace {

using G = fake::Game;
using tarnwick::player::DebugHandlersOf;
using tarnwick::player::DebugInterfaceOf;
using tarnwick::player::PlayerError;
using GameStreamPlayer = tarnwick::player::stream::StreamPlayer<G>;
using Command = tarnwick::debug::DebugCommand<fake::DebugData>;

// Everything that happened on the application's side, in order: bytes
// written ("write <hex>"), flushes, and calls of the debug handlers.
using Events = std::shared_ptr<std::vector<std::string>>;

class OwningReader final : public pakko::Reader {
public:
    explicit OwningReader(std::vector<std::byte> bytes) : bytes_(std::move(bytes)), reader_(bytes_) {}
    void read_exact(std::span<std::byte> out) override { reader_.read_exact(out); }

private:
    // `bytes_` must stay declared before `reader_`: members are initialized in declaration order,
    // so `reader_` is built over the vector after it has been moved in.
    std::vector<std::byte> bytes_;
    pakko::MemoryReader reader_;
};

class RecordingWriter final : public pakko::Writer {
public:
    RecordingWriter(Events events, bool gone) : events_(events), gone_(gone) {}
    void write_all(std::span<const std::byte> bytes) override {
        // With `gone` set, every write throws before anything is recorded, so no "write" event
        // appears; `flush` still records.
        if (gone_) throw pakko::IoError(pakko::ErrorKind::BrokenPipe, "Broken pipe (os error 32)");
        events_->push_back("write " + to_hex({bytes.begin(), bytes.end()}));
    }
    void flush() override { events_->push_back("flush"); }

private:
    Events events_;
    bool gone_;
};

// The client's side of the exchange, scripted in advance.
struct Peer {
    Events events = std::make_shared<std::vector<std::string>>();
    // Logs each command as "<index> action|update add <text>", or as "command <variant index>" for
    // any command other than Add. The state handler returns index + 40. For index 2 that is 42,
    // which the player sends back as "2A 00 00 00"; for index 1 it is 41, sent as "29".
    DebugHandlersOf<G> handlers{[this](std::size_t index, bool in_update, Command command) {
                                    std::string text = std::to_string(index) + (in_update ? " update " : " action ");
                                    if (auto* add = std::get_if<tarnwick::debug::Add<fake::DebugData>>(&command.value)) {
                                        text += "add " + add->data.text;
                                    } else {
                                        text += "command " + std::to_string(command.value.index());
                                    }
                                    events->push_back(text);
                                },
                                [this](std::size_t index) {
                                    events->push_back("state " + std::to_string(index));
                                    return fake::DebugState{index + 40};
                                }};

    // Every player made here shares the same `events`, so a test that makes two players sees both
    // in one log.
    std::unique_ptr<GameStreamPlayer> player(const std::string& client_bytes, bool gone = false) {
        return std::make_unique<GameStreamPlayer>(std::make_unique<OwningReader>(hex(client_bytes)),
                                        std::make_unique<RecordingWriter>(events, gone));
    }
};

const fake::View VIEW{2, 5};
const std::string VIEW_HEX = "02 00 00 00 05 00 00 00";
// Server messages start with a four-byte tag: 0 asks for an action and carries the view plus a
// trailing debug-available byte, 2 starts a debug update, and 1 is Finish.
const std::string GET_ACTION_NO_DEBUG = "write 00 00 00 00 " + VIEW_HEX + " 00";
const std::string GET_ACTION_DEBUG = "write 00 00 00 00 " + VIEW_HEX + " 01";
const std::string DEBUG_UPDATE = "write 02 00 00 00 " + VIEW_HEX;
const std::string FINISH = "write 01 00 00 00";

// Client messages also open with a four-byte tag. 1 is an action, 0 a debug message whose next tag
// picks the command (0 Add with a length-prefixed text, 1 as in CLEAR), 3 asks for the debug state
// and 2 ends a debug update.
const std::string ACTION_7 = "01 00 00 00 01 00 00 00 00 00 00 00 07 00 00 00 ";
const std::string ADD_AB = "00 00 00 00 00 00 00 00 02 00 00 00 61 62 ";
const std::string CLEAR = "00 00 00 00 01 00 00 00 ";
const std::string REQUEST_STATE = "03 00 00 00 ";
const std::string DONE = "02 00 00 00 ";

fake::Action action_7() {
    fake::Action action;
    action.values[0] = 7;
    return action;
}

// Only PlayerError is caught; any other exception, including a Panic, propagates out of the test
// body.
std::string error_of(const std::function<void()>& request) {
    try {
        request();
    } catch (const PlayerError& error) {
        return error.what();
    }
    return "no error";
}

TEST(StreamPlayer, ActionAnsweredAtOnce) {
    Peer peer;
    auto player = peer.player(ACTION_7);
    EXPECT_EQ(player->get_action(VIEW, nullptr), action_7());
    EXPECT_EQ(*peer.events, (std::vector<std::string>{GET_ACTION_NO_DEBUG, "flush"}));
}

// The handlers run in the order their messages arrive. The state reply for index 2 is written and
// flushed before the action is read.
TEST(StreamPlayer, DebugExchangesBeforeTheAction) {
    Peer peer;
    auto player = peer.player(ADD_AB + CLEAR + REQUEST_STATE + ACTION_7);
    DebugInterfaceOf<G> debug(2, peer.handlers, false);
    EXPECT_EQ(player->get_action(VIEW, &debug), action_7());
    EXPECT_EQ(*peer.events, (std::vector<std::string>{GET_ACTION_DEBUG, "flush", "2 action add ab",
                                                      "2 action command 1", "state 2",
                                                      "write 2A 00 00 00", "flush"}));
}

// The second player fails on its state request after sending only its own GetAction, so the shared
// log holds exactly two requests.
TEST(StreamPlayer, WithoutDebugInterfaceCommandsAreDroppedAndStateRequestsFail) {
    Peer peer;
    auto dropping = peer.player(CLEAR + ACTION_7);
    EXPECT_EQ(dropping->get_action(VIEW, nullptr), action_7());

    auto asking = peer.player(REQUEST_STATE + ACTION_7);
    EXPECT_EQ(error_of([&] { asking->get_action(VIEW, nullptr); }),
              "IO error: Requested debug state with no debug interface available");
    EXPECT_EQ(*peer.events, (std::vector<std::string>{GET_ACTION_NO_DEBUG, "flush", GET_ACTION_NO_DEBUG, "flush"}));
}

TEST(StreamPlayer, DebugUpdateRunsUntilDone) {
    Peer peer;
    auto player = peer.player(ADD_AB + REQUEST_STATE + DONE + ACTION_7);
    // The `true` marks the interface as being in an update, which makes the handler log "update"
    // rather than "action".
    DebugInterfaceOf<G> debug(1, peer.handlers, true);
    player->debug_update(VIEW, debug);
    EXPECT_EQ(*peer.events, (std::vector<std::string>{DEBUG_UPDATE, "flush", "1 update add ab", "state 1",
                                                      "write 29 00 00 00", "flush"}));
    // The next request reads on where the update stopped.
    EXPECT_EQ(player->get_action(VIEW, nullptr), action_7());
}

TEST(StreamPlayer, ProtocolViolationsFailTheRequestAndEndTheConnection) {
    struct Case {
        std::string client_bytes;
        bool debug_update;
        std::string error;
    };
    // The bool case sends an Add-style debug message with command 2 whose flag byte is 5. The two
    // last cases run out of input, one before any tag and one partway through an action.
    const std::vector<Case> cases{
        {DONE, false, "IO error: Unexpected debug update done message in get_action"},
        {ACTION_7, true, "IO error: Unexpected action message in debug update"},
        {CLEAR + "09 00 00 00", false, "IO error: Unexpected tag 9"},
        {"00 00 00 00 02 00 00 00 05", true, "IO error: Bool value should be 0 or 1"},
        {"", false, "IO error: failed to fill whole buffer"},
        {"01 00 00 00 01 00", false, "IO error: failed to fill whole buffer"},
    };
    for (const auto& c : cases) {
        Peer peer;
        auto player = peer.player(c.client_bytes);
        DebugInterfaceOf<G> debug(0, peer.handlers, c.debug_update);
        EXPECT_EQ(error_of([&] {
                      if (c.debug_update) {
                          player->debug_update(VIEW, debug);
                      } else {
                          player->get_action(VIEW, &debug);
                      }
                  }),
                  c.error)
            << c.client_bytes;
        // After any failure the player reports itself disconnected, and destroying it must not
        // even try to send Finish.
        EXPECT_FALSE(player->connected());
        const std::size_t written = peer.events->size();
        player.reset();
        EXPECT_EQ(peer.events->size(), written) << "a failed player still sent something";
    }
}

// Views and debug states are the runner's own data: one it cannot encode
// stops the runner, sends nothing and leaves the client connected, unblamed.
TEST(StreamPlayer, AMessageTheRunnerCannotEncodeIsItsOwnFailure) {
    // 1 << 31 is 2147483648, the value named in the expected panic message.
    constexpr fake::usize TOO_LARGE = fake::usize{1} << 31;
    const fake::View unwritable{2, TOO_LARGE};
    struct Case {
        const char* name;
        std::string client_bytes;
        std::function<void(GameStreamPlayer&, DebugInterfaceOf<G>&)> request;
        std::vector<std::string> sent;
    };
    // Encoding fails before any byte is written, so the first two cases record nothing. The third
    // records its GetAction and flush, then fails while encoding the reply to the state request.
    const std::vector<Case> cases{
        {"a view asking for the action", "", [&](auto& player, auto& debug) { player.get_action(unwritable, &debug); },
         {}},
        {"a view for the debug update", "", [&](auto& player, auto& debug) { player.debug_update(unwritable, debug); },
         {}},
        {"a debug state the client asked for", REQUEST_STATE + ACTION_7,
         [&](auto& player, auto& debug) { player.get_action(VIEW, &debug); }, {GET_ACTION_DEBUG, "flush"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Peer peer;
        // These handlers return an unencodable state, so only a state request from the client
        // triggers the failure.
        DebugHandlersOf<G> handlers{[](std::size_t, bool, Command) {},
                                    [](std::size_t) { return fake::DebugState{TOO_LARGE}; }};
        DebugInterfaceOf<G> debug(2, handlers, true);
        auto player = peer.player(c.client_bytes);
        try {
            c.request(*player, debug);
            ADD_FAILURE() << "encoded";
        } catch (const kimbly::Panic& panic) {
            EXPECT_EQ(panic.message(), "Failed to encode a message to the player: 2147483648 is invalid value");
        }
        EXPECT_EQ(*peer.events, c.sent);
        // A failure to encode is the runner's own, so unlike a protocol violation it leaves the
        // player connected.
        EXPECT_TRUE(player->connected());
    }
}

// A debug message of exactly `size` bytes: its text fills what the tags and
// the length leave.
std::vector<std::byte> debug_message_of(std::size_t size) {
    // The message is 8 bytes of tags, a 4-byte length, then size − 12 'x' characters. For example,
    // size 20 gives 8 of them. Sizes under 12 would wrap the unsigned subtraction.
    std::vector<std::byte> bytes = hex("00 00 00 00 00 00 00 00");
    const auto text = pakko::to_bytes(std::string(size - bytes.size() - 4, 'x'));
    bytes.insert(bytes.end(), text.begin(), text.end());
    return bytes;
}

TEST(StreamPlayer, EachRequestMayBringItsBoundOfBytesAndNoMore) {
    using tarnwick::player::stream::MAX_REQUEST_BYTES;
    const std::vector<std::byte> action = hex(ACTION_7);
    // Each answer is a debug message padded so that it plus ACTION_7 is exactly `size` bytes.
    auto answer_of = [&](std::size_t size) {
        auto bytes = debug_message_of(size - action.size());
        bytes.insert(bytes.end(), action.begin(), action.end());
        return bytes;
    };
    std::vector<std::byte> client;
    // Two answers at exactly the bound pass and a third, one byte over, fails. The error text
    // shows the bound as 8388608.
    for (std::size_t size : {MAX_REQUEST_BYTES, MAX_REQUEST_BYTES, MAX_REQUEST_BYTES + 1}) {
        const auto answer = answer_of(size);
        client.insert(client.end(), answer.begin(), answer.end());
    }
    Peer peer;
    GameStreamPlayer player(std::make_unique<OwningReader>(std::move(client)),
                  std::make_unique<RecordingWriter>(peer.events, false));
    EXPECT_EQ(player.get_action(VIEW, nullptr), action_7());
    EXPECT_EQ(player.get_action(VIEW, nullptr), action_7()) << "each request starts a new count";
    EXPECT_EQ(error_of([&] { player.get_action(VIEW, nullptr); }),
              "IO error: Client sent more than 8388608 bytes in answer to one request");
    EXPECT_FALSE(player.connected());
}

// The first failure throws PlayerError. Asking again is treated as a caller bug and panics
// instead.
TEST(StreamPlayer, RequestAfterAFailureIsABrokenInvariant) {
    Peer peer;
    auto player = peer.player("");
    EXPECT_THROW(player->get_action(VIEW, nullptr), PlayerError);
    try {
        player->get_action(VIEW, nullptr);
        ADD_FAILURE() << "asked again";
    } catch (const kimbly::Panic& panic) {
        EXPECT_EQ(panic.message(), "Called get_action after error");
    }
}

TEST(StreamPlayer, DestroyingAConnectedPlayerSendsFinish) {
    Peer peer;
    // A player that was never asked anything still sends Finish and flushes when it is destroyed.
    peer.player("").reset();
    EXPECT_EQ(*peer.events, (std::vector<std::string>{FINISH, "flush"}));
}

TEST(StreamPlayer, FinishToAGonePeerOnlyWarns) {
    IN_CHILD_WITH_LOG(kimbly::logger::LevelFilter::Warn, [] {
        Peer peer;
        // The Finish write throws broken pipe inside the destructor. The player logs it as one
        // warning under its target rather than letting it escape.
        EXPECT_NO_THROW(peer.player("", true).reset());
        EXPECT_EQ(test_support::LogCapture::records("tarnwick::player::stream"),
                  (std::vector<std::string>{"WARN Broken pipe (os error 32)"}));
    });
}

TEST(StreamPlayer, FinishOverADepartedSocketNeitherThrowsNorRaisesSigpipe) {
    IN_CHILD_WITH_LOG(kimbly::logger::LevelFilter::Warn, [] {
        // SIGPIPE is restored to its default, so any write that raised it would end the child and
        // fail the test.
        std::signal(SIGPIPE, SIG_DFL);  // a raised SIGPIPE would now end the child
        auto listener = tarnwick::net::TcpListener::bind("127.0.0.1", 0);
        auto client = tarnwick::net::TcpStream::connect("127.0.0.1", listener.local_port());
        auto accepted = listener.accept_one(std::chrono::seconds(5));
        auto& server = std::get<tarnwick::net::TcpStream>(accepted);
        { auto closing = std::move(client); }
        // Writes until the departure is known on this side.
        auto probe = server.try_clone();
        const std::vector<std::byte> chunk(64 * 1024);
        try {
            // Writing up to 1000 chunks of 64 KiB gives the local socket time to learn the peer
            // has closed. The expected error is swallowed.
            for (int i = 0; i < 1000; ++i) probe.write_all(chunk);
        } catch (const pakko::IoError&) {
        }
        auto writer = std::make_unique<tarnwick::net::BufferedWriter>(
            std::make_unique<tarnwick::net::TcpStream>(server.try_clone()));
        auto reader = std::make_unique<tarnwick::net::BufferedReader>(std::move(server));
        // The temporary is built and destroyed within the expression, so its destructor's Finish
        // attempt over the dead socket is what this checks.
        EXPECT_NO_THROW(GameStreamPlayer(std::move(reader), std::move(writer)));
        EXPECT_EQ(test_support::LogCapture::records("tarnwick::player::stream").size(), 1u);
    });
}

TEST(SimplePlayers, EmptyActsNeverAndErroredAlwaysFails) {
    Peer peer;
    DebugInterfaceOf<G> debug(0, peer.handlers, true);
    tarnwick::player::EmptyPlayer<G> empty;
    // The empty player answers with a default action and treats a debug update as a no-op.
    EXPECT_EQ(empty.get_action(VIEW, &debug), fake::Action{});
    EXPECT_NO_THROW(empty.debug_update(VIEW, debug));

    // The errored player prefixes its stored message with "IO error: " on every request. Both
    // request kinds fail the same way on repeated calls, and neither ever reaches the handlers.
    tarnwick::player::ErroredPlayer<G> errored("IO error: Connection refused");
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(error_of([&] { errored.get_action(VIEW, nullptr); }), "IO error: IO error: Connection refused");
        EXPECT_EQ(error_of([&] { errored.debug_update(VIEW, debug); }), "IO error: IO error: Connection refused");
    }
    EXPECT_TRUE(peer.events->empty());
}

}  // namespace

// A TCP player that draws for its own debugging the way a strategy that draws
// its state does: with every action it adds `--items` debug items, and on each
// debug update it sends a Clear and the same items again. It never acts.
// For measuring the viewer from outside: it prints one line per tick,
// "<milliseconds since the epoch> <ticks so far>", so that a script can count
// the ticks played while it counts the window's frames.
//
//   velmora_debug_draw_client --port 31001 --kind lines --items 4000
//   velmora_debug_draw_client --port 31001 --kind log --items 1 --bytes 7340032
//
//   --vary 1 moves every item with each tick, as a strategy's drawing of its
// state does; by default the items stay where they are.
//
// Kinds: "lines" (one-line Primitives items across the map, the most pixels
// a line costs), "steps" (one-line items from a cell to the next, as a
// path's steps), "log" (Log
// items of `--bytes` bytes each), "placed" (PlacedText items of `--bytes`
// bytes each, placed across the map).
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <pakko/io.hpp>
#include <pakko/pakko.hpp>
#include <tarnwick/lib/messages.hpp>
#include <tarnwick/net/buffered_reader.hpp>
#include <tarnwick/net/tcp_stream.hpp>

#include "velmora/game.hpp"

namespace {

using velmora::Game;
using velmora::model::DebugData;

struct Options {
    std::uint16_t port = 31001;
    std::string kind = "lines";
    std::size_t items = 100;
    std::size_t bytes = 16;
    bool vary = false;
};

Options parse(int argc, char** argv) {
    Options options;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        const std::string value = argv[i + 1];
        if (name == "--port") options.port = static_cast<std::uint16_t>(std::stoul(value));
        else if (name == "--kind") options.kind = value;
        else if (name == "--items") options.items = std::stoul(value);
        else if (name == "--bytes") options.bytes = std::stoul(value);
        else if (name == "--vary") options.vary = value != "0";
        else throw std::invalid_argument("unknown option " + name);
    }
    return options;
}

// Spread over the 80 x 80 map, so that the items cover the view as a
// strategy's paths would.
kimbly::Vec2F32 spot(std::size_t index, std::size_t salt) {
    return {static_cast<float>((index * 37 + salt * 11) % 80) + 0.5f,
            static_cast<float>((index * 53 + salt * 29) % 80) + 0.5f};
}

DebugData item(const Options& options, std::size_t index) {
    const kimbly::ColorF32 color{static_cast<float>(index % 7) / 6.0f, 1.0f - static_cast<float>(index % 5) / 4.0f,
                                 0.5f, 1.0f};
    if (options.kind == "log") return {DebugData::Log{std::string(options.bytes, 'x')}};
    if (options.kind == "placed") {
        return {DebugData::PlacedText{{spot(index, 0), {0, 0}, color}, std::string(options.bytes, 'x'), 0.5f, 12.0f}};
    }
    kimbly::Vec2F32 to = spot(index, 1);
    if (options.kind == "steps") {
        const auto from = spot(index, 0);
        to = index % 2 == 0 ? kimbly::Vec2F32{from.x + 1, from.y} : kimbly::Vec2F32{from.x, from.y + 1};
    } else if (options.kind != "lines") {
        throw std::invalid_argument("unknown kind " + options.kind);
    }
    return {DebugData::Primitives{{{spot(index, 0), {0, 0}, color}, {to, {0, 0}, color}},
                                  velmora::model::PrimitiveType::Lines}};
}

using Command = tarnwick::debug::DebugCommand<DebugData>;

std::vector<std::byte> encode(const Command& command) {
    return pakko::to_bytes(tarnwick::ClientMessage<Game>{tarnwick::client_message::DebugMessage<Game>{command}});
}

// `shift` moves every item on by that many places.
std::vector<std::byte> encode_items(const Options& options, std::size_t shift) {
    std::vector<std::byte> bytes;
    for (std::size_t index = 0; index < options.items; ++index) {
        auto one = encode(Command{tarnwick::debug::Add<DebugData>{item(options, index + shift)}});
        bytes.insert(bytes.end(), one.begin(), one.end());
    }
    return bytes;
}

tarnwick::net::TcpStream connect(std::uint16_t port) {
    while (true) {
        try {
            return tarnwick::net::TcpStream::connect("127.0.0.1", port);
        } catch (const pakko::IoError&) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
}

long long now_ms() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = parse(argc, argv);
    // Encoded once: the client's own cost stays out of what is measured.
    auto items = encode_items(options, 0);
    const auto clear = encode(Command{tarnwick::debug::Clear{}});
    const auto action = pakko::to_bytes(
        tarnwick::ClientMessage<Game>{tarnwick::client_message::ActionMessage<Game>{velmora::model::Action{}}});
    const auto update_done =
        pakko::to_bytes(tarnwick::ClientMessage<Game>{tarnwick::client_message::DebugUpdateDone{}});

    auto stream = connect(options.port);
    stream.set_nodelay(true);
    tarnwick::net::TcpStream writer = stream.try_clone();
    tarnwick::net::BufferedReader reader(std::move(stream), 1 << 18);
    pakko::write(writer, std::string());
    std::size_t ticks = 0;
    try {
        while (true) {
            const auto message = pakko::read<tarnwick::ServerMessage<Game>>(reader);
            if (const auto* get = std::get_if<tarnwick::server_message::GetAction<Game>>(&message.value)) {
                if (options.vary) items = encode_items(options, ticks + 1);
                if (get->debug_available) writer.write_all(items);
                writer.write_all(action);
                std::printf("%lld %zu\n", now_ms(), ++ticks);
                std::fflush(stdout);
            } else if (std::holds_alternative<tarnwick::server_message::DebugUpdate<Game>>(message.value)) {
                writer.write_all(clear);
                writer.write_all(items);
                writer.write_all(update_done);
            } else {
                break;
            }
        }
    } catch (const pakko::IoError&) {
        // The runner went away; what was counted stands.
    }
    return 0;
}

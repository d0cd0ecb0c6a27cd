#pragma once
// The live game-log writer: the initial state in full, then per tick the
// events and the state's delta from the previous tick.
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include <kimbly/diff.hpp>
#include <kimbly/panic.hpp>
#include <kimbly/platform/core/error.hpp>
#include <pakko/pakko.hpp>

#include "tarnwick/processor/game_processor.hpp"

namespace tarnwick {

inline constexpr std::string_view REPLAY_WRITE_FAILED = "Failed to write replay";

// Writes one call's part of the log: the events when given, then the full
// state on the first call and the delta from `last` after it.
template <Game G>
void write_replay_tick(pakko::Writer& out, const std::vector<EventOf<G>>* events, const G& current,
                       std::optional<G>& last) {
    if (events) pakko::write(out, *events);
    if (last) {
        const auto delta = kimbly::diff(*last, current);
        pakko::write(out, delta);
        // The kept state follows by its delta: a tick changes a few dozen
        // of thousands of entities, and copying the whole state cost more
        // than the diff itself.
        kimbly::update(*last, delta);
    } else {
        pakko::write(out, current);
        last = current;
    }
    out.flush();
}

// Call it once with no events and the initial state before handing it to
// the processor. Every call ends with a flush: a window that is closed
// without tearing the processor down must not lose the end of the log.
// `path` is the file `writer` writes, which its failures name; empty for a
// writer into no file.
template <Game G>
processor::TickHandler<G> save_replay_tick_handler(std::unique_ptr<pakko::Writer> writer,
                                                   std::filesystem::path path = {}) {
    struct State {
        std::unique_ptr<pakko::Writer> writer;
        std::filesystem::path path;
        std::optional<G> last;
    };
    auto state = std::make_shared<State>(State{std::move(writer), std::move(path), std::nullopt});
    return [state](const std::vector<EventOf<G>>* events, const G& current) {
        kimbly::expect(
            [&] {
                try {
                    write_replay_tick(*state->writer, events, current, state->last);
                } catch (const kimbly::platform::Error&) {
                    throw;
                } catch (const pakko::IoError& error) {
                    if (state->path.empty()) throw;
                    throw kimbly::platform::Error::of_file(state->path, error);
                }
            },
            REPLAY_WRITE_FAILED);
    };
}

}  // namespace tarnwick

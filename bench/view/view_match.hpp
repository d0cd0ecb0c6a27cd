#pragma once
// What the view benchmarks share: the engine's display fixture opened
// outside a test run, the viewer's assets, and the match they show.
#include <chrono>
#include <optional>
#include <stdexcept>
#include <thread>

#include <kimbly/chacha20.hpp>
#include <vindle/testing/context_gl_test.hpp>

#include "velmora/model/init.hpp"
#include "velmora/model/turn.hpp"
#include "velmora/renderer/draw/assets.hpp"
#include "velmora/renderer/game_history.hpp"

namespace velmora::bench {

// Enough ticks for the players' units to spread over the map.
inline constexpr int MATCH_TICKS = 200;

struct Display final : vindle::testing::ContextGlTest {
    void open() {
        SetUp();
        if (!ovra || !engine) throw std::runtime_error("no GL context (run under xvfb-run -a)");
    }
    void close() { TearDown(); }
    void TestBody() override {}
};

inline renderer::Assets load_assets(vindle::Vindle& engine) {
    auto future = vindle::asset::LoadAsset<renderer::Assets>::load(engine, VELMORA_ASSETS_DIR);
    for (;;) {
        if (auto result = future->poll()) {
            if (!result->ok()) throw std::runtime_error(result->error().what());
            return std::move(result->value());
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// A 4-player Finals match of MATCH_TICKS ticks from a fixed seed, its
// players idle, into `history`.
inline void play_finals(std::optional<GameHistory>& history) {
    auto rng = kimbly::rng::ChaCha20Rng::seed_from_u64(5);
    auto game = model::init(rng, 4, model::options_from({model::Finals{}}));
    history.emplace(game);
    auto push = history->tick_handler();
    for (int tick = 0; tick < MATCH_TICKS; ++tick) {
        auto events = model::process_turn(game, rng, {});
        push(game, std::move(events));
    }
}

}  // namespace velmora::bench

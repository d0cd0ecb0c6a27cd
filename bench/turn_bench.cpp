// Ticks of a whole four-player quick-start match on the Finals preset, with
// and without the players' decisions, and single searches across the map.
#include <benchmark/benchmark.h>

#include <map>
#include <vector>

#include <kimbly/chacha20.hpp>

#include "velmora/model/frames.hpp"
#include "velmora/model/init.hpp"
#include "velmora/model/options.hpp"
#include "velmora/model/pathfind.hpp"
#include "velmora/model/player_view.hpp"
#include "velmora/model/sight.hpp"
#include "velmora/model/step_plan.hpp"
#include "velmora/model/tick_state.hpp"
#include "velmora/model/tile_map.hpp"
#include "velmora/model/turn.hpp"
#include "velmora/quickstart_player.hpp"

namespace {

using namespace velmora::model;

constexpr usize MATCH_TICKS = 1000;

// The match draws from the generator it is given, so a generator seeded the same way always starts
// from the same map and continues the same sequence afterwards.
Model finals(kimbly::rng::Rng& rng) { return init(rng, 4, options_from(OptionsPreset{Finals{}})); }

// Each player decides from its own view of the model; the action then goes through convert_action
// with that player's index and is stored under that index, so the map is ordered by player index.
std::map<usize, Action> quickstart_orders(const Model& model) {
    std::map<usize, Action> actions;
    for (const Player& player : model.players.iter()) {
        Action action = velmora::quickstart_player::decide(player_view(model, player));
        convert_action(model, action, player.index);
        actions[player.index] = std::move(action);
    }
    return actions;
}

// A whole match, views and decisions included; one iteration is 1000 ticks.
void BM_QuickStartMatch(benchmark::State& state) {
    // Each iteration seeds a new generator with 42, so every iteration plays the same match from
    // the start.
    for (auto _ : state) {
        auto rng = kimbly::rng::ChaCha20Rng::seed_from_u64(42);
        Model model = finals(rng);
        // The orders are computed inside the timed loop, so views and decisions count along with
        // process_turn.
        for (usize tick = 0; tick < MATCH_TICKS; ++tick) process_turn(model, rng, quickstart_orders(model));
        benchmark::DoNotOptimize(model.next_id);
    }
    // kIsRate divides the total by the elapsed time: three iterations of 1000 ticks in 1.5 seconds
    // report 2000 ticks per second.
    state.counters["ticks/s"] =
        benchmark::Counter(static_cast<double>(state.iterations() * MATCH_TICKS), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_QuickStartMatch)->Unit(benchmark::kMillisecond);

// The same match with the orders recorded beforehand: process_turn alone.
void BM_QuickStartTurnsOnly(benchmark::State& state) {
    auto rng = kimbly::rng::ChaCha20Rng::seed_from_u64(42);
    Model start = finals(rng);
    // The generator's state after init is kept so that recording and timing both continue the
    // exact sequence the starting model was made with; orders recorded against one sequence would
    // not fit a match that drew different numbers.
    const auto rng_after_init = rng;
    std::vector<std::map<usize, Action>> recorded;
    {
        // Recording works on a copy, so the starting model stays as init left it for every timed
        // iteration.
        Model model = start;
        auto replay_rng = rng_after_init;
        for (usize tick = 0; tick < MATCH_TICKS; ++tick) {
            recorded.push_back(quickstart_orders(model));
            process_turn(model, replay_rng, recorded.back());
        }
    }
    for (auto _ : state) {
        // Copying the model and the generator is left out of the timing, so only process_turn is
        // measured.
        state.PauseTiming();
        Model model = start;
        auto replay_rng = rng_after_init;
        state.ResumeTiming();
        for (usize tick = 0; tick < MATCH_TICKS; ++tick) process_turn(model, replay_rng, recorded[tick]);
        benchmark::DoNotOptimize(model.next_id);
    }
    state.counters["ticks/s"] =
        benchmark::Counter(static_cast<double>(state.iterations() * MATCH_TICKS), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_QuickStartTurnsOnly)->Unit(benchmark::kMillisecond);

// One search from player 0's builder towards the far corner, with the
// Finals node budget spent in full.
void BM_PathfindAcrossTheMap(benchmark::State& state) {
    auto rng = kimbly::rng::ChaCha20Rng::seed_from_u64(42);
    Model model = finals(rng);
    const TileMap tiles = TileMap::get(model);
    const Player& player = *model.players.get(1);
    const SightGrid sight = sight_range_map(model, &player);
    // If the player has several builders, the last one found in the entity list is kept.
    const Entity* unit = nullptr;
    for (const Entity& entity : model.entities.iter())
        if (entity.player_id == player.id && entity.entity_type == EntityType::BuilderUnit) unit = &entity;
    const kimbly::Vec2Usize target{model.map_size - 1, model.map_size - 1};
    // The estimate ignores its first argument; on an 80-cell map, cell (0, 0) is 79 + 79 = 158
    // from the corner.
    auto goal = [target](usize, kimbly::Vec2Usize cell) { return manhattan_distance(cell, target); };
    // The generator is not reset between iterations, so each search continues from where the
    // previous one left off.
    for (auto _ : state) {
        auto result = pathfind::pathfind(rng, model.map_size, model.entities, model.entity_properties.value, tiles,
                                         sight, *unit, goal, true, model.max_pathfind_nodes);
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_PathfindAcrossTheMap)->Unit(benchmark::kMicrosecond);

// The step planning of every tick of the quick-start match: automatic-attack
// searches for the most part. Ticks are prepared beforehand; one iteration
// plans all of them.
void BM_QuickStartStepPlans(benchmark::State& state) {
    auto rng = kimbly::rng::ChaCha20Rng::seed_from_u64(42);
    Model model = finals(rng);
    struct Tick {
        Model model;
        kimbly::rng::ChaCha20Rng rng;
    };
    std::vector<Tick> ticks;
    for (usize tick = 0; tick < MATCH_TICKS; ++tick) {
        const auto orders = quickstart_orders(model);
        // Every tenth tick is saved before it runs, together with its generator state, which gives
        // 100 snapshots over 1000 ticks.
        if (tick % 10 == 0) ticks.push_back(Tick{model, rng});
        process_turn(model, rng, orders);
    }
    std::vector<TickState> prepared(ticks.size());
    // Preparation runs once, outside the timed loop.
    for (std::size_t at = 0; at < ticks.size(); ++at) start_tick(ticks[at].model, prepared[at]);
    for (auto _ : state) {
        for (std::size_t at = 0; at < ticks.size(); ++at) {
            // The saved generator is copied, so each iteration plans from the same state.
            auto tick_rng = ticks[at].rng;
            // The plan is cleared so that plans from earlier iterations do not pile up.
            prepared[at].step_plan.clear();
            plan_steps(ticks[at].model, tick_rng, prepared[at]);
            benchmark::DoNotOptimize(tick_rng.next_u32());
        }
    }
}
BENCHMARK(BM_QuickStartStepPlans)->Unit(benchmark::kMillisecond);

}  // namespace

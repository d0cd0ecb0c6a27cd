// Both views of a Round1 tick written as the runner sends them: the part of
// the TCP match's tick that grows with the number of entities.
#include <benchmark/benchmark.h>

#include <map>

#include <kimbly/chacha20.hpp>
#include <tarnwick/player/encode_buffer.hpp>

#include "velmora/game.hpp"
#include "velmora/model/init.hpp"
#include "velmora/model/turn.hpp"

namespace {

void BM_EncodeRound1Views(benchmark::State& state) {
    using namespace velmora::model;
    auto rng = kimbly::rng::ChaCha20Rng::seed_from_u64(1);
    Model model = init(rng, 2, options_from(OptionsPreset{Round1{}}));
    for (int tick = 0; tick < 100; ++tick) process_turn(model, rng, {{0, Action{}}, {1, Action{}}});
    tarnwick::player::EncodeBuffer buffers[2];
    std::size_t bytes = 0;
    for (auto _ : state) {
        const PreparedViews prepared(model);
        bytes = 0;
        for (std::size_t index = 0; index < 2; ++index) {
            buffers[index].clear();
            tarnwick::GameTraits<velmora::Game>::encode_player_view(model, index, buffers[index]);
            bytes += buffers[index].bytes().size();
        }
        benchmark::DoNotOptimize(bytes);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_EncodeRound1Views)->Unit(benchmark::kMicrosecond);

}  // namespace

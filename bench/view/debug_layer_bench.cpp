// What the players' debug drawing costs a frame at the window's default size
// on the software renderer: drawn straight every frame, laid from the kept
// picture, and drawn into the layer every frame when it changes each time.
// N one-line items across the map, as a strategy drawing its targets does.
#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <cstddef>
#include <utility>
#include <vector>

#include "velmora/model/model.hpp"
#include "velmora/renderer/draw/debug.hpp"
#include "velmora/renderer/draw/debug_layer.hpp"
#include "velmora/renderer/space/renderer_data.hpp"
#include "view_match.hpp"

namespace {

using namespace velmora;

// The window's default size.
constexpr kimbly::Vec2Usize WINDOW{1024, 768};

// Items are built for indices shift to shift + count - 1, with the same spread as the debug
// client: index 1 goes from (37.5, 53.5) to (48.5, 2.5), since 53 + 29 = 82 wraps to 2.
renderer::debug::DebugDataMap lines(std::size_t count, std::size_t shift) {
    renderer::debug::DebugDataMap map;
    for (std::size_t i = shift; i < count + shift; ++i) {
        const kimbly::ColorF32 color{float(i % 7) / 6, 1 - float(i % 5) / 4, 0.5f, 1};
        const kimbly::Vec2F32 from{float((i * 37) % 80) + 0.5f, float((i * 53) % 80) + 0.5f};
        const kimbly::Vec2F32 to{float((i * 37 + 11) % 80) + 0.5f, float((i * 53 + 29) % 80) + 0.5f};
        model::DebugData line{model::DebugData::Primitives{{{from, {0, 0}, color}, {to, {0, 0}, color}},
                                                           model::PrimitiveType::Lines}};
        // Items alternate between keys 0 and 1 by index parity.
        map[i % 2].shown.push_back(std::move(line));
    }
    return map;
}

enum class Way { Straight, Laid, LaidChanging };

void draw_debug(benchmark::State& state, Way way) {
    bench::Display display;
    display.open();
    {
        const auto count = std::size_t(state.range(0));
        // With a shift of one, all but one item appear in both maps, each under the other key, so
        // every list differs between the two.
        const renderer::debug::DebugDataMap maps[] = {lines(count, 0), lines(count, 1)};
        const renderer::debug::DebugDataMap none;
        model::Model game;
        game.map_size = 80;
        const auto data = renderer::space::create_renderer_data(game);
        const std::vector<model::Event> events;
        const camera::Camera camera{{40, 40}, 0.3f, 1.0f, 48, true};
        const renderer::debug::Renderer straight(display.engine);
        renderer::debug::Layer layer(display.engine);
        std::size_t frame = 0;
        for (auto _ : state) {
            // Only LaidChanging alternates between the maps, so the layer sees a change on every
            // frame; the other ways always draw the first map.
            const auto& map = maps[way == Way::LaidChanging ? frame++ % 2 : 0];
            const renderer::CurrentState shown{game, data, map, std::nullopt, none, 1.0, events};
            auto& target = display.target_of(WINDOW, {0.1f, 0.1f, 0.2f, 1});
            const renderer::DrawArgs args{std::nullopt, target, camera, shown};
            if (way == Way::Straight) {
                straight.draw(args);
            } else {
                layer.draw(args);
            }
            // Waiting for the drawing to finish keeps queued GL work from leaking into the next
            // iteration's time.
            glFinish();
        }
    }
    display.close();
}

void BM_DebugStraight(benchmark::State& state) { draw_debug(state, Way::Straight); }
void BM_DebugLaid(benchmark::State& state) { draw_debug(state, Way::Laid); }
void BM_DebugLaidChanging(benchmark::State& state) { draw_debug(state, Way::LaidChanging); }

// A count of 0 measures what the drawing costs with nothing to show; real time is used because the
// measured time includes the wait in glFinish.
BENCHMARK(BM_DebugStraight)->Arg(0)->Arg(4000)->Arg(40000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DebugLaid)->Arg(0)->Arg(4000)->Arg(40000)->Unit(benchmark::kMillisecond)->UseRealTime();
// No count of 0 here: two empty maps would not change between frames.
BENCHMARK(BM_DebugLaidChanging)->Arg(4000)->Arg(40000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

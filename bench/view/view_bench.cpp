// Frames per second of the viewer drawing a 4-player Finals match at
// 1920x1080 into a texture framebuffer, in each view. Needs a display: run
// it under `xvfb-run -a`; on Mesa's software renderer this is what a
// machine without a GPU gets.
#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include <test_support/scratch_folder.hpp>

#include "velmora/renderer/draw/renderer.hpp"
#include "view_match.hpp"

namespace {

using namespace velmora;
using bench::MATCH_TICKS;

constexpr kimbly::Vec2Usize SIZE{1920, 1080};

void draw_frames(benchmark::State& state, renderer::RendererMode mode) {
    bench::Display display;
    display.open();
    // The preferences' file goes where nobody could have put one before.
    const test_support::ScratchFolder folder("velmora-view-bench-");
    auto preferences = std::make_shared<kimbly::autosave::AutoSave<renderer::Preferences>>(
        kimbly::autosave::AutoSave<renderer::Preferences>::load(folder / renderer::PREFERENCES_FILE));
    preferences->write().renderer.mode = mode;

    std::optional<GameHistory> history;
    bench::play_finals(history);
    {
        renderer::Renderer renderer(display.engine, preferences, {"Ann", "Bob", "Cid", "Dee"},
                                    bench::load_assets(*display.engine));
        auto& target = display.target_of(SIZE);
        // Playback moves between the last ticks, as a replay shown at speed does.
        double time = MATCH_TICKS - 20;
        for (auto _ : state) {
            history->go_to(time, false);
            renderer.update(1.0 / 60);
            renderer.draw(history->current_state(), target);
            glFinish();
            time = time + 0.05 > MATCH_TICKS ? MATCH_TICKS - 20 : time + 0.05;
        }
        state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    }
    history.reset();
    preferences.reset();
    display.close();
}

void BM_SchematicView(benchmark::State& state) { draw_frames(state, renderer::RendererMode::Schematic); }
void BM_SpaceView(benchmark::State& state) { draw_frames(state, renderer::RendererMode::Space); }

BENCHMARK(BM_SchematicView)->Iterations(60)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SpaceView)->Iterations(30)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

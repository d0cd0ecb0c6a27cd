// What turning a frame's model placements into the model program's
// per-instance records costs the main thread: a late Finals frame places
// about 6,000 resource cores and clouds plus the fleet.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "velmora/camera.hpp"
#include "velmora/renderer/draw/model_transform.hpp"

namespace {

using velmora::renderer::ModelPlacement;

void BM_InstanceTransforms(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    std::vector<ModelPlacement> placements;
    for (std::size_t i = 0; i < count; ++i) {
        const float f = static_cast<float>(i);
        placements.push_back({{f * 0.013f, f * 0.007f, 0.4f}, f * 0.37f, (i % 3 == 0) ? f * 0.1f : 0.0f, 0.05f,
                              {0.2f, 0.5f, 1.0f, 0.15f}, (i % 2 == 0) ? 1.0f : 0.0f});
    }
    const kimbly::Mat4F32 projection_view = velmora::camera::Camera{{40, 40}, 0.3f, 1.2f, 45, true}.matrix({1920, 1080});
    std::vector<velmora::renderer::space::obj::InstanceTransform> transforms;
    for (auto _ : state) {
        velmora::renderer::space::obj::instance_transforms(projection_view, placements, transforms);
        benchmark::DoNotOptimize(transforms.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * count));
}

// Leaving out the instances that colour no pixel, where all of them do: the
// whole cost of the test on a frame that gains nothing from it.
void BM_KeepVisible(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    std::vector<ModelPlacement> placements;
    for (std::size_t i = 0; i < count; ++i) {
        const float f = static_cast<float>(i);
        placements.push_back({{std::fmod(f * 0.37f, 80.0f), std::fmod(f * 0.11f, 80.0f), 0.4f}, f * 0.37f, 0.0f,
                              0.8f, {0.2f, 0.5f, 1.0f, 0.15f}, 0.0f});
    }
    const kimbly::Mat4F32 projection_view = velmora::camera::Camera{{40, 40}, 0.3f, 1.2f, 45, true}.matrix({1920, 1080});
    std::vector<velmora::renderer::space::obj::InstanceTransform> all;
    velmora::renderer::space::obj::instance_transforms(projection_view, placements, all);
    const velmora::renderer::space::obj::MeshBounds bounds{{-1, -1, 0}, {1, 1, 1}};
    std::vector<velmora::renderer::space::obj::InstanceTransform> transforms;
    for (auto _ : state) {
        transforms = all;
        velmora::renderer::space::obj::keep_visible(transforms, bounds, {1920, 1080});
        benchmark::DoNotOptimize(transforms.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * count));
}

}  // namespace

BENCHMARK(BM_InstanceTransforms)->Arg(6000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KeepVisible)->Arg(6000)->Unit(benchmark::kMicrosecond);

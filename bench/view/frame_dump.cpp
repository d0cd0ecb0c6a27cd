// Writes the space view's pixels of the view benchmark's match, with its
// stars scattered from a fixed seed, to a folder as raw RGBA files: two
// builds' folders compared byte for byte show whether a change to the
// drawing moved a pixel. Needs a display: run it under `xvfb-run -a`.
#include <epoxy/gl.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <kimbly/chacha20.hpp>
#include <tarnwick/app/history/history.hpp>
#include <vindle/testing/context_gl_test.hpp>

#include "velmora/model/init.hpp"
#include "velmora/model/turn.hpp"
#include "velmora/renderer/draw/assets.hpp"
#include "velmora/renderer/draw/space_renderer.hpp"
#include "velmora/renderer/renderer_camera.hpp"

namespace {

using namespace velmora;

constexpr kimbly::Vec2Usize SIZE{1920, 1080};
constexpr int TICKS = 200;

struct Display final : vindle::testing::ContextGlTest {
    void open() {
        SetUp();
        if (!ovra || !engine) throw std::runtime_error("no GL context (run under xvfb-run -a)");
    }
    void close() { TearDown(); }
    void TestBody() override {}
};

renderer::Assets load_assets(vindle::Vindle& engine) {
    auto future = vindle::asset::LoadAsset<renderer::Assets>::load(engine, VELMORA_ASSETS_DIR);
    for (;;) {
        if (auto result = future->poll()) {
            if (!result->ok()) throw std::runtime_error(result->error().what());
            return std::move(result->value());
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// One frame drawn and finished, apart so that a profiler can count only
// what drawing costs: callgrind --collect-atstart=no --toggle-collect=draw_frame.
[[gnu::noinline]] std::vector<std::uint8_t> draw_frame(renderer::space::Renderer& space,
                                                       const renderer::DrawArgs& args) {
    space.draw(args);
    glFinish();
    return ovra::testing::read_pixels(args.framebuffer);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    Display display;
    display.open();
    {
        auto rng = kimbly::rng::ChaCha20Rng::seed_from_u64(5);
        auto game = model::init(rng, 4, model::options_from({model::Finals{}}));
        std::optional<tarnwick::app::history::History<model::Model, renderer::space::RendererData>> history;
        history.emplace(game);
        auto push = history->tick_handler();
        for (int tick = 0; tick < TICKS; ++tick) {
            auto events = model::process_turn(game, rng, {});
            push(game, std::move(events));
        }
        auto stars = kimbly::rng::ChaCha20Rng::seed_from_u64(11);
        auto assets = load_assets(*display.engine);
        renderer::space::Renderer space(display.engine, std::move(assets.space), stars);
        auto& target = display.target_of(SIZE);
        const std::vector<camera::Camera> cameras{
            renderer::default_camera_for_map(game.map_size),
            camera::Camera{{22.0f, 27.0f}, 0.7f, 0.9f, 9.0f, true},
            camera::Camera{{60.0f, 50.0f}, -1.2f, 0.35f, 14.0f, true},
            camera::Camera{{40.0f, 40.0f}, 0.3f, camera::HALF_PI, 20.0f, false},
        };
        // The programs' machine code is made on their first draw: the frames
        // compared come after one drawn and dropped.
        history->go_to(TICKS - 1.5, false);
        space.draw({std::nullopt, target, cameras.back(), history->current_state()});
        glFinish();
        int frame = 0;
        for (std::size_t c = 0; c < cameras.size(); ++c) {
            for (double time : {TICKS - 20.0, TICKS - 19.7, TICKS - 10.35, TICKS - 4.55, TICKS - 0.0}) {
                history->go_to(time, false);
                const renderer::DrawArgs args{std::nullopt, target, cameras[c], history->current_state()};
                const auto pixels = draw_frame(space, args);
                const auto name = folder / ("frame-" + std::to_string(frame++) + ".rgba");
                std::ofstream out(name, std::ios::binary);
                out.write(reinterpret_cast<const char*>(pixels.data()), static_cast<std::streamsize>(pixels.size()));
                if (frame == 2 || frame == 7) {
                    ovra::testing::write_png((folder / ("frame-" + std::to_string(frame - 1) + ".png")).string(), SIZE,
                                             pixels);
                }
            }
        }
        history.reset();
    }
    display.close();
    return 0;
}

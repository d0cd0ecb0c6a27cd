// Writes the space view's pixels of the view benchmark's match, its stars
// scattered from a fixed seed, as raw RGBA files, a few camera positions at
// a few playback times each, into a new folder of its own under the folder
// it is given, and prints that folder's path: two builds' folders compared
// byte for byte show whether a change to the drawing moved a pixel. Needs a
// display: run it under `xvfb-run -a`.
#include <epoxy/gl.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <kimbly/chacha20.hpp>
#include <kimbly/platform/files/folder.hpp>
#include <kimbly/platform/this_process/random_bytes.hpp>

#include "velmora/renderer/draw/space_renderer.hpp"
#include "velmora/renderer/renderer_camera.hpp"
#include "view_match.hpp"

namespace {

using namespace velmora;
using bench::MATCH_TICKS;

constexpr kimbly::Vec2Usize SIZE{1920, 1080};

// One frame drawn, finished and read back, apart so that a profiler can
// count only what frames cost:
//   callgrind --collect-atstart=no '--toggle-collect=*draw_frame*'
[[gnu::noinline]] std::vector<std::uint8_t> draw_frame(renderer::space::Renderer& space,
                                                       const renderer::DrawArgs& args) {
    space.draw(args);
    glFinish();
    return ovra::testing::read_pixels(args.framebuffer);
}

// A new folder under `parent` for the user alone, its name unforeseeable,
// so that no folder another user put in place receives the frames.
kimbly::platform::Folder new_private_folder(const std::filesystem::path& parent) {
    const std::string name = "frames-" + kimbly::platform::random_hex(6);
    // Throws kimbly::platform::Error naming the folder.
    const auto folder = kimbly::platform::Folder::make(kimbly::platform::place_of(
        parent / name, kimbly::platform::PlaceFor::Making, {.missing = kimbly::platform::MissingFolders::Stop}));
    folder.set_access({0700, folder.access().group});
    return folder;
}

// Written in the folder made, never by its path again.
void write_raw(const kimbly::platform::Folder& folder, const std::string& name, const std::vector<std::uint8_t>& pixels) {
    // Throws kimbly::platform::Error naming the file.
    folder.write_file(name, {reinterpret_cast<const char*>(pixels.data()), pixels.size()});
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <parent folder>\n", argv[0]);
        return 2;
    }
    const kimbly::platform::Folder frames = new_private_folder(argv[1]);
    std::printf("%s\n", frames.path().c_str());
    bench::Display display;
    display.open();
    {
        std::optional<GameHistory> history;
        bench::play_finals(history);
        auto stars = kimbly::rng::ChaCha20Rng::seed_from_u64(11);
        renderer::space::Renderer space(display.engine, bench::load_assets(*display.engine).space, stars);
        auto& target = display.target_of(SIZE);
        // The start-up view, two tilted close-ups and a flat one.
        const std::vector<camera::Camera> cameras{
            renderer::default_camera_for_map(history->current_state().game.map_size),
            camera::Camera{{22.0f, 27.0f}, 0.7f, 0.9f, 9.0f, true},
            camera::Camera{{60.0f, 50.0f}, -1.2f, 0.35f, 14.0f, true},
            camera::Camera{{40.0f, 40.0f}, 0.3f, camera::HALF_PI, 20.0f, false},
        };
        // Bullets fly in a tick's first half and explosions show after it.
        const std::vector<double> times{MATCH_TICKS - 20.0, MATCH_TICKS - 19.7, MATCH_TICKS - 10.35,
                                        MATCH_TICKS - 4.55, MATCH_TICKS - 0.0};
        // The programs' machine code is made on their first draw: the frames
        // written come after one drawn and dropped, unlike any of them.
        history->go_to(MATCH_TICKS - 1.5, false);
        space.draw({std::nullopt, target, cameras.back(), history->current_state()});
        glFinish();
        int frame = 0;
        for (const camera::Camera& camera : cameras) {
            for (std::size_t t = 0; t < times.size(); ++t, ++frame) {
                history->go_to(times[t], false);
                const auto pixels = draw_frame(space, {std::nullopt, target, camera, history->current_state()});
                const std::string name = "frame-" + std::to_string(frame);
                write_raw(frames, name + ".rgba", pixels);
                // One picture of each camera for a person to look at.
                if (t == 1) frames.write_file(name + ".png", ovra::testing::png_of(SIZE, pixels));
            }
        }
        history.reset();
    }
    display.close();
    return 0;
}

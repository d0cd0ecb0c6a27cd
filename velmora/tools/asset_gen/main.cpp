// Writes the viewer's 58 asset files into the folder given as the only
// argument. Everything is drawn and modelled here from code, the same bytes
// on every run, so the build makes the assets and nothing binary is kept in
// the sources.
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <kimbly/platform/files/folder.hpp>
#include <kimbly/platform/paths/place.hpp>
#include <pakko/io.hpp>

#include "models.hpp"
#include "palette.hpp"
#include "pictures.hpp"

namespace {

using namespace asset_gen;

// path is relative to the assets folder. content builds the file's bytes only when it is called.
struct Output {
    std::string path;
    std::function<std::string()> content;
};

Output picture(std::string path, std::function<Image()> draw) {
    // draw is copied into the lambda, so the Output stays valid after this call returns.
    return {std::move(path), [draw] { return draw().png(); }};
}

Output model(std::string path, std::function<Model()> build) {
    return {std::move(path), [build] { return obj_text(build(), SWATCHES_ACROSS); }};
}

void seat_textures(std::vector<Output>& outputs, const std::string& folder) {
    for (int seat = 0; seat < 4; ++seat) {
        // seat is captured by value, so each of the four lambdas keeps its own index, 0 to 3,
        // while the file names run from 1 to 4.
        outputs.push_back(picture(folder + "/texture-" + std::to_string(seat + 1) + ".png",
                                  [seat] { return model_texture(seat); }));
    }
}

// There are 10 single files, plus 3 ships × (model, four textures, trail) = 18, plus 6 buildings ×
// (model, four textures) = 30. That makes 58 in all.
std::vector<Output> outputs() {
    std::vector<Output> all{
        picture("unit/builder.png", builder_icon),     picture("unit/ranged.png", ranged_icon),
        picture("unit/melee.png", melee_icon),         picture("buildings/house.png", house_icon),
        picture("buildings/turret.png", turret_icon),  picture("glow.png", glow_sprite),
        model("cloud.obj", cloud),                     picture("explosion.png", explosion_sprite),
        picture("repair.png", repair_sprite),          picture("bullet.png", bullet_sprite),
    };
    const std::pair<const char*, Model (*)()> ships[]{{"ranged", ranged_ship}, {"melee", melee_ship}, {"worker", worker_ship}};
    for (auto [name, build] : ships) {
        std::string folder = std::string("unit/") + name;
        all.push_back(model(folder + "/spaceship.obj", build));
        seat_textures(all, folder);
        all.push_back(picture(folder + "/trail.png", trail_texture));
    }
    const std::pair<const char*, Model (*)()> buildings[]{{"base_a", builder_base}, {"base_b", melee_base},
                                                          {"base_c", ranged_base},  {"home", house},
                                                          {"wall", wall},           {"turret", turret}};
    for (auto [name, build] : buildings) {
        std::string folder = std::string("buildings/") + name;
        all.push_back(model(folder + "/model.obj", build));
        seat_textures(all, folder);
    }
    return all;
}

}  // namespace

int main(int argc, char** argv) {
    // Anything but exactly one argument prints the usage and exits with status 2.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <assets folder>\n", argv[0]);
        return 2;
    }
    const std::filesystem::path root = argv[1];
    try {
        // Walked once: every asset lands in the folder found then.
        const auto assets = kimbly::platform::Folder::held(
            kimbly::platform::place_of(root, kimbly::platform::PlaceFor::Folder,
                                       {.missing = kimbly::platform::MissingFolders::Create})
                .folder,
            root);
        // Each asset's bytes are produced just before its write, so only one file's content exists
        // at a time.
        for (const Output& output : outputs()) assets.write_file(output.path, output.content());
    } catch (const pakko::IoError& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}

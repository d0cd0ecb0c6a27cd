#include "velmora/lib/match_files.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <variant>

#include <tarnwick/lib/full_options.hpp>

namespace velmora {

namespace {

void add_read(kimbly::platform::FilesInUse& files, std::string_view label,
              const std::optional<std::filesystem::path>& path) {
    if (path) files.add_read(std::string(label), *path);
}

// The saved game state a game start loads, if it names one.
std::optional<std::filesystem::path> loaded_state(const GameStart& game) {
    const auto* load = std::get_if<tarnwick::game_init_config::LoadFrom>(&game.value);
    return load ? std::optional<std::filesystem::path>(load->path) : std::nullopt;
}

}  // namespace

kimbly::platform::FilesInUse match_files(const Opt& opt) {
    kimbly::platform::FilesInUse files;
    add_read(files, "--config", opt.config);
    add_read(files, "--repeat", opt.repeat);
    add_read(files, "--replay", opt.replay);
    if (opt.full_options) add_read(files, "LoadFrom of --config", loaded_state(opt.full_options->game));
    if (opt.save_replay) files.add_written(std::string(SAVE_REPLAY_OPTION), *opt.save_replay);
    if (opt.save_results) files.add_written(std::string(SAVE_RESULTS_OPTION), *opt.save_results);
    return files;
}

kimbly::platform::FilesInUse match_files(const GameStart& game) {
    kimbly::platform::FilesInUse files;
    add_read(files, LOADED_STATE, loaded_state(game));
    return files;
}

}  // namespace velmora

#include "velmora/lib/match_files.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <variant>

#include <tarnwick/lib/full_options.hpp>

namespace velmora {

namespace {

// The saved game state the configuration starts from, if it names one.
std::optional<std::filesystem::path> loaded_state(const Opt& opt) {
    if (!opt.full_options) return std::nullopt;
    const auto* load = std::get_if<tarnwick::game_init_config::LoadFrom>(&opt.full_options->game.value);
    return load ? std::optional<std::filesystem::path>(load->path) : std::nullopt;
}

}  // namespace

kimbly::platform::FilesInUse match_files(const Opt& opt) {
    kimbly::platform::FilesInUse files;
    const auto read = [&](std::string_view label, const std::optional<std::filesystem::path>& path) {
        if (path) files.add_read(std::string(label), *path);
    };
    read("--config", opt.config);
    read("--repeat", opt.repeat);
    read("--replay", opt.replay);
    read("LoadFrom of --config", loaded_state(opt));
    if (opt.save_replay) files.add_written(std::string(SAVE_REPLAY_OPTION), *opt.save_replay);
    if (opt.save_results) files.add_written(std::string(SAVE_RESULTS_OPTION), *opt.save_results);
    return files;
}

}  // namespace velmora

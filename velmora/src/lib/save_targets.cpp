#include "velmora/lib/save_targets.hpp"

#include <optional>
#include <string>
#include <utility>
#include <variant>

#include <fmt/format.h>
#include <kimbly/panic.hpp>
#include <kimbly/platform/file_identity.hpp>
#include <kimbly/platform/file_replacement.hpp>
#include <kimbly/platform/live_file.hpp>
#include <tarnwick/lib/full_options.hpp>
#include <tarnwick/lib/full_results.hpp>

namespace velmora {

namespace {

namespace fs = std::filesystem;
using kimbly::platform::SavePlace;

// An input is the file the program reads through whatever links lead to it.
std::optional<SavePlace> input_place(const fs::path& path) {
    const auto file = kimbly::platform::identity_of(path);
    return file ? std::optional<SavePlace>(SavePlace{*file, {}}) : std::nullopt;
}

struct Given {
    std::string_view option;
    const std::optional<fs::path>& path;
};

// The saved game state the configuration starts from, if it names one.
std::optional<fs::path> loaded_state(const Opt& opt) {
    if (!opt.full_options) return std::nullopt;
    const auto* load = std::get_if<tarnwick::game_init_config::LoadFrom>(&opt.full_options->game.value);
    return load ? std::optional<fs::path>(load->path) : std::nullopt;
}

// Stops the program when a save target is a file that another option names:
// written, it would destroy that file (or the other save) with no word.
void refuse_shared_targets(const Opt& opt) {
    const std::optional<fs::path> state = loaded_state(opt);
    // The inputs first; each target is compared with everything before it.
    const Given given[] = {{"--config", opt.config},
                           {"--repeat", opt.repeat},
                           {"--replay", opt.replay},
                           {"LoadFrom of --config", state},
                           {"--save-replay", opt.save_replay},
                           {"--save-results", opt.save_results}};
    constexpr std::size_t FIRST_TARGET = 4;
    for (std::size_t target = FIRST_TARGET; target < std::size(given); ++target) {
        if (!given[target].path) continue;
        const auto place = kimbly::platform::save_place_of(*given[target].path);
        if (!place) continue;
        for (std::size_t other = 0; other < target; ++other) {
            if (!given[other].path) continue;
            const fs::path& path = *given[other].path;
            if ((other < FIRST_TARGET ? input_place(path) : kimbly::platform::save_place_of(path)) != place) continue;
            kimbly::expect_failed(
                target == FIRST_TARGET ? CREATE_REPLAY_FAILED : tarnwick::CREATE_RESULTS_FAILED,
                fmt::format("{} {:?} is the same file as {} {:?}", given[target].option,
                            given[target].path->string(), given[other].option, given[other].path->string()));
        }
    }
}

}  // namespace

void check_save_targets(const Opt& opt) {
    refuse_shared_targets(opt);
    // The game log is written in place as the match goes on.
    if (opt.save_replay) {
        kimbly::expect([&] { kimbly::platform::check_live_file(*opt.save_replay); }, CREATE_REPLAY_FAILED);
    }
    // The results replace the file once they are whole.
    if (opt.save_results) {
        kimbly::expect([&] { kimbly::platform::FileReplacement::check(*opt.save_results); },
                       tarnwick::CREATE_RESULTS_FAILED);
    }
}

std::unique_ptr<kimbly::platform::FileWriter> create_replay_file(const fs::path& path, std::size_t buffer_size) {
    return kimbly::expect([&] { return kimbly::platform::create_live_file(path, buffer_size); }, CREATE_REPLAY_FAILED);
}

}  // namespace velmora

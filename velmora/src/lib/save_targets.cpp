#include "velmora/lib/save_targets.hpp"

#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <variant>

#include <fmt/format.h>
#include <kimbly/panic.hpp>
#include <kimbly/platform/file_identity.hpp>
#include <kimbly/platform/file_replacement.hpp>
#include <tarnwick/lib/full_options.hpp>
#include <tarnwick/lib/full_results.hpp>

namespace velmora {

namespace {

namespace fs = std::filesystem;
using kimbly::platform::FileIdentity;

// Where a save to `path` lands: the file there, or the folder that would
// hold a new one with its name in it. Links are followed, a dangling one to
// where it would make the file. None for what holds nothing to lose (a
// device, a pipe, a folder), or a place that cannot be looked at.
using Place = std::pair<FileIdentity, fs::path>;

std::optional<Place> place_of(fs::path path) {
    // The system's own bound on links in a row.
    constexpr int MAX_LINKS = 40;
    for (int links = 0; links < MAX_LINKS; ++links) {
        std::error_code error;
        const fs::file_status status = fs::status(path, error);
        if (fs::exists(status)) {
            if (!fs::is_regular_file(status)) return std::nullopt;
            const auto file = kimbly::platform::identity_of(path);
            if (!file) return std::nullopt;
            return Place{*file, {}};
        }
        if (fs::is_symlink(fs::symlink_status(path, error))) {
            const fs::path to = fs::read_symlink(path, error);
            if (error) return std::nullopt;
            path = to.is_absolute() ? to : path.parent_path() / to;
            continue;
        }
        const auto folder = kimbly::platform::identity_of(path.has_parent_path() ? path.parent_path() : ".");
        if (!folder || path.filename().empty()) return std::nullopt;
        return Place{*folder, path.filename()};
    }
    return std::nullopt;
}

// Runs a step on the file `path`, its failures naming the path.
template <class Step>
decltype(auto) naming(const fs::path& path, Step step) {
    try {
        return step();
    } catch (const kimbly::platform::FileError&) {
        throw;
    } catch (const pakko::IoError& error) {
        throw kimbly::platform::FileError(path, error);
    }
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
        const auto place = place_of(*given[target].path);
        if (!place) continue;
        for (std::size_t other = 0; other < target; ++other) {
            if (!given[other].path || place_of(*given[other].path) != place) continue;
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
        kimbly::expect([&] { naming(*opt.save_replay, [&] { pakko::FileWriter::check_creatable(*opt.save_replay); }); },
                       CREATE_REPLAY_FAILED);
    }
    // The results replace the file once they are whole.
    if (opt.save_results) {
        kimbly::expect([&] { kimbly::platform::FileReplacement::check(*opt.save_results); },
                       tarnwick::CREATE_RESULTS_FAILED);
    }
}

std::unique_ptr<pakko::FileWriter> create_replay_file(const fs::path& path, std::size_t buffer_size) {
    return kimbly::expect(
        [&] { return naming(path, [&] { return std::make_unique<pakko::FileWriter>(path, buffer_size); }); },
        CREATE_REPLAY_FAILED);
}

}  // namespace velmora

#include "velmora/lib/match_files.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <variant>

#include <kimbly/platform/core/error.hpp>
#include <kimbly/platform/paths/place.hpp>
#include <tarnwick/lib/full_options.hpp>

namespace velmora {

namespace {

using kimbly::platform::FilesInUse;
using kimbly::platform::PlaceFor;

// A file start-up does not open is looked at this once, as a read reaches
// it; one that cannot be reached adds nothing.
void add_unopened(FilesInUse& files, std::string_view label, const std::filesystem::path& path) {
    try {
        files.add_read(std::string(label), kimbly::platform::place_of(path, PlaceFor::Reading));
    } catch (const kimbly::platform::Error&) {
    }
}

void add_read(FilesInUse& files, std::string_view label, const std::optional<OpenedInput>& input,
              const std::filesystem::path* path) {
    if (input) {
        if (input->file()) files.add_read(std::string(label), *input->file());
    } else if (path) {
        add_unopened(files, label, *path);
    }
}

const std::filesystem::path* given(const std::optional<std::filesystem::path>& path) {
    return path ? &*path : nullptr;
}

// A save judged is listed as judged, or not at all when it could not be.
void add_written(FilesInUse& files, std::string_view label, const kimbly::platform::ReachedSave* judged,
                 const std::optional<std::filesystem::path>& path) {
    if (judged) {
        if (*judged) files.add_written(std::string(label), **judged);
    } else if (path) {
        // Reached this once, where a save of it would land; one that cannot
        // be reached adds nothing, and the save itself refuses it.
        try {
            const auto target =
                kimbly::platform::reach_save(kimbly::platform::place_of(*path, PlaceFor::Saving));
            files.add_written(std::string(label), *path, *target);
        } catch (const kimbly::platform::Error&) {
        }
    }
}

}  // namespace

const std::filesystem::path* loaded_state(const GameStart& game) {
    const auto* load = std::get_if<tarnwick::game_init_config::LoadFrom>(&game.value);
    return load ? &load->path : nullptr;
}

FilesInUse match_files(const Opt& opt, const MatchInputs& inputs, const SaveTargets* saves) {
    FilesInUse files;
    if (inputs.config) files.add_read("--config", *inputs.config);
    add_read(files, "--repeat", inputs.repeat, given(opt.repeat));
    add_read(files, "--replay", inputs.replay, given(opt.replay));
    add_read(files, "LoadFrom of --config", inputs.state,
             opt.full_options ? loaded_state(opt.full_options->game) : nullptr);
    add_written(files, SAVE_REPLAY_OPTION, saves ? &saves->replay : nullptr, opt.save_replay);
    add_written(files, SAVE_RESULTS_OPTION, saves ? &saves->results : nullptr, opt.save_results);
    return files;
}

FilesInUse match_files(const GameStart& game, const kimbly::platform::FileReader* state) {
    FilesInUse files;
    if (state) {
        files.add_read(std::string(LOADED_STATE), *state);
    } else if (const auto* path = loaded_state(game)) {
        add_unopened(files, LOADED_STATE, *path);
    }
    return files;
}

}  // namespace velmora

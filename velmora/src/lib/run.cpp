#include "velmora/lib/run.hpp"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <utility>

#include <fmt/format.h>
#include <kimbly/localization.hpp>
#include <kimbly/logger.hpp>
#include <kimbly/panic.hpp>
#include <kimbly/platform/core/error.hpp>
#include <kimbly/platform/paths/executable.hpp>
#include <kimbly/platform/files/files.hpp>
#include <kimbly/platform/paths/working_folder.hpp>
#include <kimbly/read_advice.hpp>
#include <kimbly/shown_text.hpp>
#include <pakko/json.hpp>
#include <tarnwick/lib/byte_source.hpp>
#include <tarnwick/lib/config_file.hpp>
#include <tarnwick/lib/file_failure.hpp>
#include <tarnwick/lib/full_options.hpp>
#include <tarnwick/lib/full_results.hpp>
#include <tarnwick/lib/replay.hpp>
#include <tarnwick/lib/saved_place.hpp>

#include "velmora/lib/match_files.hpp"
#include "velmora/lib/save_targets.hpp"

namespace velmora {

namespace {

constexpr std::size_t REPLAY_BUFFER_SIZE = 8192;

// Relative paths of the command line are taken from the program's own folder
// (or the development source's "static" folder), wherever it was started.
void enter_working_directory() {
    std::filesystem::path directory;
    if (const char* source = std::getenv(SOURCE_DIR_VARIABLE)) {
        directory = std::filesystem::path(source) / "static";
    } else {
        try {
            directory = kimbly::platform::executable_path().parent_path();
        } catch (const kimbly::platform::Error& error) {
            kimbly::expect_failed("Could not find the executable's path",
                                  std::system_category().message(error.error_number()));
        }
    }
    if (directory.empty()) return;
    try {
        kimbly::platform::enter_working_folder(
            kimbly::platform::place_of(directory, kimbly::platform::PlaceFor::Folder));
    } catch (const kimbly::platform::Error& error) {
        kimbly::expect_failed(fmt::format("Could not change the working directory to {}", directory.string()),
                              error.error_number() != 0 ? std::system_category().message(error.error_number())
                                                        : error.cause());
    }
}

// The configuration and the file it was read from, kept to list it.
FullOptions read_config(const std::filesystem::path& path, MatchInputs& inputs) {
    // Named as the path looked at: a relative one is taken from the program's
    // folder, not from where the user started it.
    const std::filesystem::path shown = kimbly::platform::as_looked_at(path);
    std::string text;
    try {
        inputs.config.emplace(kimbly::place_to_read(path));
        text = inputs.config->read_all(tarnwick::MAX_CONFIG_BYTES);
    } catch (const kimbly::platform::Error& error) {
        // Reading the bytes belongs to loading: a folder opens but cannot be read.
        const bool opened = error.operation() == kimbly::platform::Operation::Read;
        kimbly::expect_failed(opened ? "Could not load config" : "Could not open file",
                              tarnwick::at_path(shown, error));
    }
    try {
        return pakko::json::parse<FullOptions>(text);
    } catch (const std::exception& error) {
        kimbly::expect_failed("Could not load config", tarnwick::at_path(shown, error));
    }
}

// The configured match of `opt`, its inputs opened in `inputs` already.
GameProcessor configured_processor(const Opt& opt, MatchInputs& inputs, StartUp& start) {
    // Listed once, as start-up reached them: each save is judged against the
    // list again when it is made, so that a name linked meanwhile to an input
    // never costs the input its content.
    const SaveTargets targets = reach_save_targets(opt);
    const auto files = std::make_shared<const kimbly::platform::FilesInUse>(match_files(opt, inputs, &targets));
    check_save_targets(opt, targets, *files);
    start.files = *files;
    GameProcessor processor = [&] {
        if (!opt.repeat) return new_full(*opt.full_options, inputs.state ? &*inputs.state : nullptr);
        auto file = kimbly::expect([&] { return inputs.repeat->take(); }, "Failed to open game log file");
        if (!opt.batch_mode) start.repeated_log = tarnwick::reader_for_check(file);
        return repeat_full(*opt.repeat, std::make_unique<tarnwick::FileSource>(std::move(file)), *opt.full_options);
    }();
    if (opt.save_replay) {
        auto handler = tarnwick::save_replay_tick_handler<Game>(
            create_replay_file(*targets.replay, REPLAY_BUFFER_SIZE, *files), *opt.save_replay);
        handler(nullptr, processor.strategy().game());
        processor.set_tick_handler(std::move(handler));
    }
    // The game log was written as the match went; what became of its file
    // is told at the end, with the results.
    if (opt.save_results || opt.save_replay) {
        processor.set_results_handler([results = targets.results, log = targets.replay, files,
                                       own = save_entry(*files, SAVE_RESULTS_OPTION)](
                                          tarnwick::FullResults<tarnwick::ResultsOf<Game>> full) {
            if (results) tarnwick::write_results(results, full, files.get(), own);
            if (log) tarnwick::tell_where_saved(*log, tarnwick::SAVED_LOG, tarnwick::REPLAY_WRITE_FAILED);
        });
    }
    return processor;
}

}  // namespace

StartUp start_up(Opt& opt) {
    StartUp start;
    MatchInputs inputs;
    if (opt.config) opt.full_options = read_config(*opt.config, inputs);
    // Opened now, to be listed as the files read; a failure to open one is
    // told where it is read, after the saves are checked.
    if (opt.config && opt.repeat) inputs.repeat.emplace(*opt.repeat);
    if (opt.config && !opt.repeat) {
        if (const auto* state = loaded_state(opt.full_options->game)) inputs.state.emplace(*state);
    }
    if (opt.replay && !opt.batch_mode) inputs.replay.emplace(*opt.replay);
    if (opt.config) {
        start.processor.emplace(configured_processor(opt, inputs, start));
    } else if (!opt.batch_mode) {
        start.files = match_files(opt, inputs, nullptr);
    }
    start.replay = std::move(inputs.replay);
    return start;
}

std::optional<RunError> run_with(Opt opt, const FrontEnds& front_ends) {
    if (auto error = kimbly::logger::init_with_level(opt.log_level.value_or(kimbly::logger::LevelFilter::Info))) {
        kimbly::expect_failed("Failed to initialize logger", error->message());
    }
    if (opt.lang) kimbly::localization::set_locale(*opt.lang);
    if (opt.client_gen.target_dir) return front_ends.run_client_gen(opt.client_gen);

    enter_working_directory();
    StartUp start = start_up(opt);

    if (opt.batch_mode) {
        auto& processor = start.processor;
        if (!processor) kimbly::panic("Batch mode can only be used with --config option");
        while (!processor->strategy().finished()) processor->process_tick(nullptr);
        // Tears the players down now: TCP clients are told the game is over.
        processor.reset();
        return std::nullopt;
    }
    return front_ends.run_window(std::move(start), opt);
}

std::variant<std::optional<RunError>, int> run(int argc, const char* const* argv, const FrontEnds& front_ends) {
    ParsedCommandLine parsed = parse_command_line(argc, argv);
    if (auto* status = std::get_if<int>(&parsed)) return *status;
    return run_with(std::get<Opt>(std::move(parsed)), front_ends);
}

int main(int argc, const char* const* argv, const FrontEnds& front_ends) {
    kimbly::install_terminate_handler();
    return kimbly::run_main([&] {
        auto outcome = run(argc, argv, front_ends);
        if (auto* status = std::get_if<int>(&outcome)) return *status;
        const auto& error = std::get<std::optional<RunError>>(outcome);
        if (!error) return 0;
        std::string text = "Error: ";
        for (std::size_t i = 0; i < error->causes.size(); ++i) {
            text += (i == 0 ? "" : "\n\nCaused by:\n    ") + kimbly::shown_text(error->causes[i]);
        }
        std::fprintf(stderr, "%s\n", text.c_str());
        return 1;
    });
}

}  // namespace velmora

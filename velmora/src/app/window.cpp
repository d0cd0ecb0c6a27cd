#include "velmora/app/window.hpp"

#include <exception>
#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

#include <kimbly/autosave.hpp>
#include <kimbly/panic.hpp>
#include <kimbly/platform/files/files_in_use.hpp>
#include <kimbly/platform/this_process/heap.hpp>
#include <tarnwick/app/config_screen/match_start.hpp>
#include <vindle/loading_screen.hpp>

#include "velmora/app/assets.hpp"
#include "velmora/app/screens.hpp"

namespace velmora {

namespace {

// What the first screen is made from, kept until the assets are there.
struct Start {
    std::shared_ptr<vindle::Vindle> vindle;
    vindle::ui::ThemeHandle theme;
    Preferences preferences;
    std::vector<std::string> player_names;
    std::optional<GameProcessor> processor;
    // The files the match reads or writes, as start-up found them: the
    // window's saves refuse what the start-up refused.
    kimbly::platform::FilesInUse files;
    // A reader of its own of the game log the match repeats.
    std::optional<kimbly::platform::FileReader> repeated_log;
    std::optional<GameScreen::History> replay;
};

// A configured match first, then a replay (a configured match discards it),
// else the configuration screen.
vindle::StateBox first_screen(Start& start, vindle::asset::AssetResult<Assets> assets) {
    auto loaded = kimbly::expect([&] { return assets.take(); }, "Failed to load assets");
    auto renderer = new_game_renderer(start.vindle, start.preferences, start.player_names, std::move(loaded));
    if (start.processor) {
        start.replay.reset();
        auto screen = std::make_unique<GameScreen>(start.vindle, std::move(*start.processor), std::move(renderer),
                                                   start.preferences, std::move(start.files));
        if (start.repeated_log) screen->check_repeated_log(std::move(*start.repeated_log));
        return screen;
    }
    if (start.replay) {
        return std::make_unique<GameScreen>(start.vindle, std::move(*start.replay), std::nullopt, std::move(renderer),
                                            start.preferences, std::move(start.files));
    }
    return new_config_screen(start.vindle, start.theme, std::move(renderer), start.preferences);
}

// The command line's replay, as start-up opened it, or a fatal stop that
// names the file.
GameScreen::History load_replay(OpenedInput& replay) {
    namespace config_screen = tarnwick::app::config_screen;
    const std::filesystem::path& path = replay.path();
    try {
        return GameScreen::History::load(replay.take());
    } catch (const std::exception& error) {
        kimbly::expect_failed(config_screen::REPLAY_LOAD_FAILED, tarnwick::game_log_failure(path, error));
    }
}

}  // namespace

std::optional<RunError> run_window(StartUp started, const Opt& opt) {
    // A frame allocates and frees the same large blocks again and again (ours
    // and the software GL driver's). Handed back to the system between
    // frames, they cost every frame thousands of page faults on fresh pages:
    // in about a third of runs the window drew at half speed.
    kimbly::platform::keep_freed_memory();
    auto start = std::make_shared<Start>();
    start->vindle = vindle::Vindle::create(vindle::ContextOptions{.title = "Velmora"});
    start->theme = vindle::ui::Theme::default_of(*start->vindle);
    if (started.replay) start->replay.emplace(load_replay(*started.replay));
    using Saved = kimbly::autosave::AutoSave<renderer::Preferences>;
    start->preferences = std::make_shared<Saved>(Saved::load(std::string(renderer::PREFERENCES_FILE)));
    start->player_names = opt.player_names;
    start->repeated_log = std::move(started.repeated_log);
    start->processor = std::move(started.processor);
    start->files = std::move(started.files);

    auto assets = Assets::load(*start->vindle, ".");
    auto loading = std::make_unique<vindle::LoadingScreen<Assets>>(
        std::move(assets), [start](vindle::asset::AssetResult<Assets> loaded) { return first_screen(*start, std::move(loaded)); },
        std::make_unique<vindle::EmptyLoadingScreen>());
    vindle::context::run(start->vindle, std::move(loading));
    return std::nullopt;
}

}  // namespace velmora

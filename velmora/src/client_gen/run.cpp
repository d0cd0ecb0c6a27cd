/*
 * Generates client code for each selected language and tests it. run gathers the generation,
 * strategy, filter and test options and passes them to Clients::test_all, and any exception it
 * throws comes back as a RunError. Strategy texts are grouped by the first segment of their path,
 * and each test plays a short game through play_test_game.
 */
#include "velmora/client_gen/run.hpp"

#include <set>

#include "velmora/client_gen/clients.hpp"
#include "velmora/game.hpp"

namespace velmora::client_gen {

namespace cg = tarnwick::client_gen;

cg::StrategyFiles test_strategy_files() {
    cg::StrategyFiles files;
    for (const auto& file : strategy_texts()) {
        // Splits at the first slash: "python/main.py" is filed under "python" as "main.py". A path
        // with no slash gives npos, so slash + 1 wraps to 0 and the whole path becomes both keys.
        const auto slash = file.path.find('/');
        files[std::string(file.path.substr(0, slash))][std::string(file.path.substr(slash + 1))] =
            std::string(file.text);
    }
    return files;
}

void play_test_game(const cg::Command& client, const cg::TestGameOptions& test_game_options) {
    model::Options options = model::options_from(model::OptionsPreset{model::Round1{}});
    // Ten ticks on the Round1 preset keep each test game short.
    options.max_tick_count = 10;
    model::DebugState state;
    state.window_size = {1, 1};
    cg::play_test_game<Game>(client, test_game_options, std::move(options), std::move(state));
}

std::optional<RunError> run(const ClientGenOpt& options) {
    // The harness opens the folder once it has judged the target.
    const cg::ClientGenOptions gen_options{"velmora", *options.target_dir, "0.1.0", {}};
    const cg::StrategyFiles strategies = test_strategy_files();
    std::optional<std::set<std::string>> filter;
    if (!options.languages.empty()) filter.emplace(options.languages.begin(), options.languages.end());
    const cg::GenOptionsByLanguage by_language = options.gen_options.value_or(cg::GenOptionsByLanguage{});
    const cg::TestOptions test_options{options.host_from_docker, !options.preserve_files,
                                       options.test_mode.value_or(cg::TestMode::Gen)};
    const cg::TestGame test_game = [](const cg::Command& client, const std::optional<std::string>& host_from_docker) {
        play_test_game(client, cg::test_game_options(host_from_docker));
    };
    try {
        Clients::test_all({gen_options, strategies, filter, by_language, test_options, test_game});
    } catch (const std::exception& error) {
        return RunError{{error.what()}};
    }
    return std::nullopt;
}

}  // namespace velmora::client_gen

/*
 * Assembles the configuration screen from an options editor, the player kinds list, the renderer,
 * the preferences and a callback that lists the files a chosen start would read.
 */
#include "velmora/app/screens.hpp"

#include "velmora/app/options_config.hpp"
#include "velmora/app/player_configs.hpp"
#include "velmora/lib/match_files.hpp"

namespace velmora {

std::unique_ptr<ConfigScreen> new_config_screen(std::shared_ptr<vindle::Vindle> vindle, vindle::ui::ThemeHandle theme,
                                                std::unique_ptr<GameRenderer> renderer, Preferences preferences,
                                                std::uint16_t tcp_port) {
    auto editor = std::make_unique<model::options::config::OptionsConfig>(theme);
    auto types = player_types(vindle, theme, tcp_port);
    // Allows two to four players; the callback forwards the chosen start and the opened state
    // reader, if there is one, to match_files.
    return std::make_unique<ConfigScreen>(std::move(vindle), std::move(theme), std::move(editor), std::move(types),
                                          std::vector<std::size_t>{0, 1}, tarnwick::app::config_screen::PlayerCount{2, 4},
                                          std::move(renderer), std::move(preferences),
                                          [](const GameStart& game, const kimbly::platform::FileReader* state) {
                                              return match_files(game, state);
                                          });
}

}  // namespace velmora

#include "velmora/lib/full_processor.hpp"

#include <span>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <kimbly/panic.hpp>
#include <pakko/pakko.hpp>
#include <tarnwick/lib/config_file.hpp>
#include <tarnwick/lib/file_failure.hpp>
#include <tarnwick/lib/game_log_validation.hpp>
#include <tarnwick/player/simple.hpp>
#include <tarnwick/processor/repeat.hpp>

#include "velmora/model/validate.hpp"

namespace velmora {

namespace {

using Traits = tarnwick::GameTraits<Game>;

// Starts every creation before waiting for any, so TCP clients can connect in
// any order; the players keep their entries' order. A player that could not
// be created fails, with its creation's error, at its first request.
tarnwick::processor::PlayerSlots<Game> create_players(const FullOptions& options) {
    std::vector<PendingPlayer> pending;
    for (const auto& entry : options.players) pending.push_back(entry.get());
    tarnwick::processor::PlayerSlots<Game> players;
    for (auto& creation : pending) {
        auto result = creation.wait();
        if (auto* error = std::get_if<tarnwick::player::PlayerError>(&result)) {
            players.push_back(std::make_unique<tarnwick::player::ErroredPlayer<Game>>(error->what()));
        } else {
            players.push_back(std::get<PlayerBox>(std::move(result)));
        }
    }
    return players;
}

// What a source of the game's start holds for the configured players: a
// view for each of its players only, and, for a saved state, results for
// each of them too, so that a configuration with fewer would end with more
// scores than players. A game log is repeated for the players it names.
enum class Seats { AtLeastConfigured, AsConfigured };

// The rules handle at most MAX_PLAYERS, and the start must seat the
// configured players as `seats` says. Both must hold before a player is
// created.
void check_players(std::size_t configured, std::optional<std::size_t> state_players, const char* state_name,
                   Seats seats = Seats::AtLeastConfigured) {
    if (configured > Traits::MAX_PLAYERS) {
        kimbly::panic(fmt::format("The configuration has {} players, at most {} can play", configured,
                                  Traits::MAX_PLAYERS));
    }
    if (!state_players) return;
    if (configured > *state_players) {
        kimbly::panic(fmt::format("The configuration has {} players, but the {} has only {}", configured,
                                  state_name, *state_players));
    }
    if (seats == Seats::AsConfigured && configured < *state_players) {
        kimbly::panic(fmt::format("The configuration has {} {}, but the {} has {}: give each of them one", configured,
                                  configured == 1 ? "player" : "players", state_name, *state_players));
    }
}

}  // namespace

GameProcessor new_full(const FullOptions& options, OpenedInput* state) {
    tarnwick::OpenState open;
    if (state) open = [state](const std::filesystem::path&) { return state->take(); };
    auto init = tarnwick::into_game_init<Game>(options.game, open);
    if (auto* state = std::get_if<Game>(&init)) {
        check_players(options.players.size(), Traits::player_count(*state), "saved game state", Seats::AsConfigured);
    } else {
        check_players(options.players.size(), std::nullopt, "");
        kimbly::expect([&] { model::validate_options(options.players.size(), std::get<model::Options>(init)); },
                       "Invalid game options");
    }
    return GameProcessor(options.seed, std::move(init), create_players(options));
}

GameProcessor repeat_full(const std::filesystem::path& path, std::unique_ptr<tarnwick::ByteSource> log,
                          const FullOptions& options) {
    auto source = std::make_unique<tarnwick::RewindableSource>(std::move(log));
    {
        tarnwick::BufferedSource peek(std::make_unique<tarnwick::BorrowedSource>(*source));
        namespace repeat = tarnwick::processor::processor_strategy::repeat;
        const Game initial = [&] {
            try {
                return tarnwick::game_log::read_initial_state<Game>(peek);
            } catch (const std::exception& error) {
                kimbly::expect_failed(repeat::READ_FAILED, tarnwick::game_log_failure(path, error));
            }
        }();
        check_players(options.players.size(), Traits::player_count(initial), "game log");
    }
    source->rewind();
    auto players = create_players(options);
    return GameProcessor::repeat(std::move(source), std::move(players));
}

}  // namespace velmora

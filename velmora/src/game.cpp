/*
 * Binds the game to the tarnwick framework. Each GameTraits member forwards to the matching
 * velmora::model function, so the framework can drive init, views, turns, results and validation
 * without knowing the model. Only process_turn does work of its own: it converts every order
 * before the turn runs.
 */
#include "velmora/game.hpp"

#include <utility>

#include "velmora/model/debug_fit.hpp"
#include "velmora/model/frames.hpp"
#include "velmora/model/init.hpp"
#include "velmora/model/results.hpp"
#include "velmora/model/turn.hpp"

using Traits = tarnwick::GameTraits<velmora::model::Model>;

Traits::Model Traits::init(kimbly::rng::Rng& rng, std::size_t player_count, Options options) {
    return velmora::model::init(rng, player_count, std::move(options));
}

Traits::PlayerView Traits::player_view(const Model& model, std::size_t player_index) {
    return velmora::model::player_view(model, player_index);
}

velmora::model::PreparedViews Traits::prepare_views(const Model& model) {
    return velmora::model::PreparedViews(model);
}

// The processor hands over its own map and does not read it afterwards, so
// the orders are converted in place.
std::vector<Traits::Event> Traits::process_turn(Model& model, kimbly::rng::Rng& rng,
                                                std::map<std::size_t, Action>& actions) {
    // Every action is converted against the model and its player's index before any of them is
    // processed.
    for (auto& [index, action] : actions) velmora::model::convert_action(model, action, index);
    return velmora::model::process_turn(model, rng, std::move(actions));
}

bool Traits::finished(const Model& model) { return velmora::model::finished(model); }

Traits::Results Traits::results(const Model& model) { return velmora::model::results(model); }

// The player count is the number of entries in the players' by_id index.
std::size_t Traits::player_count(const Model& model) { return model.players.by_id.size(); }

Traits::Options Traits::preset_options(OptionsPreset preset) { return velmora::model::options_from(std::move(preset)); }

void Traits::validate(const Model& model) { velmora::model::validate_model(model); }

void Traits::validate_delta(const Model& model, const velmora::model::ModelDelta& delta) {
    velmora::model::validate_delta(model, delta);
}

void Traits::fit_debug_data(DebugData& data) { velmora::model::fit_to_screen(data); }

std::uint64_t Traits::debug_data_held_bytes(const DebugData& data) { return velmora::model::held_bytes(data); }

/*
 * Builds each player's view of the model: a header of the map settings, the tick and every
 * player's id, score and resource, then the entity property table, then entities turned into the
 * viewer's frame. player_view picks the seen entities first, then fills the header and properties
 * and converts each pick. own_entities_view_into instead refills a caller's view in place with the
 * player's own entities only, so a view can be reused from tick to tick. Players are found by
 * index, and an index that no player has panics.
 */
#include "velmora/model/player_view.hpp"

#include <span>
#include <string>
#include <vector>

#include <kimbly/panic.hpp>

#include "velmora/model/model.hpp"
#include "velmora/model/seen_entities.hpp"

namespace velmora::model {

PlayerView player_view_without_entities(const Model& model, const Player& player) {
    PlayerView view = player_view_header(model, player);
    view.entity_properties = model.entity_properties.value;
    return view;
}

PlayerView player_view_header(const Model& model, const Player& player) {
    PlayerView view;
    fill_view_header(model, player, view);
    return view;
}

void fill_view_header(const Model& model, const Player& player, PlayerView& view) {
    view.my_id = player.id;
    view.map_size = model.map_size;
    view.fog_of_war = model.fog_of_war;
    view.max_tick_count = model.max_tick_count;
    view.max_pathfind_nodes = model.max_pathfind_nodes;
    view.current_tick = model.current_tick;

    // The list has one slot per entry of by_id, and each player is placed at its index. A player
    // whose index is past that count is left out, and an unfilled slot keeps its default values.
    const usize player_count = model.players.by_id.size();
    view.players.assign(player_count, {});
    for (const auto& other : model.players.iter()) {
        if (other.index < player_count) view.players[other.index] = {other.id, other.score, other.resource};
    }
}

PlayerView player_view(const Model& model, const Player& player) {
    // Picked first, so that the view's list is allocated once at its final
    // size instead of growing through copies of thousands of entities.
    const std::span<const SeenEntity> picks = seen_entities(model, player);
    PlayerView view = player_view_without_entities(model, player);
    view.entities.reserve(picks.size());
    const usize map_size = model.map_size;
    // The frame's turn is chosen once for all entities.
    with_frame(player.index, [&](auto viewer) {
        for (const SeenEntity& entity : picks) view.entities.push_back(entity_in_frame(entity, viewer, map_size));
    });
    return view;
}

// A linear scan over the players; the panic is reached only when no player has this index.
const Player& viewer_with_index(const Model& model, usize player_index) {
    for (const auto& player : model.players.iter()) {
        if (player.index == player_index) return player;
    }
    kimbly::panic("no player has index " + std::to_string(player_index));
}

PlayerView player_view(const Model& model, usize player_index) {
    return player_view(model, viewer_with_index(model, player_index));
}

void own_entities_view_into(const Model& model, usize player_index, PlayerView& view) {
    const Player& player = viewer_with_index(model, player_index);
    const std::span<const SeenEntity> own = own_entities(model, player);
    fill_view_header(model, player, view);
    // Assigning over the last tick's table reuses its nodes.
    view.entity_properties = model.entity_properties.value;
    // Clearing keeps the last tick's capacity, so refilling with a similar count does not allocate
    // again.
    view.entities.clear();
    const usize map_size = model.map_size;
    with_frame(player.index, [&](auto viewer) {
        for (const SeenEntity& entity : own) view.entities.push_back(entity_in_frame(entity, viewer, map_size));
    });
}

}  // namespace velmora::model

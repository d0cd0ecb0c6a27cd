#pragma once
// Which entities a player sees, picked straight from the game state: both a
// built view and a view written as bytes go through the entities once, in id
// order, without a list of their own in between.
#include <algorithm>
#include <array>
#include <cstddef>
#include <memory>

#include "velmora/model/frames.hpp"
#include "velmora/model/model.hpp"
#include "velmora/model/sight.hpp"

namespace velmora::model {

// Whether any cell of the square of side `size` at `corner` is visible.
inline bool sees_square(const SightGrid& grid, kimbly::Vec2Usize corner, usize size) {
    const usize m = grid.map_size;
    // Most entities are single cells: units and resources.
    if (size == 1) return corner.x < m && corner.y < m && grid.at(corner.x, corner.y) != 0;
    const usize x_end = std::min(corner.x + size, m);
    const usize y_end = std::min(corner.y + size, m);
    for (usize x = corner.x; x < x_end; ++x) {
        const usize* column = grid.counters.data() + x * m;
        for (usize y = corner.y; y < y_end; ++y)
            if (column[y] != 0) return true;
    }
    return false;
}

// Calls `visit(entity, size)` for each entity `player` sees, ascending by id,
// with the side of its square: its own always, any other when at least one
// cell of its square is within its sight. A player whose index has no frame
// stops the program.
template <class Visit>
void for_each_seen_entity(const Model& model, const Player& player, Visit&& visit) {
    if (player.index >= FRAME_COUNT) no_frame(player.index);
    const auto& table = model.entity_properties.value;
    std::array<usize, ENTITY_TYPE_COUNT> sizes{};
    for (const auto& [type, properties] : table) sizes.at(static_cast<std::size_t>(type)) = properties.size;
    // Without fog every cell of the map is visible and no grid is read. With
    // it, the tick that follows the views plans with the same grids.
    // Kept in registers: an entity written out as bytes might, for all the
    // compiler knows, overwrite the player.
    const usize me = player.id;
    if (!model.fog_of_war) {
        const usize m = model.map_size;
        for (const Entity& entity : model.entities.iter()) {
            const usize size = sizes.at(static_cast<std::size_t>(entity.entity_type));
            // A square is seen when any of its cells lies on the map: in a
            // valid state, always.
            const bool on_map = size != 0 && entity.position.x < m && entity.position.y < m;
            if (entity.player_id != me && !on_map) continue;
            visit(entity, size);
        }
        return;
    }
    const std::shared_ptr<const SightGrid> grid = shared_sight_range_map(model, &player);
    for (const Entity& entity : model.entities.iter()) {
        const usize size = sizes.at(static_cast<std::size_t>(entity.entity_type));
        if (entity.player_id != me && !sees_square(*grid, entity.position, size)) continue;
        visit(entity, size);
    }
}

}  // namespace velmora::model

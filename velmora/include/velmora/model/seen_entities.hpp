#pragma once
// Which entities a player sees, picked straight from the game state: both a
// built view and a view written as bytes take the same list of picks, in id
// order, and go through it once.
#include <algorithm>
#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "velmora/model/frames.hpp"
#include "velmora/model/model.hpp"
#include "velmora/model/player_view.hpp"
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
        const SightGrid::Counter* column = grid.counters.data() + x * m;
        for (usize y = corner.y; y < y_end; ++y)
            if (column[y] != 0) return true;
    }
    return false;
}

// The picks of every player of one state, made in one walk over the entities
// instead of one walk (and one for the sight grid) per player, and likewise
// every player's own entities. While it lives, the views of that state on
// this thread take their picks from it: for as long as the state stays
// exactly as it is, which its holder guarantees. Each list is made at the
// first view that asks for it: players that need only their own entities
// cost no sight at all. A state whose players do not all have a frame, or
// one prepared while another is, is left to the views themselves.
class PreparedViews {
public:
    explicit PreparedViews(const Model& model);
    ~PreparedViews();
    PreparedViews(const PreparedViews&) = delete;
    PreparedViews& operator=(const PreparedViews&) = delete;

    // The picks of the player with this id in the prepared state, or an
    // empty optional.
    std::optional<std::span<const SeenEntity>> picks_of(const Model& model, usize player_id) const;
    // The same for own_entities.
    std::optional<std::span<const SeenEntity>> own_of(const Model& model, usize player_id) const;

private:
    std::optional<std::size_t> slot_of(const Model& model, usize player_id) const;
    void make_picks() const;
    void make_own() const;

    const Model* model_ = nullptr;
    std::size_t count_ = 0;
    std::array<usize, FRAME_COUNT> player_ids_{};
    mutable bool picks_made_ = false;
    mutable std::array<std::span<const SeenEntity>, FRAME_COUNT> picks_{};
    mutable bool own_made_ = false;
    mutable std::array<std::span<const SeenEntity>, FRAME_COUNT> own_{};
};

// The side of each kind's square; 0 for a kind the table lacks, which is
// then seen by its owner alone.
std::array<usize, ENTITY_TYPE_COUNT> square_sizes(const Model& model);

// Whether the entity has a square of side `size` with a cell on the map: in a
// valid state, every entity.
inline bool square_on_map(const Entity& entity, usize size, usize map_size) {
    return size != 0 && entity.position.x < map_size && entity.position.y < map_size;
}

// Without fog every cell of the map is visible: a player sees its own
// entities and every square on the map.
inline bool seen_without_fog(const Entity& entity, usize size, usize viewer_id, usize map_size) {
    return square_on_map(entity, size, map_size) || entity.player_id == viewer_id;
}

// Every entity `player` sees, ascending by id, with the side of its square:
// its own always, any other when at least one cell of its square is within
// its sight. Valid until the next call on this thread. A player whose index
// has no frame stops the program.
std::span<const SeenEntity> seen_entities(const Model& model, const Player& player);

// The entities of seen_entities that `player` owns, in the same order and
// with the same sizes, which need no sight to pick. Valid until the next
// call on this thread.
std::span<const SeenEntity> own_entities(const Model& model, const Player& player);

// Calls `visit(entity, size)` for each of seen_entities.
template <class Visit>
void for_each_seen_entity(const Model& model, const Player& player, Visit&& visit) {
    for (const SeenEntity& seen : seen_entities(model, player)) visit(*seen.entity, seen.size);
}

}  // namespace velmora::model

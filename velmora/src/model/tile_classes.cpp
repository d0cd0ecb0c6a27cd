/*
 * Keeps a byte grid of tile classes with a one-cell OUTSIDE border around the map, plus a list of
 * up to MAX_OWNERS owners, each holding a slot. start resets the grid, the owner list and
 * complete_; refill then classifies every entity of a model and stops early once complete_ is
 * cleared.
 */
#include "velmora/model/tile_classes.hpp"

#include <algorithm>
#include <array>

#include "velmora/model/model.hpp"

namespace velmora::model {

// Slot 0 means no owner, and also an owner that found the list full, which clears complete_. Any
// other owner gets its position plus one: with owners_ {7, 4}, owner 4 gets 2, and a new owner 9
// is appended and gets 3.
std::uint8_t TileClasses::slot_of(const std::optional<usize>& owner) {
    if (!owner) return 0;
    auto found = std::find(owners_.begin(), owners_.end(), *owner);
    if (found != owners_.end()) return static_cast<std::uint8_t>(1 + (found - owners_.begin()));
    if (owners_.size() == MAX_OWNERS) {
        complete_ = false;
        return 0;
    }
    owners_.push_back(*owner);
    return static_cast<std::uint8_t>(owners_.size());
}

void TileClasses::start(usize map_size) {
    const usize m = map_size;
    map_size_ = m;
    complete_ = true;
    placed_any_ = false;
    owners_.clear();
    stride_ = static_cast<std::size_t>(m + 2);
    classes_.assign(stride_ * stride_, OUTSIDE);
    // With map_size 3 the stride is 5, so all 25 cells start OUTSIDE. Then each of the 3 rows,
    // from index({x, 0}), gets 3 zeros, which leaves the OUTSIDE ring around them.
    for (usize x = 0; x < m; ++x) std::fill_n(classes_.begin() + static_cast<std::ptrdiff_t>(index({x, 0})), m, 0);
}

void TileClasses::refill(const Model& model) {
    start(model.map_size);
    // A type the table lacks has no square to classify: such a game cannot
    // have a tile map either.
    std::array<std::optional<usize>, ENTITY_TYPE_COUNT> sizes{};
    for (const auto& [type, properties] : model.entity_properties.value) {
        const auto at = static_cast<std::size_t>(type);
        if (at < ENTITY_TYPE_COUNT) sizes[at] = properties.size;
    }
    for (const Entity& entity : model.entities.iter()) {
        const auto type = static_cast<std::size_t>(entity.entity_type);
        if (type >= ENTITY_TYPE_COUNT || !sizes[type]) place_unknown();
        // This is checked before each placement, so the fill ends at the first entity met once
        // complete_ is false.
        if (!complete_) return;
        place(entity, *sizes[type]);
    }
}

}  // namespace velmora::model

#pragma once
// The start tile map reduced to one byte per cell: which type of entity, of
// which owner, covers it. The automatic-attack goal test asks this of four
// cells on every call, thousands of times per tick; a byte grid with a border
// of empty cells answers without bounds tests or entity lookups.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include <kimbly/vec2.hpp>

#include "velmora/model/entity.hpp"

namespace velmora::model {

struct Model;

// The class base of the entities of no owner: slot 0.
inline constexpr std::uint8_t NO_OWNER_CLASS_BASE = 1;

class TileClasses {
public:
    // Class 0: no entity (empty, reserved, or an id the game does not
    // hold). Otherwise 1 + type + ENTITY_TYPE_COUNT * owner slot, where slot
    // 0 is "no owner". The border around the map is OUTSIDE, which no entity
    // has either: a search tells it from a free cell by the class alone,
    // without testing the coordinates.
    static constexpr std::size_t MAX_OWNERS = 24;
    static constexpr std::size_t CLASS_COUNT = 1 + ENTITY_TYPE_COUNT * (MAX_OWNERS + 1);
    static constexpr std::uint8_t OUTSIDE = 0xff;
    static_assert(CLASS_COUNT <= OUTSIDE, "every class and OUTSIDE fit in a byte");

    // Classifies the cells of the game's start tile map: every entity's
    // square in the collection's order, so that where squares share a cell
    // the later entity's class holds it, as in the tile map. Keeps the
    // storage of an earlier fill.
    void refill(const Model& model);

    // The same in steps, for a caller that walks the collection for more
    // than this: start with the map's side, then place every entity in the
    // collection's order with the side of its type's square. An entity of a
    // type the table lacks leaves the classes incomplete.
    void start(usize map_size);
    void place(const Entity& entity, usize size) { place(entity, size, class_of(entity)); }
    // The same with the entity's class already taken from class_of().
    void place(const Entity& entity, usize size, std::uint8_t cls) {
        if (!complete_) return;
        // Clipped at the map's edge like the tile map. Most entities are
        // resources and units of one cell.
        if (size == 1 && entity.position.x < map_size_ && entity.position.y < map_size_) {
            classes_[index(entity.position)] = cls;
            return;
        }
        const usize x_end = std::min(entity.position.x + size, map_size_);
        const usize y_end = std::min(entity.position.y + size, map_size_);
        for (usize x = entity.position.x; x < x_end; ++x)
            for (usize y = entity.position.y; y < y_end; ++y) classes_[index({x, y})] = cls;
    }
    // The class of the cells of `entity`, whose owner takes the next free
    // slot when it has none yet; the classes are incomplete once an owner
    // finds none or a type lies outside the enumeration, and the class is
    // then of no use. For a walk that writes single cells through cells().
    std::uint8_t class_of(const Entity& entity) {
        // Consecutive entities mostly share an owner (resources have none).
        if (!placed_any_ || entity.player_id != last_owner_) [[unlikely]] {
            slot_ = slot_of(entity.player_id);
            last_owner_ = entity.player_id;
            placed_any_ = true;
        }
        const auto type = static_cast<std::size_t>(entity.entity_type);
        if (type >= ENTITY_TYPE_COUNT) [[unlikely]]
            complete_ = false;
        return static_cast<std::uint8_t>(1 + type + ENTITY_TYPE_COUNT * slot_);
    }
    void place_unknown() { complete_ = false; }
    // What class_of adds the type to for the entities of `owner`, giving the
    // owner the next free slot as class_of does: for a walk that keeps it
    // for each owner once the owner has its slot, and tells place_unknown of
    // a type outside the enumeration itself. NO_OWNER_CLASS_BASE without an
    // owner.
    std::uint8_t class_base(const std::optional<usize>& owner) {
        return static_cast<std::uint8_t>(1 + ENTITY_TYPE_COUNT * slot_of(owner));
    }

    // False when the game has more owners than there are slots (or a type
    // outside the enumeration): callers then ask the tile map instead.
    bool complete() const { return complete_; }

    // The owner and type every class stands for, class 0 excluded.
    std::size_t class_count() const { return 1 + ENTITY_TYPE_COUNT * (owners_.size() + 1); }
    std::optional<usize> owner_of(std::size_t cls) const {
        const std::size_t slot = (cls - 1) / ENTITY_TYPE_COUNT;
        return slot == 0 ? std::nullopt : std::optional<usize>(owners_[slot - 1]);
    }
    static EntityType type_of(std::size_t cls) { return entity_type_at((cls - 1) % ENTITY_TYPE_COUNT); }

    // Cells are stored with x as the outer index, one row of border on every
    // side: the side neighbours of a cell are at ±1 and ±stride().
    std::size_t stride() const { return stride_; }
    std::size_t index(kimbly::Vec2Usize cell) const { return (cell.x + 1) * stride_ + cell.y + 1; }
    std::uint8_t at(std::size_t index) const { return classes_[index]; }
    // Every class by index, for loops that keep the grid in a register.
    const std::uint8_t* data() const { return classes_.data(); }
    std::uint8_t* cells() { return classes_.data(); }

private:
    std::uint8_t slot_of(const std::optional<usize>& owner);

    bool complete_ = true;
    usize map_size_ = 0;
    std::size_t stride_ = 0;
    bool placed_any_ = false;
    std::optional<usize> last_owner_;
    std::uint8_t slot_ = 0;
    std::vector<usize> owners_;
    std::vector<std::uint8_t> classes_;
};

}  // namespace velmora::model

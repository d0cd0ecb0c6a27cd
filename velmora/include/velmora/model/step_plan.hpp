#pragma once
// Step planning: before the phases of a tick, every ready unit picks the side
// neighbour it wants to enter, towards a target of its automatic attack if
// one is within reach, else towards its move target.
#include <array>

#include <kimbly/rng.hpp>
#include <kimbly/vec2.hpp>

#include "velmora/model/model.hpp"
#include "velmora/model/pathfind.hpp"
#include "velmora/model/tick_state.hpp"
#include "velmora/model/tile_classes.hpp"
#include "velmora/model/tile_map.hpp"

namespace velmora::model {

// The goal test of the automatic-attack search: not enterable past
// `pathfind_range`; 0 at a cell beside a valid target on the start tile map,
// else 1.
class FindTargetPos {
public:
    FindTargetPos(const AutoAttack& auto_attack, const Model& model, const TileMap& tile_map, const Entity& unit)
        : auto_attack_(auto_attack), model_(model), tile_map_(tile_map), unit_(unit) {}
    // The same with the game's entities looked up through `entities`.
    FindTargetPos(const AutoAttack& auto_attack, const Model& model, const TileMap& tile_map, const Entity& unit,
                  const EntityIndex& entities)
        : auto_attack_(auto_attack), model_(model), tile_map_(tile_map), unit_(unit), index_(&entities) {}
    // By tile class: whether an entity of that class is a valid target of
    // the unit's automatic attack; false for class 0 and OUTSIDE. It depends
    // on the unit's owner and list of targets alone, so units that share
    // both share one table.
    using TargetClasses = std::array<bool, 256>;
    static TargetClasses target_classes(const AutoAttack& auto_attack, const Entity& unit,
                                        const TileClasses& classes);

    // The same reading the tile map's classes, which must be complete and
    // classify `tile_map` with `entities`; `valid` is target_classes() of
    // the same attack, unit and classes, and must outlive the goal test.
    FindTargetPos(const AutoAttack& auto_attack, const Model& model, const TileMap& tile_map, const Entity& unit,
                  const EntityIndex& entities, const TileClasses& classes, const TargetClasses& valid)
        : FindTargetPos(auto_attack, model, tile_map, unit, entities) {
        classes_ = classes.data();
        stride_ = classes.stride();
        valid_ = &valid;
    }

    // The same value for the same cost and cell, and asking changes nothing.
    static constexpr bool REPEATABLE = true;
    // Besides NOT_ENTERABLE it answers only 0 (beside a target) or 1.
    static usize largest_value(usize) { return 1; }

    // Inline: the searches of step planning call it for nearly every cell
    // they reach.
    [[gnu::always_inline]] usize operator()(usize cost, kimbly::Vec2Usize cell) const {
        if (cost > range_) return pathfind::NOT_ENTERABLE;
        if (classes_ != nullptr) {
            // As TileClasses::index().
            const std::size_t at = (cell.x + 1) * stride_ + cell.y + 1;
            const TargetClasses& valid = *valid_;
            const bool beside_target = valid[classes_[at - stride_]] || valid[classes_[at + stride_]] ||
                                       valid[classes_[at + 1]] || valid[classes_[at - 1]];
            return beside_target ? 0 : 1;
        }
        return beside_target_by_tiles(cell) ? 0 : 1;
    }

    // The path cost past which no cell may be entered.
    usize range() const { return range_; }
    // The table of valid target classes of a goal test that reads the
    // classes.
    const TargetClasses& target_classes() const { return *valid_; }

private:
    bool beside_target_by_tiles(kimbly::Vec2Usize cell) const;

    const AutoAttack& auto_attack_;
    const Model& model_;
    const TileMap& tile_map_;
    const Entity& unit_;
    const EntityIndex* index_ = nullptr;
    usize range_ = auto_attack_.pathfind_range;
    // The tile classes' grid and stride, held as plain values so that a
    // search's copy of the goal test keeps them in registers.
    const std::uint8_t* classes_ = nullptr;
    std::size_t stride_ = 0;
    const TargetClasses* valid_ = nullptr;
};

inline FindTargetPos find_target_pos(const AutoAttack& auto_attack, const Model& model, const TileMap& tile_map,
                                     const Entity& unit) {
    return {auto_attack, model, tile_map, unit};
}

// Fills the step plan for the ready list, in its (ascending) order. The
// searches draw from `rng`, unit by unit, the automatic-attack search before
// the move search.
void plan_steps(const Model& model, kimbly::rng::Rng& rng, TickState& tick);

}  // namespace velmora::model

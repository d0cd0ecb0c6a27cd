#include "velmora/model/step_plan.hpp"

#include <algorithm>
#include <array>
#include <deque>
#include <optional>
#include <vector>

#include <kimbly/panic.hpp>

#include "velmora/model/attack.hpp"
#include "velmora/model/pathfind.hpp"
#include "search.hpp"

namespace velmora::model {

FindTargetPos::TargetClasses FindTargetPos::target_classes(const AutoAttack& auto_attack, const Entity& unit,
                                                           const TileClasses& classes) {
    TargetClasses valid{};
    Entity probe;
    for (std::size_t cls = 1; cls < classes.class_count(); ++cls) {
        probe.player_id = classes.owner_of(cls);
        probe.entity_type = TileClasses::type_of(cls);
        valid[cls] = is_valid_target(unit, probe, auto_attack.valid_targets);
    }
    return valid;
}

bool FindTargetPos::beside_target_by_tiles(kimbly::Vec2Usize cell) const {
    for (Offset offset : NEIGHBOUR_ORDER) {
        kimbly::Vec2Usize next;
        if (!neighbour_of(cell, offset, model_.map_size, next)) continue;
        const Tile& tile = tile_map_.at(next);
        if (tile.kind != Tile::Kind::Entity) continue;
        const Entity* candidate = index_ != nullptr ? index_->get(tile.id) : model_.entities.get(tile.id);
        if (candidate != nullptr && is_valid_target(unit_, *candidate, auto_attack_.valid_targets)) return true;
    }
    return false;
}

namespace {

const EntityAction NO_ACTION{};

// The target-class tables of the searches, one per owner and list of
// targets: units of one owner mostly share their list. A table holds as long
// as the classes give their owner slots to the same owners, as they do from
// one tick to the next until an owner's first entity goes, so the tables
// outlive the tick.
class TargetClassTables {
public:
    // Forgets the tables unless `classes` gives its owner slots as the
    // classes they were made for did; forgets them too when there are many,
    // so that lists of targets that change every tick pile nothing up.
    void keep_for(const TileClasses& classes) {
        const std::size_t slots = (classes.class_count() - 1) / ENTITY_TYPE_COUNT;
        bool same = slots == owners_.size() && tables_.size() <= MAX_TABLES;
        for (std::size_t slot = 0; same && slot < slots; ++slot) same = owners_[slot] == owner_in(classes, slot);
        if (same) return;
        tables_.clear();
        owners_.clear();
        for (std::size_t slot = 0; slot < slots; ++slot) owners_.push_back(owner_in(classes, slot));
    }

    const FindTargetPos::TargetClasses& of(const AutoAttack& auto_attack, const Entity& unit,
                                           const TileClasses& classes) {
        for (const Table& table : tables_)
            if (table.owner == unit.player_id && table.targets == auto_attack.valid_targets) return table.valid;
        return tables_
            .emplace_back(Table{unit.player_id, auto_attack.valid_targets,
                                FindTargetPos::target_classes(auto_attack, unit, classes)})
            .valid;
    }

private:
    static constexpr std::size_t MAX_TABLES = 64;

    static std::optional<usize> owner_in(const TileClasses& classes, std::size_t slot) {
        return classes.owner_of(1 + slot * ENTITY_TYPE_COUNT);
    }

    struct Table {
        std::optional<usize> owner;
        std::vector<EntityType> targets;
        FindTargetPos::TargetClasses valid;
    };
    // A deque: tables handed out stay where they are as more are added.
    std::deque<Table> tables_;
    std::vector<std::optional<usize>> owners_;
};

// The goal test of the move search.
struct TargetDistance {
    static constexpr bool REPEATABLE = true;
    kimbly::Vec2Usize target;
    usize operator()(usize, kimbly::Vec2Usize cell) const { return manhattan_distance(cell, target); }
    // The farthest cell of the map lies no farther along an axis than the
    // larger of the target's coordinate and the map's size.
    usize largest_value(usize map_size) const {
        const usize x = std::max(target.x, map_size);
        const usize y = std::max(target.y, map_size);
        return x > pathfind::NOT_ENTERABLE - y ? pathfind::NOT_ENTERABLE : x + y;
    }
};

// The automatic-attack search over the tile classes: by run_class_search()
// where it fits, else by the general search reading them.
pathfind::SearchResult search_classes(kimbly::rng::Rng& rng, usize map_size, const EntityProperties& mover,
                                      const Entity& moving, const FindTargetPos& goal, const TileClasses& classes,
                                      const SightGrid& sight, usize node_budget) {
    namespace detail = pathfind::detail;
    if (!detail::fits_class_search(map_size, node_budget))
        return detail::search_with(rng, map_size, mover, moving, goal, detail::ClassSteps(classes, sight),
                                   node_budget);
    if (mover.size != 1) kimbly::panic("only entities of size 1 can search for a path");
    detail::Scratch& s = detail::scratch();
    detail::Borrow borrow(s);
    return detail::run_class_search(rng, s.packed, s.class_queue, moving.position, goal.range(),
                                    goal.target_classes(), classes, sight, node_budget);
}

std::optional<kimbly::Vec2Usize> candidate_step(const Model& model, kimbly::rng::Rng& rng, const TickState& tick,
                                                TargetClassTables& tables, const Entity& unit,
                                                const SightGrid& sight, const EntityAction& action) {
    const auto& properties = model.entity_properties.value;
    if (action.attack_action && action.attack_action->auto_attack) {
        const AutoAttack& auto_attack = *action.attack_action->auto_attack;
        pathfind::SearchResult result;
        if (tick.tile_classes.complete()) {
            const FindTargetPos goal(auto_attack, model, tick.tile_map, unit, tick.entity_index, tick.tile_classes,
                                     tables.of(auto_attack, unit, tick.tile_classes));
            result = search_classes(rng, model.map_size, properties.at(unit.entity_type), unit, goal,
                                    tick.tile_classes, sight, model.max_pathfind_nodes);
        } else {
            const FindTargetPos goal(auto_attack, model, tick.tile_map, unit, tick.entity_index);
            result = pathfind::detail::search(rng, model.map_size, tick.entity_index, properties, tick.tile_map, sight,
                                              unit, goal, false, model.max_pathfind_nodes);
        }
        if (result.goal_value == 0) return result.first_step;
    }
    if (!action.move_action) return std::nullopt;
    const MoveAction& move = *action.move_action;
    if (manhattan_distance(unit.position, move.target) <= 1) return move.target;
    const TargetDistance goal{move.target};
    // Heads for the reachable cell nearest the target, reached or not.
    return pathfind::detail::search(rng, model.map_size, tick.entity_index, properties, tick.tile_map, sight, unit,
                                    goal, move.break_through, model.max_pathfind_nodes)
        .first_step;
}

// By type, whether its entities may move: false only for a type the table
// holds and says cannot, so that every other is looked up as before.
std::array<bool, ENTITY_TYPE_COUNT> types_that_may_move(const EntityPropertiesTable& table) {
    std::array<bool, ENTITY_TYPE_COUNT> may_move{};
    for (std::size_t index = 0; index < ENTITY_TYPE_COUNT; ++index) {
        const auto found = table.find(entity_type_at(index));
        may_move[index] = found == table.end() || found->second.can_move;
    }
    return may_move;
}

}  // namespace

void plan_steps(const Model& model, kimbly::rng::Rng& rng, TickState& tick) {
    const PropertiesByType properties(model.entity_properties.value);
    // Nothing has acted yet, so the ready list is every active entity in
    // ascending id order: the walk that indexes the collection (which
    // nothing changes while steps are planned) visits them in that order,
    // and keeps those that may move. Most entities are resources.
    const std::array<bool, ENTITY_TYPE_COUNT> may_move = types_that_may_move(model.entity_properties.value);
    std::vector<const Entity*> movers;
    tick.entity_index.refill(model.entities, [&](const Entity& entity) {
        const auto type = static_cast<std::size_t>(entity.entity_type);
        if (entity.active && (type >= ENTITY_TYPE_COUNT || may_move[type])) movers.push_back(&entity);
    });
    thread_local TargetClassTables tables;
    tables.keep_for(tick.tile_classes);
    for (const Entity* unit : movers) {
        const usize id = unit->id;
        const EntityProperties& unit_properties = properties.at(unit->entity_type);
        if (!unit_properties.can_move) continue;
        if (unit_properties.size != 1) kimbly::panic("entity types that move must have size 1");
        // A unit with no owner among the players has no sight to plan with;
        // a validated state never holds one.
        if (!unit->player_id) continue;
        auto grid = tick.sight_grids.find(*unit->player_id);
        if (grid == tick.sight_grids.end()) continue;

        const StoredAction* stored = model.entity_actions.get(id);
        const EntityAction& action = stored != nullptr ? stored->action : NO_ACTION;
        auto step = candidate_step(model, rng, tick, tables, *unit, *grid->second, action);
        if (!step || *step == unit->position || step->x >= model.map_size || step->y >= model.map_size) continue;
        tick.plan_step(id, *step);
    }
}

}  // namespace velmora::model

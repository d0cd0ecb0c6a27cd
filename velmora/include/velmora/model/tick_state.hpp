#pragma once
// What one tick keeps between its phases. It lives only during one call of
// process_turn; every phase takes the game, the generator and this.
#include <algorithm>
#include <cstddef>
#include <map>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include <kimbly/vec2.hpp>

#include "velmora/model/model.hpp"
#include "velmora/model/pathfind.hpp"
#include "velmora/model/sight.hpp"
#include "velmora/model/tile_classes.hpp"
#include "velmora/model/tile_map.hpp"

namespace velmora::model {

// Leaves the elements a resize adds uninitialised. The id lists below are
// resized to thousands of entries several times a tick and then written
// whole, so zeroing them first only doubled the stores.
template <class T>
struct UninitializedAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = UninitializedAllocator<U>;
    };
    UninitializedAllocator() = default;
    template <class U>
    UninitializedAllocator(const UninitializedAllocator<U>&) noexcept {}

    template <class U, class... Args>
    void construct(U* at, Args&&... args) {
        if constexpr (sizeof...(Args) == 0)
            ::new (static_cast<void*>(at)) U;
        else
            ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
    }
};
using IdList = std::vector<usize, UninitializedAllocator<usize>>;
using EntityList = std::vector<const Entity*, UninitializedAllocator<const Entity*>>;

// The entities active at the start of the tick; an entity that attacks,
// builds or repairs leaves it and takes no further phase. Held as the
// ascending ids with a flag each: it is filled once per tick with every
// active entity, resources included, and then only shrinks.
class ReadySet {
public:
    void clear() {
        ids_.clear();
        ready_.clear();
    }
    // Refills the set in one walk: make room for at most `most` ids, write
    // them ascending from the pointer returned, then say how many there are.
    usize* refill_room(std::size_t most) {
        ids_.resize(most);
        return ids_.data();
    }
    void refilled(std::size_t count) {
        ids_.resize(count);
        ready_.assign(count, 1);
    }
    // Ids must come in ascending order.
    void push_back(usize id) {
        ids_.push_back(id);
        ready_.push_back(1);
    }
    bool contains(usize id) const {
        auto it = std::lower_bound(ids_.begin(), ids_.end(), id);
        return it != ids_.end() && *it == id && ready_[static_cast<std::size_t>(it - ids_.begin())] != 0;
    }
    void erase(usize id) {
        auto it = std::lower_bound(ids_.begin(), ids_.end(), id);
        if (it != ids_.end() && *it == id) ready_[static_cast<std::size_t>(it - ids_.begin())] = 0;
    }
    // The ids still ready, ascending.
    void list(IdList& out) const {
        // Every id is written and the end moves past it only if it is ready:
        // no branch on flags that follow no pattern.
        out.resize(ids_.size());
        std::size_t end = 0;
        for (std::size_t i = 0; i < ids_.size(); ++i) {
            out[end] = ids_[i];
            end += ready_[i] != 0 ? 1 : 0;
        }
        out.resize(end);
    }

private:
    IdList ids_;
    std::vector<char> ready_;
};

struct TickState {
    ReadySet ready;
    // The ready ids in the order the current phase visits them.
    IdList ready_list;
    // Occupancy at the start of the tick, plus the cells reserved by the
    // build phase.
    TileMap tile_map;
    // Every player's sight grid, by player id; shared with the views of the
    // same state.
    std::map<usize, std::shared_ptr<const SightGrid>> sight_grids;
    // The neighbouring cell each unit wants to enter this tick.
    std::map<usize, kimbly::Vec2Usize> step_plan;
    std::vector<Event> events;
    // The game's entities for step planning, during which none change, and
    // for the attack phase, which adds and removes none.
    EntityIndex entity_index;
    // Every entity with an owner, in id order, as the tick starts. Valid
    // until the first entity is added or removed: no phase before the
    // builds does either.
    EntityList owned;
    // The ids of the entities inactive as the tick starts, ascending, and
    // the game's next id then: only these and the entities built during the
    // tick can become active at its end.
    IdList inactive;
    usize first_new_id = 0;
    // The start tile map's classes, for the automatic-attack searches; filled
    // with the tile map.
    TileClasses tile_classes;
    // By entity id: ORDERED when the entity has a standing action, PLANNED
    // when it has a step in the plan. Most ready entities are resources with
    // neither, and the phases pass over them without a map lookup. Ids past
    // the end are looked up in the game instead.
    static constexpr char ORDERED = 1;
    static constexpr char PLANNED = 2;
    std::vector<char> marks;

    // The ready set as an ascending list.
    void rebuild_ready_list() { ready.list(ready_list); }
    // Drops from the ready list, in place and in order, every id for which
    // `keep` is false. Every id is written and the end moves past it only
    // if kept: in a shuffled list the answers follow no pattern, and a
    // branch on each would mostly guess wrong.
    template <class Keep>
    void filter_ready_list(Keep&& keep) {
        std::size_t end = 0;
        for (std::size_t i = 0; i < ready_list.size(); ++i) {
            const usize id = ready_list[i];
            ready_list[end] = id;
            end += keep(id) ? 1 : 0;
        }
        ready_list.resize(end);
    }

    bool has_order(const Model& model, usize id) const {
        if (id < marks.size()) return (marks[id] & ORDERED) != 0;
        return model.entity_actions.get(id) != nullptr;
    }
    // Whether the entity may act in the attack phase: it has an order or a
    // cell to break through into.
    bool may_attack(const Model& model, usize id) const {
        if (id < marks.size()) return marks[id] != 0;
        return model.entity_actions.get(id) != nullptr || step_plan.contains(id);
    }
    void plan_step(usize id, kimbly::Vec2Usize cell) {
        step_plan[id] = cell;
        if (id < marks.size()) marks[id] |= PLANNED;
    }
};

// Fills `tick` with the ready set, the start tile map and its classes, the
// sight grids and the ascending ready list of the game as it stands, and
// empties the rest. The storage of an earlier tick is reused: the grids alone
// are hundreds of kilobytes, and allocating them afresh every tick costs more
// than filling them.
void start_tick(const Model& model, TickState& tick);

}  // namespace velmora::model

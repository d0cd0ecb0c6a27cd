#include "velmora/model/turn.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <set>

#include <kimbly/logger.hpp>

#include "velmora/model/attack.hpp"
#include "velmora/model/build_repair.hpp"
#include "velmora/model/capped.hpp"
#include "velmora/model/entity_properties.hpp"
#include "velmora/model/movement.hpp"
#include "velmora/model/sight.hpp"
#include "velmora/model/step_plan.hpp"
#include "velmora/model/tick_state.hpp"
#include "velmora/model/tile_map.hpp"

namespace velmora::model {

namespace {

constexpr const char* LOG_TARGET = "velmora::model::turn";
constexpr usize MAX_MARKED_ID = usize{1} << 22;

const Player* player_with_index(const Model& model, usize index) {
    for (const Player& player : model.players.iter())
        if (player.index == index) return &player;
    return nullptr;
}

// A client may name any number of entities that do not exist or are not its
// own; each is a line of the log. Only the first few of a tick are written,
// then how many more there were, so one client cannot flood the log.
constexpr usize MAX_LOGGED_ORDER_ERRORS = 10;

class OrderErrors {
public:
    void report(const char* message) {
        if (logged_ < MAX_LOGGED_ORDER_ERRORS) {
            kimbly::logger::error(LOG_TARGET, "{}", message);
            ++logged_;
        } else {
            ++unlogged_;
        }
    }

    void summarize() const {
        if (unlogged_ > 0)
            kimbly::logger::error(LOG_TARGET, "{} more orders for missing or foreign entities were dropped",
                                  unlogged_);
    }

private:
    usize logged_ = 0;
    usize unlogged_ = 0;
};

void store_orders(Model& model, std::map<usize, Action>& actions) {
    OrderErrors errors;
    for (auto& [player_index, action] : actions) {
        // The caller sends only the indices of existing players.
        const Player* player = player_with_index(model, player_index);
        if (player == nullptr) continue;
        for (auto& [entity_id, entity_action] : action.entity_actions) {
            const Entity* entity = model.entities.get(entity_id);
            if (entity == nullptr) {
                errors.report("Got action for non-existent entity");
                continue;
            }
            if (entity->player_id != player->id) {
                errors.report("Got action for entity not belonging to the player");
                continue;
            }
            // The new order replaces the old one whole: an order with no
            // parts stops the entity.
            model.entity_actions.by_id.insert_or_assign(entity_id, StoredAction{entity_id, std::move(entity_action)});
        }
    }
    errors.summarize();
}

void remove_dead(Model& model) {
    erase_if(model.entities.by_id, [](const auto& entry) { return entry.second.health == 0; });
}

void activate_if_finished(Model& model, Entity& entity) {
    if (entity.active) return;
    const EntityProperties& properties = model.entity_properties.value.at(entity.entity_type);
    if (entity.health != properties.max_health) return;
    entity.active = true;
    if (!entity.player_id) return;
    if (Player* owner = model.players.get(*entity.player_id))
        owner->score = capped_add(owner->score, properties.build_score);
}

// Looks only at the entities that can be inactive, in id order: those that
// were as the tick started, then those built during it, whose ids are the
// highest. The rest of the collection, thousands of entities, stays as it is.
void activate_finished(Model& model, const TickState& tick) {
    for (usize id : tick.inactive)
        if (Entity* entity = model.entities.get(id)) activate_if_finished(model, *entity);
    auto& by_id = model.entities.by_id;
    // One that was already inactive is seen again, now active, and skipped.
    for (auto it = by_id.lower_bound(tick.first_new_id); it != by_id.end(); ++it) activate_if_finished(model, it->second);
}

void pay_income(Model& model) {
    for (Player& player : model.players.iter_mut()) player.resource = capped_add(player.resource, model.passive_income);
}

// With two players, once only one of them owns anything, it takes the
// other's score as well; the other keeps its own.
void reward_lone_survivor(Model& model) {
    if (model.players.by_id.size() != 2) return;
    std::set<usize> owners;
    for (const Entity& entity : model.entities.iter())
        if (entity.player_id) owners.insert(*entity.player_id);
    if (owners.size() != 1) return;
    const usize survivor_id = *owners.begin();
    usize others = 0;
    for (const Player& player : model.players.iter())
        if (player.id != survivor_id) others += player.score;
    if (Player* survivor = model.players.get(survivor_id)) survivor->score = capped_add(survivor->score, others);
}

// One walk over the collection fills the ready set and both maps of the
// start: thousands of entities, most of them resources of one cell, whose
// cells are written through pointers held here, since the maps' own members
// could alias what a cell write stores.
void fill_ready_and_maps(const Model& model, TickState& tick) {
    const usize m = model.map_size;
    tick.tile_map.clear(m);
    tick.tile_classes.start(m);
    const PropertiesByType properties(model.entity_properties.value);
    Tile* const tiles = tick.tile_map.cells();
    std::uint8_t* const classes = tick.tile_classes.cells();
    const std::size_t stride = tick.tile_classes.stride();
    // Every id is written and the count moves past it only if it is active.
    // The ready list starts as the whole set, written alongside, and the
    // owned entities likewise.
    const std::size_t count = model.entities.by_id.size();
    usize* const ready = tick.ready.refill_room(count);
    tick.ready_list.resize(count);
    usize* const listed = tick.ready_list.data();
    tick.owned.resize(count);
    const Entity** const owned = tick.owned.data();
    tick.inactive.clear();
    std::size_t ready_count = 0;
    std::size_t owned_count = 0;
    // The class bases by owner, for the small ids players have, kept here
    // rather than in the classes' members, which every byte written to the
    // grid would make the compiler read again; 0 until the owner's first
    // entity gives it its slot. Owners' entities interleave in id order, so
    // remembering only the last owner would miss at almost every unit.
    std::array<std::uint8_t, 64> base_by_owner{};
    for (const Entity& entity : model.entities.iter()) {
        ready[ready_count] = entity.id;
        listed[ready_count] = entity.id;
        ready_count += entity.active ? 1 : 0;
        // Few entities are inactive: those being built.
        if (!entity.active) [[unlikely]]
            tick.inactive.push_back(entity.id);
        owned[owned_count] = &entity;
        owned_count += entity.player_id ? 1 : 0;
        const usize size = properties.at(entity.entity_type).size;
        std::uint8_t base = NO_OWNER_CLASS_BASE;
        if (entity.player_id) {
            const usize owner = *entity.player_id;
            if (owner < base_by_owner.size()) [[likely]] {
                std::uint8_t& known = base_by_owner[owner];
                if (known == 0) [[unlikely]]
                    known = tick.tile_classes.class_base(entity.player_id);
                base = known;
            } else {
                base = tick.tile_classes.class_base(entity.player_id);
            }
        }
        const auto type = static_cast<std::size_t>(entity.entity_type);
        if (type >= ENTITY_TYPE_COUNT) [[unlikely]]
            tick.tile_classes.place_unknown();
        const auto cls = static_cast<std::uint8_t>(base + type);
        const usize x = entity.position.x;
        const usize y = entity.position.y;
        if (size == 1 && x < m && y < m) [[likely]] {
            tiles[x * m + y] = Tile::entity(entity.id);
            classes[(x + 1) * stride + y + 1] = cls;
            continue;
        }
        tick.tile_map.place(entity, size);
        tick.tile_classes.place(entity, size, cls);
    }
    tick.ready.refilled(ready_count);
    tick.ready_list.resize(ready_count);
    tick.owned.resize(owned_count);
    tick.first_new_id = model.next_id;
}

}  // namespace

void start_tick(const Model& model, TickState& tick) {
    fill_ready_and_maps(model, tick);
    shared_sight_range_maps(model, tick.owned, tick.sight_grids);
    tick.step_plan.clear();
    tick.events.clear();
    // Ids are handed out in order, so next_id bounds them in a valid state; a
    // loaded state with a far larger next_id falls back to lookups.
    tick.marks.assign(static_cast<std::size_t>(std::min<usize>(model.next_id, MAX_MARKED_ID)), 0);
    for (const auto& [id, stored] : model.entity_actions.by_id)
        if (id < tick.marks.size()) tick.marks[id] |= TickState::ORDERED;
}

std::vector<Event> process_turn(Model& model, kimbly::rng::Rng& rng, std::map<usize, Action> actions) {
    store_orders(model, actions);
    // One per thread, reused from tick to tick; ticks on one thread never nest.
    thread_local TickState tick;
    start_tick(model, tick);
    plan_steps(model, rng, tick);
    attack_phase(model, rng, tick);
    build_phase(model, rng, tick);
    repair_phase(model, rng, tick);
    move_units(model, rng, tick);
    remove_dead(model);
    activate_finished(model, tick);
    pay_income(model);
    model.current_tick += 1;
    reward_lone_survivor(model);
    return std::move(tick.events);
}

}  // namespace velmora::model

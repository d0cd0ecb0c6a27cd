/*
 * Tests the quickstart player in two ways: its decide function on hand-built views, and its
 * get_action_from_state method on states stepped through process_turn. Helpers build a view for
 * player 1 and the orders expected of it. Units are told to move toward the far corner and to
 * auto-attack. Buildings only auto-attack, and bases may also build. The last test checks, tick by
 * tick, that the stateful player gives the same orders as decide on the whole view.
 */
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <optional>
#include <string>

#include <kimbly/chacha20.hpp>

#include "model_fixture.hpp"
#include "velmora/game.hpp"
#include "velmora/model/init.hpp"
#include "velmora/model/player_view.hpp"
#include "velmora/model/seen_entities.hpp"
#include "velmora/quickstart_player.hpp"

namespace velmora::model {
namespace {

using namespace testing;
using T = EntityType;
using quickstart_player::decide;

// The view of player 1 on an 80-cell map with the default table.
PlayerView view_of(std::vector<Entity> entities, usize map_size = 80) {
    PlayerView view;
    view.my_id = 1;
    view.map_size = map_size;
    view.entity_properties = default_entity_properties();
    // Two players, so that entities with player_id 2 are foes of player 1. The two zeros fill each
    // player record's other fields.
    view.players = {{1, 0, 0}, {2, 0, 0}};
    view.entities = std::move(entities);
    return view;
}

// An entity of player 1 with health 10. It is active unless a test asks for an inactive one.
Entity own(usize id, T type, kimbly::Vec2Usize cell, bool active = true) { return {id, 1, type, cell, 10, active}; }

// No attack target is set, only an auto-attack within range. In these cases an empty target list
// stands for any foe, and a builder lists only Resource. The move goes to (corner, corner), and
// both of its flags are set.
EntityAction expected_unit(usize corner, usize range, std::vector<T> targets) {
    EntityAction action;
    action.move_action = MoveAction{{corner, corner}, true, true};
    action.attack_action = AttackAction{std::nullopt, AutoAttack{range, std::move(targets)}};
    return action;
}

// A building gets no move, only an auto-attack with an empty target list and, for bases, the given
// build.
EntityAction expected_building(usize range, std::optional<BuildAction> build = std::nullopt) {
    EntityAction action;
    action.build_action = std::move(build);
    action.attack_action = AttackAction{std::nullopt, AutoAttack{range, {}}};
    return action;
}

TEST(QuickStartPlayer, NoOwnEntitiesNoOrders) {
    // Only a foe's unit and an ownerless resource are in view, so player 1 has nothing to order.
    auto view = view_of({{7, 2, T::MeleeUnit, at(3, 3), 50, true}, {8, std::nullopt, T::Resource, at(4, 4), 30, true}});
    EXPECT_TRUE(decide(view).entity_actions.empty());
}

TEST(QuickStartPlayer, UnitsHeadForTheFarCornerAndAttackWhatTheySee) {
    struct Case {
        std::string name;
        T type;
        usize map_size;
        EntityAction expected;
    };
    // The corner is map_size − 1 in every case: 79 on the 80 map and 29 on the 30 map. The range
    // depends on the kind: 10 for units and turrets, 5 for houses and 2 for walls.
    const std::vector<Case> cases = {
        {"builder gathers on the way", T::BuilderUnit, 80, expected_unit(79, 10, {T::Resource})},
        {"melee unit attacks any foe", T::MeleeUnit, 80, expected_unit(79, 10, {})},
        {"ranged unit attacks any foe", T::RangedUnit, 80, expected_unit(79, 10, {})},
        {"smaller map", T::MeleeUnit, 30, expected_unit(29, 10, {})},
        {"turret only attacks", T::Turret, 80, expected_building(10)},
        {"house only attacks", T::House, 80, expected_building(5)},
        {"wall only attacks", T::Wall, 80, expected_building(2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One own entity with id 3 at (20, 20), so the single order must be keyed 3.
        auto action = decide(view_of({own(3, c.type, at(20, 20))}, c.map_size));
        ASSERT_EQ(action.entity_actions.size(), 1u);
        EXPECT_EQ(action.entity_actions.at(3), c.expected);
    }
}

TEST(QuickStartPlayer, BasesProduceUpToOneBuildingsPopulation) {
    struct Case {
        std::string name;
        T base;
        std::vector<Entity> others;
        std::optional<BuildAction> expected;
    };
    // Makes count entities with ids 100, 101, … placed along row 30 from x = 30. They belong to
    // player 1 unless another owner is given.
    auto units = [](usize count, T type, std::optional<usize> owner = 1, bool active = true) {
        std::vector<Entity> list;
        for (usize i = 0; i < count; ++i) list.push_back({100 + i, owner, type, at(30 + i, 30), 10, active});
        return list;
    };
    const BuildAction builder_unit{T::BuilderUnit, at(10, 9)};
    std::vector<Entity> mixed = units(4, T::BuilderUnit);
    // Four active builders plus one inactive one make five. The base then stops building, which
    // shows that inactive units count toward the limit.
    mixed.push_back({120, 1, T::BuilderUnit, at(40, 40), 10, false});
    const std::vector<Case> cases = {
        {"none yet", T::BuilderBase, {}, builder_unit},
        {"four of them: one more", T::BuilderBase, units(4, T::BuilderUnit), builder_unit},
        {"five of them: enough", T::BuilderBase, units(5, T::BuilderUnit), std::nullopt},
        {"inactive ones count", T::BuilderBase, mixed, std::nullopt},
        {"another player's do not count", T::BuilderBase, units(5, T::BuilderUnit, 2), builder_unit},
        {"other kinds do not count", T::BuilderBase, units(5, T::MeleeUnit), builder_unit},
        {"melee base", T::MeleeBase, units(4, T::MeleeUnit), BuildAction{T::MeleeUnit, at(10, 9)}},
        {"ranged base", T::RangedBase, units(5, T::RangedUnit), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The base always has id 3 and sits at (5, 5). In every case that builds, the unit is
        // placed at (10, 9).
        std::vector<Entity> entities{own(3, c.base, at(5, 5))};
        entities.insert(entities.end(), c.others.begin(), c.others.end());
        auto action = decide(view_of(entities));
        ASSERT_TRUE(action.entity_actions.contains(3));
        // A base's order is a building order with range 5 plus the case's build, or no build at
        // all.
        EXPECT_EQ(action.entity_actions.at(3), expected_building(5, c.expected));
    }
}

TEST(QuickStartPlayer, OnlyOwnEntitiesGetOrders) {
    // The entities are an own unit (3), a foe's unit (4), a resource (5) and an own inactive wall
    // (6). Only 3 and 6 may get orders, so an inactive own entity is still ordered.
    auto action = decide(view_of({own(3, T::MeleeUnit, at(1, 1)), {4, 2, T::MeleeUnit, at(2, 2), 50, true},
                                  {5, std::nullopt, T::Resource, at(3, 3), 30, true}, own(6, T::Wall, at(4, 4), false)}));
    std::vector<usize> ids;
    for (const auto& [id, order] : action.entity_actions) ids.push_back(id);
    EXPECT_EQ(ids, (std::vector<usize>{3, 6}));
}

// Asked with the state, the player builds a view of its own entities only,
// into storage it keeps: its orders must stay those of the whole view, tick
// after tick, with and without prepared views, in every frame, with fog and
// without, and once a player has lost everything.
TEST(QuickStartPlayer, OrdersFromTheStateAreThoseOfTheWholeView) {
    using Traits = tarnwick::GameTraits<Model>;
    struct Case {
        std::string name;
        usize players;
        OptionsPreset preset;
    };
    const std::vector<Case> cases = {
        {"Round1, no fog", 2, OptionsPreset{Round1{}}},
        {"Finals, four players in fog", 4, OptionsPreset{Finals{}}},
    };
    for (const auto& c : cases) {
        // The seed is fixed, so every run plays the same game.
        auto rng = kimbly::rng::ChaCha20Rng::seed_from_u64(3);
        Model model = init(rng, c.players, options_from(c.preset));
        // There is one stateful player per possible index. They live across all ticks because each
        // keeps its own storage between calls, and only the first c.players of them are used.
        std::array<quickstart_player::QuickStartPlayer<Model>, 4> players;
        for (usize tick = 0; tick < 30; ++tick) {
            // The last player loses everything halfway.
            if (tick == 15) {
                // The id of the player at the last index. All of its entities are erased, so from
                // tick 15 on that player has nothing left.
                const usize last = viewer_with_index(model, c.players - 1).id;
                erase_if(model.entities.by_id, [&](const auto& entry) { return entry.second.player_id == last; });
            }
            std::map<usize, Action> actions;
            // The reference orders come from decide on each player's whole view, computed before
            // any prepared views exist.
            for (usize index = 0; index < c.players; ++index) actions[index] = decide(player_view(model, index));
            // Views are prepared on even ticks and not on odd ones, so both ways are compared
            // against the same reference.
            const bool prepare = tick % 2 == 0;
            std::optional<PreparedViews> prepared;
            if (prepare) prepared.emplace(model);
            for (usize index = 0; index < c.players; ++index)
                ASSERT_EQ(players[index].get_action_from_state(model, index, nullptr), actions[index])
                    << c.name << ", tick " << tick << ", player " << index;
            // The prepared views are built from the model and released before process_turn changes
            // it.
            prepared.reset();
            // The turn is advanced with the reference orders, so the next state does not depend on
            // the orders under test.
            Traits::process_turn(model, rng, actions);
        }
    }
}

}  // namespace
}  // namespace velmora::model

/*
 * Tests for validate_model and validate_options. A hand-built consistent model is damaged one
 * field at a time, and each rejection message is compared word for word. States at the top of the
 * value range are then played for three ticks to show they stay serialisable. Finally, the option
 * presets are checked for acceptance, and bad options are checked for rejection.
 */
#include <gtest/gtest.h>

#include <functional>

#include <pakko/pakko.hpp>
#include <velmora/model/default_properties.hpp>
#include <velmora/model/validate.hpp>

#include "model_fixture.hpp"

namespace velmora::model {
namespace {

// Players take ids 1 and 2 with indices 0 and 1, and entities take ids 3 to 5, so next_id 6 is one
// above the largest id. The base at (75, 75) has size 5 and covers cells 75 through 79, flush with
// the edge of the 80-cell map. The resource sits in the last column, so any shift outward breaks
// the state.
Model valid_model() {
    Model m;
    m.next_id = 6;
    m.map_size = 80;
    m.entity_properties.value = default_entity_properties();
    m.max_tick_count = 1000;
    m.max_pathfind_nodes = 1000;
    // Going by the cases below, the second field is the player index; they report it as "index".
    m.players = Collection<Player>::from_iter(std::vector<Player>{{1, 0, 0, 0}, {2, 1, 0, 0}});
    m.entities = Collection<Entity>::from_iter(std::vector<Entity>{
        {3, 1, EntityType::BuilderBase, {75, 75}, 300, true},
        {4, 2, EntityType::BuilderUnit, {0, 0}, 10, true},
        {5, std::nullopt, EntityType::Resource, {79, 0}, 30, true},
    });
    // The action is stored under key 4 with entity id 4; the "action key" case breaks exactly this
    // match.
    m.entity_actions.by_id[4] = StoredAction{4, EntityAction{}};
    return m;
}

// Only InvalidState is turned into a message; any other exception escapes and fails the test.
std::string rejection_of(const Model& model) {
    try {
        validate_model(model);
    } catch (const InvalidState& error) {
        return error.what();
    }
    return "<accepted>";
}

TEST(ValidateModel, AcceptsAConsistentState) { EXPECT_EQ(rejection_of(valid_model()), "<accepted>"); }

TEST(ValidateModel, RejectsBrokenStatesNamingTheFault) {
    struct Case {
        const char* name;
        std::function<void(Model&)> damage;
        const char* message;
    };
    // Each case damages a fresh valid_model. In "outside the map", an entity of size 5 at x 76
    // reaches x 80, past the last cell 79. The value 2147483648 is one above the largest accepted
    // size value. The point (77, 76) lies inside the base's cells 75 to 79.
    std::vector<Case> cases = {
        {"missing type", [](Model& m) { m.entity_properties.value.erase(EntityType::Turret); },
         "entity properties lack Turret"},
        {"zero damage", [](Model& m) { m.entity_properties.value.at(EntityType::MeleeUnit).attack->damage = 0; },
         "MeleeUnit attacks with damage 0"},
        {"size zero", [](Model& m) { m.entity_properties.value.at(EntityType::House).size = 0; }, "House has size 0"},
        {"large unit", [](Model& m) { m.entity_properties.value.at(EntityType::RangedUnit).size = 2; },
         "RangedUnit can move but has size 2"},
        {"zero map", [](Model& m) { m.map_size = 0; }, "map size 0 is outside 1..1024"},
        {"huge map", [](Model& m) { m.map_size = 100000; }, "map size 100000 is outside 1..1024"},
        {"oversized value", [](Model& m) { m.players.get(1)->score = 2147483648u; },
         "value out of range: 2147483648 is invalid value"},
        {"oversized property", [](Model& m) { m.entity_properties.value.at(EntityType::Wall).max_health = 1ull << 40; },
         "value out of range: 1099511627776 is invalid value"},
        {"five players",
         [](Model& m) {
             // Ids 10 to 12 take indices 2 to 4, making five players with distinct indices.
             // next_id rises to 20 so that the next-id check cannot fire first.
             for (usize id = 10; id < 13; ++id) m.players.by_id[id] = Player{id, id - 8, 0, 0};
             m.next_id = 20;
         },
         "5 players, at most 4 allowed"},
        {"player key", [](Model& m) { m.players.by_id[2].id = 7; }, "players: key 2 holds the record of id 7"},
        {"index too high", [](Model& m) { m.players.get(2)->index = 2; },
         "player 2 has index 2, not below the player count 2"},
        {"repeated index", [](Model& m) { m.players.get(2)->index = 0; }, "two players have index 0"},
        {"entity key", [](Model& m) { m.entities.by_id[5].id = 9; }, "entities: key 5 holds the record of id 9"},
        {"unknown owner", [](Model& m) { m.entities.get(4)->player_id = 3; }, "entity 4 is owned by unknown player 3"},
        {"outside the map", [](Model& m) { m.entities.get(3)->position = {76, 70}; },
         "entity 3 at (76, 70) of size 5 lies outside the map of size 80"},
        {"far outside the map", [](Model& m) { m.entities.get(5)->position = {0, 2000000000}; },
         "entity 5 at (0, 2000000000) of size 1 lies outside the map of size 80"},
        {"action key", [](Model& m) { m.entity_actions.by_id[4].entity_id = 3; },
         "entity actions: key 4 holds the record of id 3"},
        {"next id not above", [](Model& m) { m.next_id = 5; }, "next id 5 is not above the id 5"},
        {"unit inside a base", [](Model& m) { m.entities.get(4)->position = {77, 76}; },
         "entities 3 and 4 overlap at (77, 76)"},
        {"resource under a unit", [](Model& m) { m.entities.get(5)->position = {0, 0}; },
         "entities 4 and 5 overlap at (0, 0)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto model = valid_model();
        c.damage(model);
        EXPECT_EQ(rejection_of(model), c.message);
    }
}

// What validation lets through, the rules keep writable: scores and
// resources stop growing at the largest size value, and nothing more is
// built once ids would pass it, however long the match goes on.
TEST(ValidateModel, StatesAtTheTopOfTheRangeStayWritable) {
    using namespace testing;
    using T = EntityType;
    // This is 2^31 - 1, the largest value accepted; the "oversized value" case rejects one more.
    constexpr usize TOP = 2147483647;
    // A builder of player `me` mines a resource; player `foe` has a unit far away.
    struct Match {
        Model model = empty_model(30);
        usize me = add_player(model, 0);
        usize foe = add_player(model, 1);
        usize builder = add_entity(model, T::BuilderUnit, me, at(2, 2));
        usize resource = add_entity(model, T::Resource, std::nullopt, at(3, 2));
        usize foe_unit = add_entity(model, {T::MeleeUnit, foe, at(20, 20), 5});
        // The builder auto-attacks resources within range 5, so it works the resource beside it
        // each tick. The expectations show the plain match giving 3 resource and 3 score over
        // three ticks.
        Match() { stand(model, builder, attack(std::nullopt, AutoAttack{5, {T::Resource}})); }
        Player& player(usize id) { return *model.players.get(id); }
        EntityProperties& properties(T type) { return model.entity_properties.value.at(type); }
    };
    struct Case {
        const char* name;
        std::function<void(Match&)> setup;
        // These are the values expected after three ticks; the game caps growth at TOP rather than
        // letting values pass it.
        usize resource;  // of `me` after three ticks
        usize score;
        usize next_id;
    };
    const std::vector<Case> cases = {
        {"resource", [](Match& m) { m.player(m.me).resource = TOP; }, TOP, 3, 6},
        {"score", [](Match& m) { m.player(m.me).score = TOP; }, 3, TOP, 6},
        {"resource per health", [](Match& m) { m.properties(T::Resource).resource_per_health = TOP; }, TOP, TOP, 6},
        {"passive income", [](Match& m) { m.model.passive_income = TOP; }, TOP, 3, 6},
        {"destroy score",
         [](Match& m) {
             m.properties(T::MeleeUnit).destroy_score = TOP;
             // This melee unit stands next to the foe's unit of health 5 and destroys it, taking
             // id 6, so next_id ends at 7.
             const usize melee = add_entity(m.model, T::MeleeUnit, m.me, at(21, 20));
             stand(m.model, melee, attack(m.foe_unit));
         },
         3, TOP, 7},
        {"build score",
         [](Match& m) {
             m.properties(T::Wall).build_score = TOP;
             // The wall starts inactive with health 49; the builder added at (2, 5) takes id 7 and
             // repairs it. The two added entities bring next_id to 8.
             const usize wall = add_entity(m.model, {T::Wall, m.me, at(2, 4), 49, false});
             stand(m.model, add_entity(m.model, T::BuilderUnit, m.me, at(2, 5)), repair(wall));
         },
         3, TOP, 8},
        {"score of the lone survivor",
         [](Match& m) {
             m.player(m.me).score = TOP;
             m.player(m.foe).score = TOP;
             // With the foe's only entity removed, `me` is the lone survivor and collects the
             // foe's score on top of its own TOP. The result must still stop at TOP.
             m.model.entities.by_id.erase(m.foe_unit);
         },
         3, TOP, 6},
        {"next id",
         [](Match& m) {
             m.player(m.me).resource = 100;
             // The build order replaces the builder's mining, so score stays 0 and resource falls
             // from 100 to 90. With next_id at TOP - 1, one entity can still take an id, after
             // which next_id rests at TOP and nothing more is built.
             stand(m.model, m.builder, build(T::Wall, at(2, 3)));
             m.model.next_id = TOP - 1;
         },
         90, 0, TOP},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Match match;
        c.setup(match);
        // The setup itself must pass validation; otherwise the test would not be about states that
        // validation lets through.
        ASSERT_EQ(rejection_of(match.model), "<accepted>");
        CountingRng rng;
        for (int tick = 0; tick < 3; ++tick) {
            play(match.model, rng);
            // Writability means serialising after every tick; a value past the range would make
            // to_bytes throw.
            EXPECT_NO_THROW(pakko::to_bytes(match.model)) << "after tick " << tick + 1;
        }
        EXPECT_EQ(match.player(match.me).resource, c.resource);
        EXPECT_EQ(match.player(match.me).score, c.score);
        EXPECT_EQ(match.model.next_id, c.next_id);
    }
}

// This mirrors rejection_of, but for options and a player count.
std::string options_rejection(std::size_t players, const Options& options) {
    try {
        validate_options(players, options);
    } catch (const InvalidState& error) {
        return error.what();
    }
    return "<accepted>";
}

TEST(ValidateOptions, PresetsPassAndBadOptionsAreRejected) {
    // Every preset must pass for any count from zero to four players.
    for (auto preset : {OptionsPreset{Round1{}}, OptionsPreset{Round2{}}, OptionsPreset{Finals{}}}) {
        for (std::size_t players = 0; players <= 4; ++players) {
            SCOPED_TRACE(std::to_string(players) + " players");
            EXPECT_EQ(options_rejection(players, options_from(preset)), "<accepted>");
        }
    }
    // The builder base at (15, 15) of size 5 covers cells 15 to 19, flush with the far edge of the
    // 20-cell map. In the "base sticks out" case, x 16 pushes it to 20.
    Options base{20, {}, 0, 0, 100, false, {{EntityType::BuilderBase, {15, 15}}}};
    struct Case {
        const char* name;
        std::size_t players;
        std::function<void(Options&)> change;
        const char* message;
    };
    using T = EntityType;
    // With one player, the player takes id 1, so its two starting entities are 2 and 3. The new
    // builder unit at (17, 19) falls inside the base's cells. The wrapping case uses the largest
    // 64-bit x, where adding the size would wrap past zero; it must still be rejected.
    std::vector<Case> cases = {
        {"five players", 5, [](Options&) {}, "5 players, at most 4 allowed"},
        {"map too large", 2, [](Options& o) { o.map_size = 5000; }, "map size 5000 is outside 1..1024"},
        {"base sticks out", 2, [](Options& o) { o.starting_entities[0].second = {16, 0}; },
         "starting BuilderBase at (16, 0) lies outside the map of size 20"},
        {"position wraps around", 2, [](Options& o) { o.starting_entities[0].second = {~0ull, 0}; },
         "starting BuilderBase at (18446744073709551615, 0) lies outside the map of size 20"},
        {"tick limit too large", 2, [](Options& o) { o.max_tick_count = 1ull << 31; },
         "max_tick_count 2147483648 is out of range"},
        {"income too large", 2, [](Options& o) { o.passive_income = 1ull << 33; },
         "passive_income 8589934592 is out of range"},
        // Ids as generation would give them: players first, then each
        // player's starting list in order.
        {"one player's own starts", 1, [](Options& o) { o.starting_entities.push_back({T::BuilderUnit, {17, 19}}); },
         "starting entities 2 and 3 overlap at (17, 19)"},
        {"opponents meet in the middle", 2, [](Options& o) { o.starting_entities[0].second = {8, 8}; },
         "starting entities 3 and 4 overlap at (8, 8)"},
        {"quarter turns meet", 4,
         [](Options& o) { o.starting_entities = {{T::BuilderUnit, {2, 2}}, {T::MeleeUnit, {2, 17}}}; },
         "starting entities 8 and 9 overlap at (17, 2)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto options = base;
        c.change(options);
        EXPECT_EQ(options_rejection(c.players, options), c.message);
    }
    // Touching edges is not overlapping.
    Options touching{20, {}, 0, 0, 100, false, {{T::BuilderBase, {5, 5}}}};
    // At (5, 5) the base covers cells 5 to 9, and the opponent's copy only touches it, so the
    // options are accepted. Moving the base to (6, 6) makes the copies share cells.
    EXPECT_EQ(options_rejection(2, touching), "<accepted>");
    touching.starting_entities[0].second = {6, 6};
    EXPECT_EQ(options_rejection(2, touching), "starting entities 3 and 4 overlap at (9, 9)");
}

}  // namespace
}  // namespace velmora::model

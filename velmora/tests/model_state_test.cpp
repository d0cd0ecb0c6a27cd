/*
 * Tests that the game state Model and its ModelDelta keep a fixed binary and JSON form, and that
 * kimbly::diff and kimbly::update agree: a delta from diff(a, b), applied with update to a, must
 * give b, even after a pakko byte round trip. Each test copies sample_model and mutates the copy.
 * Diffing states with different entity_properties tables, or applying a delta to a state it was
 * not built from, stops with a panic. A game log is read as one full Model, then, for each tick,
 * an event list followed by a delta.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include <kimbly/panic.hpp>
#include <velmora/model/default_properties.hpp>
#include <velmora/model/model.hpp>

#include "model_test_support.hpp"
#include "test_support/panic_message.hpp"

namespace velmora::model {
namespace {

using testing::hex;
using testing::to_hex;

// Builds the shared state with two players, three entities and one stored action. next_id is 10,
// above every id used here, so entities added later at next_id never collide with these.
Model sample_model() {
    Model m;
    m.next_id = 10;
    m.map_size = 80;
    m.fog_of_war = true;
    m.entity_properties.value = default_entity_properties();
    m.max_tick_count = 1000;
    m.max_pathfind_nodes = 1000;
    m.current_tick = 3;
    m.passive_income = 2;
    // Player fields are id, index, score and resource, as the JSON checks below show.
    m.players = Collection<Player>::from_iter(std::vector<Player>{{1, 0, 5, 100}, {2, 1, 0, 40}});
    // Entity fields are id, player_id, entity_type, position, health and active. Entity 5 has no
    // owning player.
    m.entities = Collection<Entity>::from_iter(std::vector<Entity>{
        {3, 1, EntityType::BuilderBase, {5, 5}, 300, true},
        {4, 2, EntityType::BuilderUnit, {70, 70}, 10, true},
        {5, std::nullopt, EntityType::Resource, {40, 40}, 30, true},
    });
    // The stored action belongs to entity 4. It sets a move action and an auto-attack, and leaves
    // build and repair empty.
    StoredAction order{4, EntityAction{MoveAction{{1, 2}, true, false}, {}, AttackAction{{}, AutoAttack{5, {}}}, {}}};
    m.entity_actions = Collection<StoredAction>::from_iter(std::vector<StoredAction>{order});
    return m;
}

// Wraps test_support::panic_message so that tests can compare a panic's text with a plain string.
std::string panic_of(const std::function<void()>& action) { return test_support::panic_message(action, "<no stop>"); }

TEST(ModelDelta, EqualStatesGiveTheSixtyOneByteDelta) {
    auto m = sample_model();
    // A delta between two equal states still carries every scalar field, so its encoding is not
    // empty: 61 bytes for this sample.
    auto delta = kimbly::diff(m, m);
    auto bytes = pakko::to_bytes(delta);
    EXPECT_EQ(bytes.size(), 61u);
    // Only the leading 25 bytes are pinned here. The whole buffer must still decode back to the
    // same delta.
    EXPECT_EQ(to_hex(std::vector<std::byte>(bytes.begin(), bytes.begin() + 25)),
              to_hex(hex("0A 00 00 00, 50 00 00 00, 01, E8 03 00 00, E8 03 00 00, 03 00 00 00, 02 00 00 00")));
    EXPECT_EQ(pakko::from_bytes<ModelDelta>(bytes), delta);
}

// Game logs written by earlier builds hold these bytes: every kind of
// collection change, in each of the three collections.
TEST(ModelDelta, FormIsPinned) {
    auto before = sample_model();
    auto after = before;
    after.next_id = 11;
    after.current_tick = 4;
    // Player 2's resource goes from 40 to 41, so the delta must list player 2 as changed with its
    // full record.
    after.players.get(2)->resource = 41;
    after.entities.by_id.erase(5);
    after.entities.get(4)->health = 9;
    after.entities.by_id[10] = Entity{10, 1, EntityType::Wall, {6, 7}, 50, false};
    // Entity 4's action is removed and a new action for entity 10 is added, so entity_actions has
    // an add and a remove but no change.
    after.entity_actions.by_id.erase(4);
    after.entity_actions.by_id[10] = StoredAction{10, EntityAction{{}, {}, {}, RepairAction{3}}};
    auto delta = kimbly::diff(before, after);

    EXPECT_EQ(to_hex(pakko::to_bytes(delta)),
              to_hex(hex("0B 00 00 00, 50 00 00 00, 01, E8 03 00 00, E8 03 00 00, 04 00 00 00, 02 00 00 00,"
                         // players: changed 2
                         "00 00 00 00, 00 00 00 00, 01 00 00 00, 02 00 00 00, 02 00 00 00 01 00 00 00 00 00 00 00 29 00 00 00,"
                         // entities: added 10, removed 5, changed 4
                         "01 00 00 00, 0A 00 00 00 01 01 00 00 00 00 00 00 00 06 00 00 00 07 00 00 00 32 00 00 00 00,"
                         "01 00 00 00, 05 00 00 00,"
                         "01 00 00 00, 04 00 00 00, 04 00 00 00 01 02 00 00 00 03 00 00 00 46 00 00 00 46 00 00 00 09 00 00 00 01,"
                         // entity_actions: added 10, removed 4
                         "01 00 00 00, 0A 00 00 00 00 00 00 01 03 00 00 00, 01 00 00 00, 04 00 00 00, 00 00 00 00")));
    // In JSON the unchanged entity_properties is null, and scalars hold the after values. Added
    // entries are full records, removed entries are bare ids, and changed entries are [id, record]
    // pairs.
    EXPECT_EQ(pakko::json::to_json(delta).dump(),
              R"({"next_id":11,"map_size":80,"fog_of_war":true,"entity_properties":null,"max_tick_count":1000,)"
              R"("max_pathfind_nodes":1000,"current_tick":4,"passive_income":2,)"
              R"("players":{"added":[],"removed":[],"changed":[[2,{"id":2,"index":1,"score":0,"resource":41}]]},)"
              R"("entities":{"added":[{"id":10,"player_id":1,"entity_type":"Wall","position":{"x":6,"y":7},)"
              R"("health":50,"active":false}],"removed":[5],"changed":[[4,{"id":4,"player_id":2,)"
              R"("entity_type":"BuilderUnit","position":{"x":70,"y":70},"health":9,"active":true}]]},)"
              R"("entity_actions":{"added":[{"entity_id":10,"action":{"move_action":null,"build_action":null,)"
              R"("attack_action":null,"repair_action":{"target":3}}}],"removed":[4],"changed":[]}})");

    // Delta fields carry no docs, use their names as JSON keys, and come in the same order as
    // Model's own keys checked further down.
    std::vector<std::string> names;
    pakko::for_each_field<ModelDelta>([&](const auto& field) {
        EXPECT_EQ(field.docs.count, 0u);
        EXPECT_EQ(field.json_key, field.name);
        names.emplace_back(field.name);
    });
    EXPECT_EQ(pakko::describe<ModelDelta>().name, "ModelDelta");
    EXPECT_EQ(pakko::describe<ModelDelta>().docs.count, 0u);
    EXPECT_EQ(names, (std::vector<std::string>{"next_id", "map_size", "fog_of_war", "entity_properties",
                                               "max_tick_count", "max_pathfind_nodes", "current_tick",
                                               "passive_income", "players", "entities", "entity_actions"}));
}

TEST(ModelDelta, IncomeChangesEveryPlayer) {
    auto before = sample_model();
    auto after = before;
    // Passive income touches every player, so both players appear as changed while entities stay
    // unchanged.
    for (auto& player : after.players.iter_mut()) player.resource += after.passive_income;
    after.current_tick += 1;
    auto delta = kimbly::diff(before, after);
    EXPECT_EQ(delta.of<&Model::players>().changed.size(), 2u);
    EXPECT_TRUE(delta.of<&Model::entities>().changed.empty());
    // Applying the delta to before must reproduce after exactly.
    kimbly::update(before, delta);
    EXPECT_EQ(before, after);
}

TEST(ModelDelta, StatesOfDifferentTablesCannotBeDiffed) {
    auto a = sample_model();
    auto b = a;
    // Only the entity properties table differs between a and b. diff asserts the two tables are
    // equal rather than recording a change, matching the null entity_properties seen in deltas.
    b.entity_properties.value.at(EntityType::Wall).max_health = 1;
    EXPECT_EQ(panic_of([&] { kimbly::diff(a, b); }), "assertion failed: self == to");
}

TEST(ModelDelta, DeltaForAnotherStateStops) {
    auto a = sample_model();
    auto b = a;
    b.entities.get(4)->health = 1;
    auto delta = kimbly::diff(a, b);
    auto other = a;
    // The delta changes entity 4, but other no longer has entity 4, so update cannot apply it and
    // panics.
    other.entities.by_id.erase(4);
    EXPECT_EQ(panic_of([&] { kimbly::update(other, delta); }), "Delta was not built correctly");
}

TEST(ModelDelta, UpdateMatchesDiffOnRandomStates) {
    // A fixed seed makes failures repeatable, and the round number is reported when an assertion
    // fails.
    std::mt19937 random(777);
    auto base = sample_model();
    auto mutate = [&](Model m) {
        m.current_tick = random() % 1000;
        m.next_id = 20 + random() % 5;
        m.fog_of_war = random() % 2;
        for (int i = 0; i < 6; ++i) {
            // Ids fall in 3..12, so the changes hit both existing ids (3, 4, 5) and new ones.
            // Removal drops the entity and its action together, insertion may overwrite an entity,
            // and an action may be stored for an id with no entity.
            usize id = 3 + random() % 10;
            switch (random() % 3) {
                case 0: m.entities.by_id.erase(id); m.entity_actions.by_id.erase(id); break;
                // Owner is player 1 or 2, each coordinate is 0..78, and health is 1..50.
                case 1: m.entities.by_id[id] = Entity{id, 1 + random() % 2, EntityType::MeleeUnit,
                                                      {random() % 79, random() % 79}, 1 + random() % 50, true};
                        break;
                default: m.entity_actions.by_id[id] = StoredAction{id, EntityAction{{}, {}, {}, RepairAction{random() % 9}}};
            }
        }
        for (auto& player : m.players.iter_mut()) player.score += random() % 3;
        return m;
    };
    for (int round = 0; round < 100; ++round) {
        auto a = mutate(base);
        auto b = mutate(base);
        // The delta between two independent mutations is encoded and decoded before being applied,
        // so the byte form is tested along with diff and update.
        auto delta = pakko::from_bytes<ModelDelta>(pakko::to_bytes(kimbly::diff(a, b)));
        kimbly::update(a, delta);
        ASSERT_EQ(a, b) << "round " << round;
    }
}

TEST(Event, BinaryForm) {
    Event attack{Attack{3, 7}};
    // The encoding starts with a tag word. The buffer below differs only in that tag, and it fails
    // with "Unexpected tag 1".
    EXPECT_EQ(to_hex(pakko::to_bytes(attack)), to_hex(hex("00 00 00 00, 03 00 00 00, 07 00 00 00")));
    EXPECT_EQ(pakko::from_bytes<Event>(pakko::to_bytes(attack)), attack);
    EXPECT_EQ(testing::io_error_of([] { pakko::from_bytes<Event>(hex("01 00 00 00, 03 00 00 00, 07 00 00 00")); }),
              "Unexpected tag 1");
}

TEST(GameLog, InitialStateAndFiveTicksDecodeToTheFinalState) {
    auto state = sample_model();
    std::vector<std::byte> log = pakko::to_bytes(state);
    for (usize tick = 0; tick < 5; ++tick) {
        auto next = state;
        next.current_tick += 1;
        // Each tick moves entity 4 one step left and adds a wall at next_id, which then grows.
        // Tick 2 also removes entity 5, so the deltas mix adds, changes and a removal.
        next.entities.get(4)->position.x -= 1;
        next.entities.by_id[next.next_id] = Entity{next.next_id, 1, EntityType::Wall, {tick, 0}, 50, false};
        next.next_id += 1;
        if (tick == 2) next.entities.by_id.erase(5);
        // A tick of the log is its events, then the state's delta.
        for (const auto& bytes : {pakko::to_bytes(std::vector<Event>{Event{Attack{4, 3}}, Event{Attack{3, 4}}}),
                                  pakko::to_bytes(kimbly::diff(state, next))}) {
            log.insert(log.end(), bytes.begin(), bytes.end());
        }
        state = next;
    }

    // The reader walks the log in the order it was written: the full state first, then event-list
    // and delta pairs until no bytes remain.
    pakko::MemoryReader reader(log);
    auto replayed = pakko::read<Model>(reader);
    int frames = 0;
    while (reader.remaining() > 0) {
        EXPECT_EQ(pakko::read<std::vector<Event>>(reader).size(), 2u);
        kimbly::update(replayed, pakko::read<ModelDelta>(reader));
        ++frames;
    }
    EXPECT_EQ(frames, 5);
    EXPECT_EQ(replayed, state);
}

TEST(Model, BinaryRoundTrip) {
    auto m = sample_model();
    EXPECT_EQ(pakko::from_bytes<Model>(pakko::to_bytes(m)), m);
}

TEST(Model, SavedStateJsonRoundTrip) {
    auto m = sample_model();
    // Both the text dump and the JSON value are checked. Top-level keys keep Model's field order.
    auto text = pakko::json::dump(m);
    EXPECT_EQ(pakko::json::parse<Model>(text), m);
    auto json = pakko::json::to_json(m);
    std::vector<std::string> keys;
    for (const auto& [key, value] : json.items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"next_id", "map_size", "fog_of_war", "entity_properties",
                                              "max_tick_count", "max_pathfind_nodes", "current_tick",
                                              "passive_income", "players", "entities", "entity_actions"}));
    // The properties table is keyed by entity type name. Collections sit under by_id with ids as
    // string keys, and a stored action's record starts with entity_id.
    EXPECT_TRUE(json["entity_properties"].contains("BuilderUnit"));
    EXPECT_EQ(json["players"]["by_id"]["2"].dump(), R"({"id":2,"index":1,"score":0,"resource":40})");
    EXPECT_EQ(json["entity_actions"]["by_id"]["4"].begin().key(), "entity_id");
}

TEST(Model, SavedStateJsonReading) {
    auto json = pakko::json::to_json(sample_model());
    auto with_extra = json;
    // An unknown top-level key is ignored, and the parse still gives the sample state.
    with_extra["comment"] = "saved by hand";
    EXPECT_EQ(pakko::json::parse<Model>(with_extra.dump()), sample_model());

    struct Case {
        const char* name;
        std::string text;
        const char* error_part;
    };
    // Returns the JSON text with one top-level key removed, to test a missing field.
    auto without = [&](const char* key) {
        auto copy = json;
        copy.erase(key);
        return copy.dump();
    };
    auto negative = json;
    // A negative tick is rejected. Its error_part is empty, and find("") always matches, so any
    // error message passes.
    negative["current_tick"] = -1;
    // A Model may also be written as an array of its 11 fields in order. Short arrays and wrong
    // JSON types must fail with a message naming the struct and the element count it expects. A
    // record written as an object must name the missing field.
    std::vector<Case> cases = {
        {"missing passive_income", without("passive_income"), "passive_income"},
        {"missing entities", without("entities"), "entities"},
        {"negative size value", negative.dump(), ""},
        {"short array", "[1, 2]", "struct Model with 11 elements"},
        {"not a record", "\"game\"", "struct Model"},
        {"short player", R"([0, 80, false, {}, 1, 1, 0, 0, {"by_id": {"1": [1, 0, 0]}}, {"by_id": {}}, {"by_id": {}}])",
         "struct Player with 4 elements"},
        {"short stored action",
         R"([0, 80, false, {}, 1, 1, 0, 0, {"by_id": {}}, {"by_id": {}}, {"by_id": {"1": [1]}}])",
         "struct StoredAction with 2 elements"},
        {"player missing resource",
         R"([0, 80, false, {}, 1, 1, 0, 0, {"by_id": {"1": {"id": 1, "index": 0, "score": 0}}}, {"by_id": {}}, {"by_id": {}}])",
         "resource"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto message = testing::json_error_of([&] { pakko::json::parse<Model>(c.text); });
        // The message must not be the "<no error>" marker, so every case is required to fail.
        EXPECT_NE(message, "<no error>");
        EXPECT_NE(message.find(c.error_part), std::string::npos) << message;
    }
}

}  // namespace
}  // namespace velmora::model

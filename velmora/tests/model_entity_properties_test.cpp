/*
 * Tests the EntityProperties record and its attack, build and repair parts through pakko. The
 * description text is checked against a golden file, then the binary layout and sizes of the
 * default records, the errors binary reading raises, and which JSON objects and arrays are
 * accepted or refused. default_entity_properties supplies the records, and each one must come back
 * equal after writing and reading in both binary and JSON.
 */
#include <gtest/gtest.h>
#include <test_support/golden.hpp>

#include <filesystem>

#include <velmora/model/default_properties.hpp>
#include <velmora/model/entity_properties.hpp>

#include "model_test_support.hpp"

namespace velmora::model {
namespace {

using testing::hex;
using testing::to_hex;

// The fields in their order, with their types and both documentation texts
// in the order given, as every client's model shows them.
TEST(EntityProperties, DescriptionAsGolden) {
    // The golden file is found under VELMORA_SOURCE_DIR; expect_golden compares the rendered
    // description of EntityProperties with it.
    const auto file = std::filesystem::path(VELMORA_SOURCE_DIR) / "velmora/tests/golden/entity_properties.txt";
    test_support::expect_golden(testing::record_text<EntityProperties>(), file);
}

// Pins the exact bytes of the House record and the byte counts of two records, and then checks
// both round trips for every type in the table.
TEST(EntityProperties, BinaryLayoutOfDefaultRecords) {
    auto table = default_entity_properties();
    EXPECT_EQ(to_hex(pakko::to_bytes(table.at(EntityType::House))),
              to_hex(hex("03 00 00 00, 32 00 00 00, F4 01 00 00, 00, 05 00 00 00, 00 00 00 00, 32 00 00 00, "
                         "32 00 00 00, 05 00 00 00, 00 00 00 00, 00, 00, 00")));
    EXPECT_EQ(pakko::to_bytes(table.at(EntityType::House)).size(), 40u);
    EXPECT_EQ(pakko::to_bytes(table.at(EntityType::BuilderUnit)).size(), 126u);
    EXPECT_EQ(to_hex(pakko::to_bytes(table.at(EntityType::RangedUnit).attack)),
              to_hex(hex("01, 05 00 00 00, 05 00 00 00, 00")));
    // Every type in the default table must read back equal from its own bytes and from its own
    // JSON.
    for (const auto& [type, properties] : table) {
        SCOPED_TRACE(entity_type_name(type));
        EXPECT_EQ(pakko::from_bytes<EntityProperties>(pakko::to_bytes(properties)), properties);
        EXPECT_EQ(pakko::json::parse<EntityProperties>(pakko::json::dump(properties)), properties);
    }
}

// Each copy of House's bytes is spoiled in one place. Byte 12 becomes 2 where a bool must be 0 or
// 1, and the first four bytes become 0xFF, which reads as -1 and is refused. A BuildProperties
// with an unknown tag is refused with the tag's number.
TEST(EntityProperties, BinaryErrors) {
    auto house = pakko::to_bytes(default_entity_properties().at(EntityType::House));
    auto bad_move = house;
    bad_move[12] = std::byte{2};
    EXPECT_EQ(testing::io_error_of([&] { pakko::from_bytes<EntityProperties>(bad_move); }),
              "Bool value should be 0 or 1");
    auto negative = house;
    negative[0] = negative[1] = negative[2] = negative[3] = std::byte{0xFF};
    EXPECT_EQ(testing::io_error_of([&] { pakko::from_bytes<EntityProperties>(negative); }), "-1 is invalid value");
    EXPECT_EQ(testing::io_error_of([] { pakko::from_bytes<BuildProperties>(hex("01 00 00 00 0B 00 00 00 00")); }),
              "Unexpected tag 11");
    // Dropping the last byte leaves the input short; the test checks only that some error is
    // raised.
    house.pop_back();
    EXPECT_NE(testing::io_error_of([&] { pakko::from_bytes<EntityProperties>(house); }), "<no error>");
}

// House's ten plain fields as JSON object members, without build, attack or repair; the tests
// splice this text into objects.
constexpr const char* HOUSE_FIELDS =
    R"("size": 3, "build_score": 50, "destroy_score": 500, "can_move": false, "population_provide": 5,
       "population_use": 0, "max_health": 50, "initial_cost": 50, "sight_range": 5, "resource_per_health": 0)";

// Objects may leave out the optional parts or set them to null, and may carry unknown keys. The
// array form needs exactly 13 elements. A repeated key, a lone negative or fractional size, or a
// bare number is refused.
TEST(EntityProperties, JsonReading) {
    auto house = default_entity_properties().at(EntityType::House);
    struct Case {
        std::string text;
        bool ok;
        const char* error_part;
    };
    std::string fields = HOUSE_FIELDS;
    std::vector<Case> cases = {
        {"{" + fields + "}", true, ""},
        {"{" + fields + R"(, "build": null, "attack": null, "repair": null})", true, ""},
        {"{" + fields + R"(, "colour": "red"})", true, ""},
        {"[3, 50, 500, false, 5, 0, 50, 50, 5, 0, null, null, null]", true, ""},
        {"[3, 50, 500, false, 5, 0, 50, 50, 5, 0, null, null]", false, "struct EntityProperties with 13 elements"},
        {"[3, 50, 500, false, 5, 0, 50, 50, 5, 0, null, null, null, null]", false, ""},
        {"{" + fields + R"(, "size": 3})", false, "size"},
        {R"({"size": -1})", false, ""},
        {R"({"size": 1.5})", false, ""},
        {"7", false, "struct EntityProperties"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Every accepted text must read as the default House record.
        if (c.ok) {
            EXPECT_EQ(pakko::json::parse<EntityProperties>(c.text), house);
        } else {
            auto message = testing::json_error_of([&] { pakko::json::parse<EntityProperties>(c.text); });
            EXPECT_NE(message, "<no error>");
            EXPECT_NE(message.find(c.error_part), std::string::npos) << message;
        }
    }
}

// In JSON the attack's reach is keyed "range": writing uses that key, and an object keyed
// "attack_range" fails with a message naming range. Arrays of the wrong length are refused for
// each part, and a BuildProperties object may leave out its second field.
TEST(AttackProperties, JsonKeyIsRange) {
    AttackProperties ranged{5, 5, false};
    EXPECT_EQ(pakko::json::to_json(ranged).dump(), R"({"range":5,"damage":5,"collect_resource":false})");
    auto message = testing::json_error_of(
        [] { pakko::json::parse<AttackProperties>(R"({"attack_range": 5, "damage": 5, "collect_resource": false})"); });
    EXPECT_NE(message.find("range"), std::string::npos) << message;
    EXPECT_NE(testing::json_error_of([] { pakko::json::parse<AttackProperties>("[5, 5]"); })
                  .find("struct AttackProperties with 3 elements"),
              std::string::npos);
    EXPECT_NE(testing::json_error_of([] { pakko::json::parse<BuildProperties>("[[]]"); })
                  .find("struct BuildProperties with 2 elements"),
              std::string::npos);
    EXPECT_NE(testing::json_error_of([] { pakko::json::parse<RepairProperties>("[[]]"); })
                  .find("struct RepairProperties with 2 elements"),
              std::string::npos);
    EXPECT_EQ(pakko::json::parse<BuildProperties>(R"({"options": ["Wall"]})"), (BuildProperties{{EntityType::Wall}, {}}));
}

// 2147483648 is one past the largest 32-bit signed value: JSON reading stores it in max_health,
// but binary writing refuses it.
TEST(EntityProperties, OversizedValueReadsFromJsonButCannotBeWritten) {
    std::string text = std::string("{") + HOUSE_FIELDS + "}";
    // 16 is the length of the replaced text "max_health": 50.
    text.replace(text.find("\"max_health\": 50"), 16, "\"max_health\": 2147483648");
    auto properties = pakko::json::parse<EntityProperties>(text);
    EXPECT_EQ(properties.max_health, 2147483648u);
    EXPECT_EQ(testing::io_error_of([&] { pakko::to_bytes(properties); }), "2147483648 is invalid value");
}

}  // namespace
}  // namespace velmora::model

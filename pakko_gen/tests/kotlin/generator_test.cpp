/*
 * Checks the Kotlin generator: golden output for the synthetic schemas, the Kotlin type names and
 * defaults of several schema kinds, and how reading statements nest. The assigned helper renders
 * one assign statement into a fresh writer and loop counter, so each call starts its loop names
 * afresh.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <test_support/panic_message.hpp>

#include "golden.hpp"
#include "pakko_gen/kotlin/generator.hpp"
#include "pakko_gen/kotlin/names.hpp"
#include "pakko_gen/kotlin/statements.hpp"
#include "synthetic_schemas.hpp"

namespace {

namespace t = pakko_gen::testing;
namespace kotlin = pakko_gen::kotlin;
using pakko::Schema;

// The writer and loop counter are local, so no name or text carries over from one call to the
// next.
std::string assigned(std::string_view target, const pakko::SchemaPtr& schema) {
    pakko_gen::Writer writer;
    pakko_gen::LoopCounter loops;
    kotlin::statements::assign(writer, target, *schema, loops);
    return std::move(writer).take_text();
}

TEST(KotlinGenerator, SyntheticSchemasMatchTheirGoldenText) {
    t::expect_golden(t::generate<kotlin::Generator>(t::synthetic_roots()), t::golden_root() / "kotlin",
                     {"util/StreamUtil.kt"});
}

TEST(KotlinGenerator, TypeNamesAndDefaultsOfEachKind) {
    // Enums and structs are named with the model package prefix, e.g. model.UnitKind. Lists become
    // Array and maps MutableMap.
    const std::pair<pakko::SchemaPtr, const char*> cases[] = {
        {t::option(t::int32()), "Int?"},
        {t::vec(t::vec(t::shared(Schema::String{}))), "Array<Array<String>>"},
        {t::map(t::three_value_enum(), t::vec2_int()), "MutableMap<model.UnitKind, model.Vec2Int>"},
        {t::vec(t::option(t::shared(Schema::Bool{}))), "Array<Boolean?>"},
    };
    for (const auto& [schema, expected] : cases) EXPECT_EQ(kotlin::type_name(*schema), expected);
    EXPECT_EQ(kotlin::default_value(*t::shared(Schema::Int64{})), "0L");
    EXPECT_EQ(kotlin::default_value(*t::option(t::vec2_int())), "null");
    // A string has no default at all, so the result is nullopt rather than a text. Compare "0L"
    // for Int64 and "null" for any option.
    EXPECT_EQ(kotlin::default_value(*t::shared(Schema::String{})), std::nullopt);
}

// Lists are built by lambdas and take no index name; only map loops do.
TEST(KotlinGenerator, OnlyMapLoopsTakeIndexNames) {
    // Each nested list level appends Value to the variable name (cells, cellsValue,
    // cellsValueValue). No for loop and no index name appear.
    EXPECT_EQ(assigned("result.cells", t::vec(t::vec(t::int32()))),
              "result.cells = StreamUtil.readList(stream, {\n"
              "    var cellsValue: Array<Int>\n"
              "    cellsValue = StreamUtil.readList(stream, {\n"
              "        var cellsValueValue: Int\n"
              "        cellsValueValue = StreamUtil.readInt(stream)\n"
              "        cellsValueValue\n"
              "    }).toTypedArray()\n"
              "    cellsValue\n"
              "}).toTypedArray()\n");
    // Three nested maps take i, j and k in that order. Each loop is bounded by its map variable's
    // name plus Size.
    const auto nested = assigned("result.deep", t::map(t::int32(), t::map(t::int32(), t::map(t::int32(), t::int32()))));
    for (const char* loop : {"for (i in 0 until deepSize) {", "for (j in 0 until deepValueSize) {",
                             "for (k in 0 until deepValueValueSize) {"}) {
        EXPECT_NE(nested.find(loop), std::string::npos) << loop << "\n" << nested;
    }
    // After i, j and k, a fourth nested map loop in the same field panics on unwrap instead of
    // producing text.
    EXPECT_EQ(test_support::panic_message([] {
                  assigned("result.deeper",
                           t::map(t::int32(), t::map(t::int32(), t::map(t::int32(), t::map(t::int32(), t::int32())))));
              }),
              "called `Option::unwrap()` on a `None` value");
}

}  // namespace

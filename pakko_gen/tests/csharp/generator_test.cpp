/*
 * Checks the C# generator's output against the golden text, and pins how type_name,
 * type_name_prearray and type_post_array name options and arrays.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "golden.hpp"
#include "pakko_gen/csharp/generator.hpp"
#include "synthetic_schemas.hpp"

namespace {

namespace t = pakko_gen::testing;
using CsharpGenerator = pakko_gen::csharp::Generator;

TEST(CSharpGenerator, SyntheticSchemasMatchTheirGoldenText) {
    t::expect_golden(t::generate<CsharpGenerator>(t::synthetic_roots()), t::golden_root() / "csharp", {});
}

// Value kinds take the nullable form when optional; the others stay
// references. Arrays are created with the element's brackets after the count.
TEST(CSharpGenerator, TypesOfOptionsAndArrays) {
    using pakko_gen::csharp::type_name;
    using pakko_gen::csharp::type_name_prearray;
    using pakko_gen::csharp::type_post_array;
    // A plain string schema, used to show that an optional reference type keeps its plain name.
    const auto text = t::shared(pakko::Schema::String{});
    EXPECT_EQ(type_name(*t::option(t::int32())), "int?");
    EXPECT_EQ(type_name(*t::option(t::vec2_int())), "Model.Vec2Int?");
    EXPECT_EQ(type_name(*t::option(t::three_value_enum())), "Model.UnitKind?");
    // C# string is a reference type, so an option of it stays "string" with no "?".
    EXPECT_EQ(type_name(*t::option(text)), "string");
    EXPECT_EQ(type_name(*t::option(t::command())), "Model.Command");
    // An option nested in an option still gives a single "?".
    EXPECT_EQ(type_name(*t::option(t::option(t::int32()))), "int?");
    const auto cells = t::vec(t::vec(t::int32()));
    EXPECT_EQ(type_name(*cells), "int[][]");
    // For creating a nested array, the element's base name "int" comes before the count and "[][]"
    // after it.
    EXPECT_EQ(type_name_prearray(*cells), "int");
    EXPECT_EQ(type_post_array(*cells), "[][]");
}

}  // namespace

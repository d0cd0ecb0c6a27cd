/*
 * Checks the order in which GeneratorImpl hands schemas to a generator, using the Recorder
 * generator that logs each full name. It also checks that adding two schemas with one name but
 * different content panics and ends the process.
 */
#include <cstdlib>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <kimbly/panic.hpp>

#include "pakko_gen/generator.hpp"
#include "pakko_gen/testing/generate.hpp"
#include "synthetic_schemas.hpp"

namespace {

namespace t = pakko_gen::testing;
using pakko_gen::GeneratorImpl;
using ::testing::ElementsAre;

using t::schema_order;

// Each schema comes after everything it contains. A schema met again, through the same root or an
// equal one, is emitted only once.
TEST(GeneratorImpl, EmitsEachDistinctSchemaOnceDependenciesFirst) {
    struct Case {
        const char* name;
        std::vector<pakko::SchemaPtr> roots;
        std::vector<std::string> expected;
    };
    // In the one-of case, Command's variants are never logged, but their field types come before
    // Command.
    const Case cases[] = {
        {"fields in order, containers and primitives included, Vec2Int32 once",
         {t::squad()},
         {"Int32", "OptInt32", "Vec2Int32", "VecVec2Int32", "UnitKind", "MapUnitKindVec2Int32", "String", "Bool",
          "Float32", "Int64", "Squad"}},
        {"a one-of adds its variants' field types, never the variants",
         {t::command()},
         {"Int32", "Vec2Int32", "Float64", "Command"}},
        {"a map adds its key before its value",
         {t::nested_loops()},
         {"Int32", "VecInt32", "VecVecInt32", "VecVecVecInt32", "String", "VecString", "MapVecInt32VecString",
          "Grid"}},
        {"a root already added as a dependency adds nothing",
         {t::squad(), t::vec2_int(), t::three_value_enum()},
         {"Int32", "OptInt32", "Vec2Int32", "VecVec2Int32", "UnitKind", "MapUnitKindVec2Int32", "String", "Bool",
          "Float32", "Int64", "Squad"}},
    };
    // schema_order runs GeneratorImpl with Recorder over the roots and splits its log into one
    // name per line.
    for (const auto& c : cases) EXPECT_EQ(schema_order(c.roots), c.expected) << c.name;
}

// Only one Int32 and one Vec2Int32 are logged, although each root is a separate instance.
TEST(GeneratorImpl, AddingAnEqualSchemaAgainUnderItsNameDoesNothing) {
    // Built apart, so equal by content rather than by instance.
    EXPECT_THAT(schema_order({t::vec2_int(), t::vec2_int()}), ElementsAre("Int32", "Vec2Int32"));
}

TEST(GeneratorImplDeathTest, TwoSchemasWithOneNameButDifferentDocumentationStop) {
    auto first = t::vec2_int();
    auto record = *first->get_if<pakko::Struct>();
    // Swapping the field's en and ru texts keeps the name Vec2Int32 but changes the content, so
    // adding both must fail the equality check.
    std::swap(record.fields[0].documentation.languages[0], record.fields[0].documentation.languages[1]);
    auto second = t::shared(record);
    // The stop ends the program as it would end the real one.
    EXPECT_EXIT(std::exit(kimbly::run_main([&] {
                    GeneratorImpl<t::Recorder> impl("name", "1.0", {});
                    impl.add(*first);
                    // This add panics, so return 0 is reached only if the check does not fire.
                    impl.add(*second);
                    return 0;
                })),
                ::testing::ExitedWithCode(kimbly::PANIC_EXIT_STATUS),
                "assertion failed: `\\(left == right\\)`\n  left: `Struct\\(Struct \\{ magic: None, .*"
                "LanguageDocumentation \\{ language: \"en\", text: \"The x\" \\}.*`,\n right: `Struct\\(.*"
                "LanguageDocumentation \\{ language: \"ru\", text: \"Поле x\" \\}, LanguageDocumentation "
                "\\{ language: \"en\".*`: Two schemas with same name but different structure");
}

}  // namespace

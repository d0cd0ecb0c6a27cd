/*
 * Checks the D generator. The stream.d file comes first and equals its stored template. A run with
 * no named types emits no package module. The renames apply throughout the generated names. A
 * fourth nested loop in one field panics.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <test_support/panic_message.hpp>

#include "golden.hpp"
#include "pakko_gen/dlang/code.hpp"
#include "pakko_gen/dlang/generator.hpp"
#include "pakko_gen/templates.hpp"
#include "synthetic_schemas.hpp"

namespace {

namespace t = pakko_gen::testing;
using pakko_gen::GenResult;
using pakko_gen::GeneratorImpl;

TEST(DlangGenerator, SyntheticSchemasMatchTheirGoldenText) {
    auto result = t::generate<pakko_gen::dlang::Generator>(t::synthetic_roots());
    // stream.d is skipped in the golden comparison and checked below against its template,
    // including that it is the first file.
    t::expect_golden(result, t::golden_root() / "dlang", {"stream.d"});
    ASSERT_FALSE(result.files.empty());
    EXPECT_EQ(result.files.front(), (pakko_gen::GenFile{"stream.d", std::string(pakko_gen::template_text("dlang/stream.d"))}));
}

TEST(DlangGenerator, WithoutTypesThereIsNoPackageModule) {
    // An option of a list of integers names no type, so only stream.d is produced.
    auto result = t::generate<pakko_gen::dlang::Generator>({t::option(t::vec(t::int32()))});
    ASSERT_EQ(result.files.size(), 1u);
    EXPECT_EQ(result.files.front().path, "stream.d");
}

// The renames apply inside every name: types, modules, fields and variants.
TEST(DlangGenerator, RenamesApplyInsideEveryName) {
    // Every part of a name is renamed. Int64Params becomes LongParameters, and its variants
    // Float32Value and Float64 become FloatValue and Double.
    auto kinds = t::enumeration("Int64Params", {"Float32Value", "Float64"});
    auto holder = t::shared(t::record("Int32Holder", {t::field("float32_params", kinds)}));
    auto result = t::generate<pakko_gen::dlang::Generator>({holder});
    // The expected files are stream.d, the enumeration, the record and model/package.d, in that
    // order.
    ASSERT_EQ(result.files.size(), 4u);
    EXPECT_EQ(result.files[1].path, "model/long_parameters.d");
    EXPECT_EQ(result.files[1].content, "enum LongParameters : int {\n    FloatValue = 0,\n    Double = 1,\n}\n");
    EXPECT_EQ(result.files[2].path, "model/int_holder.d");
    EXPECT_NE(result.files[2].content.find("struct IntHolder {\n    LongParameters floatParameters;\n"), std::string::npos);
    // The package module imports the modules in the order their files were generated.
    EXPECT_EQ(result.files[3],
              (pakko_gen::GenFile{"model/package.d", "public import long_parameters;\npublic import int_holder;\n"}));
}

TEST(DlangGenerator, AFourthLoopInOneFieldStops) {
    // The map's loop, the key list's loop and the two loops of the value's nested list add up to
    // four loops in one field.
    auto deep = t::map(t::vec(t::int32()), t::vec(t::vec(t::int32())));
    EXPECT_EQ(test_support::panic_message([&] {
                  pakko_gen::Writer writer;
                  pakko_gen::LoopCounter loops;
                  pakko_gen::dlang::statements::assign(writer, "result.deep", *deep, loops);
              }),
              "called `Option::unwrap()` on a `None` value");
}

}  // namespace

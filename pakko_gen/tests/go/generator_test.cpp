/*
 * Checks the Go generator. The generated files must match their golden text, with stream/stream.go
 * equal to its template. Each model file must import the stream package exactly when its code
 * calls a stream function. A magic number is written before the fields, and a fourth nested loop
 * in one field panics.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <test_support/panic_message.hpp>

#include "golden.hpp"
#include "pakko_gen/go/code.hpp"
#include "pakko_gen/go/generator.hpp"
#include "pakko_gen/templates.hpp"
#include "synthetic_schemas.hpp"

namespace {

namespace t = pakko_gen::testing;
using pakko_gen::GenResult;

// The module path becomes the prefix of the stream package's import path.
GenResult generate_go(const std::vector<pakko::SchemaPtr>& roots, std::string_view module_path = "velmora") {
    return t::generate<pakko_gen::go::Generator>(roots, module_path);
}

// Paths are compared in their generic form with forward slashes. Returns null when no file has
// that path.
const std::string* find(const GenResult& result, const std::string& path) {
    for (const auto& file : result.files) {
        // The pointer refers into result, so it is valid only while result lives.
        if (file.path.generic_string() == path) return &file.content;
    }
    return nullptr;
}

TEST(GoGenerator, SyntheticSchemasMatchTheirGoldenText) {
    auto result = generate_go(t::synthetic_roots());
    t::expect_golden(result, t::golden_root() / "go", {"stream/stream.go"});
    ASSERT_NE(find(result, "stream/stream.go"), nullptr);
    EXPECT_EQ(*find(result, "stream/stream.go"), pakko_gen::template_text("go/stream/stream.go"));
}

// Go rejects unused imports: the stream package is imported exactly where a
// stream function is called.
TEST(GoGenerator, StreamImportOnlyWhereAStreamFunctionIsCalled) {
    pakko::Struct with_magic = t::record("Tagged", {t::field("inner", t::vec2_int())});
    // A magic number gives a record whose only field is a record a direct stream call, and with it
    // the import.
    with_magic.magic = 7;
    struct Case {
        const char* what;
        pakko::SchemaPtr schema;
        std::string path;
        bool imported;
    };
    // Records whose fields are only records or one-ofs delegate to those types' own methods and
    // import nothing. The other cases each emit at least one stream call.
    const Case cases[] = {
        {"record of records", t::team(), "model/team.go", false},
        {"record without fields", t::empty_record(), "model/nothing.go", false},
        {"record of records and one-ofs", t::shared(t::record("Plan", {t::field("first", t::command())})),
         "model/plan.go", false},
        {"record with a magic number", t::shared(with_magic), "model/tagged.go", true},
        {"record of integers", t::vec2_int(), "model/vec2_int32.go", true},
        {"record with an optional record", t::shared(t::record("Maybe", {t::field("inner", t::option(t::vec2_int()))})),
         "model/maybe.go", true},
        {"one-of", t::command(), "model/command.go", true},
        {"enumeration", t::one_value_enum(), "model/single.go", true},
    };
    for (const auto& c : cases) {
        // A module path with a dot, a slash and mixed case must appear unchanged in the import
        // line.
        auto result = generate_go({c.schema}, "example.org/my_Bot");
        const std::string* text = find(result, c.path);
        ASSERT_NE(text, nullptr) << c.what;
        // Every model file imports io, whether or not it calls a stream function.
        EXPECT_TRUE(text->starts_with("package model\n\nimport \"io\"\n")) << c.what;
        EXPECT_EQ(text->find("import . \"example.org/my_Bot/stream\"\n") != std::string::npos, c.imported) << c.what;
    }
    // The magic number is written before the fields.
    EXPECT_NE(find(generate_go({t::shared(with_magic)}), "model/tagged.go")
                  ->find("    WriteInt32(writer, 7)\n    value.Inner.Write(writer)\n"),
              std::string::npos);
}

TEST(GoGenerator, AFourthLoopInOneFieldStops) {
    // The map, its key list and the two levels of its value list need four loop variables.
    auto deep = t::map(t::vec(t::int32()), t::vec(t::vec(t::int32())));
    EXPECT_EQ(test_support::panic_message([&] {
                  pakko_gen::Writer writer;
                  pakko_gen::LoopCounter loops;
                  pakko_gen::go::statements::assign(writer, "result.Deep", *deep, loops);
              }),
              "called `Option::unwrap()` on a `None` value");
}

}  // namespace

/*
 * Checks the Markdown generator, which writes all roots into one doc.md. It covers golden text per
 * language, indentation of multi-line texts in variants and fields, the panic when required texts
 * are missing, and the JSON and debug forms of its Options.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <pakko/json.hpp>
#include <test_support/panic_message.hpp>

#include "golden.hpp"
#include "pakko_gen/generator.hpp"
#include "pakko_gen/markdown/generator.hpp"
#include "synthetic_schemas.hpp"

namespace {

namespace t = pakko_gen::testing;
namespace md = pakko_gen::markdown;
using pakko_gen::GenResult;

// The project name is given here; the version 0.1.0 comes from t::generate.
GenResult generate_files(const std::vector<pakko::SchemaPtr>& roots, md::Options options) {
    return t::generate<md::Generator>(roots, "velmora", std::move(options));
}

std::string generate_text(const std::vector<pakko::SchemaPtr>& roots, md::Options options) {
    auto result = generate_files(roots, std::move(options));
    // Everything is expected in one file named doc.md; the text of its first file is returned.
    EXPECT_EQ(result.files.size(), 1u);
    EXPECT_EQ(result.files.front().path, "doc.md");
    return result.files.front().content;
}

// English and Russian texts and headings; any other language keeps the
// English headings and has no texts here.
TEST(MarkdownGenerator, SyntheticSchemasMatchTheirGoldenTextPerLanguage) {
    // Options are {language, require_docs}. With false, missing texts do not stop the run, and
    // each language is compared against its own golden folder.
    for (const char* language : {"en", "ru", "de"}) {
        t::expect_golden(generate_files(t::synthetic_roots(), {language, false}), t::golden_root() / "markdown" / language,
                         {});
    }
}

TEST(MarkdownGenerator, MultiLineTextsAreIndentedOnEveryLine) {
    auto docs = [](const char* text) { return pakko::Documentation{{{"en", text}}}; };
    // Each line of a text gets the indent of its list item. The variant Go has none, so "second
    // line" starts at column zero. Its field has four spaces, so "to" is indented.
    pakko::Struct variant{std::nullopt, docs("First line\nsecond line"), pakko::Name("Go"),
                          {{docs("Where\nto"), pakko::Name("Target"), t::option(t::vec(t::map(t::int32(), t::int32())))}}};
    auto one_of = t::shared(pakko::Schema::OneOf{docs("Orders"), pakko::Name("Order"), {variant}});
    // The field name is written lower-cased, Target as target. A list is shown in brackets inside
    // the Option.
    EXPECT_EQ(generate_text({one_of}, {}),
              "## `Order`\n\nOrders\n\nOne of:\n\n"
              "- `Go` - First line\nsecond line\n\n"
              "    Fields:\n\n"
              "    - `target`: `Option<[Map<int32 -> int32>]>` - Where\n    to\n");
}

TEST(MarkdownGenerator, AMissingTextStopsWhenTextsAreRequired) {
    struct Case {
        pakko::SchemaPtr schema;
        const char* language;
        const char* message;
    };
    auto undocumented_field = t::record("Entity", {t::field("position", t::vec2_int())});
    undocumented_field.fields[0].documentation.languages.erase(undocumented_field.fields[0].documentation.languages.begin() + 1);
    // Field texts are listed en then ru, so erasing the second one drops only ru. The first case
    // therefore expects the panic for ru.
    const Case cases[] = {
        {t::shared(undocumented_field), "ru", "Entity::Position not documented in \"ru\""},
        {t::one_value_enum(), "de", "Single not documented in \"de\""},
        {t::shared(pakko::Schema::OneOf{{{{"x\"y", "text"}}}, pakko::Name("Plan"), {t::record("Stop", {})}}), "x\"y",
         "Plan::Stop not documented in \"x\\\"y\""},
    };
    for (const auto& c : cases) {
        // require_docs true turns a missing text into a panic. The message names the owner path,
        // e.g. Entity::Position, and the language.
        EXPECT_EQ(test_support::panic_message([&] { generate_text({c.schema}, {c.language, true}); }), c.message);
    }
}

TEST(MarkdownGenerator, OptionsJsonNeedsBothKeys) {
    struct Case {
        const char* json;
        const char* error;  // empty when accepted
    };
    // Options parse from an object or from a two-element array, and unknown keys are ignored. A
    // missing key, null, a short array and a duplicated key each give their own error text.
    const Case cases[] = {
        {R"({"language": "ru", "require_docs": false})", ""},
        {R"(["ru", false])", ""},
        {R"({"require_docs": true, "language": "ru", "other": 1})", ""},
        {R"({"language": "ru"})", "missing field `require_docs`"},
        {R"({})", "missing field `language`"},
        {R"(null)", "struct Options"},
        {R"(["ru"])", "struct Options with 2 elements"},
        {R"({"language": "ru", "language": "en", "require_docs": false})", "duplicate field `language`"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        // Every accepted case sets the language to ru, so one check on it covers them all.
        if (std::string(c.error).empty()) {
            md::Options options;
            EXPECT_NO_THROW(options = pakko::json::parse<md::Options>(c.json));
            EXPECT_EQ(options.language, "ru");
        } else {
            try {
                pakko::json::parse<md::Options>(c.json);
                ADD_FAILURE() << "accepted";
            } catch (const pakko::json::Error& error) {
                EXPECT_NE(std::string(error.what()).find(c.error), std::string::npos) << error.what();
            }
        }
    }
    // debug_text prints one field per line and escapes the newline inside the language string.
    EXPECT_EQ(md::debug_text({"ru\n", true}), "Options {\n    language: \"ru\\n\",\n    require_docs: true,\n}");
}

}  // namespace

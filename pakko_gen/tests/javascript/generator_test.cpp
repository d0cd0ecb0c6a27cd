/*
 * Checks the JavaScript generator in three ways. Its output for the synthetic schemas must match
 * golden text. Roots without a name must give the stream helper and an empty index. One field that
 * needs four loops must stop with an unwrap panic.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <test_support/panic_message.hpp>

#include "golden.hpp"
#include "pakko_gen/javascript/generator.hpp"
#include "pakko_gen/templates.hpp"
#include "synthetic_schemas.hpp"

namespace {

namespace t = pakko_gen::testing;
using JavascriptGenerator = pakko_gen::javascript::Generator;

TEST(JavaScriptGenerator, SyntheticSchemasMatchTheirGoldenText) {
    auto result = t::generate<JavascriptGenerator>(t::synthetic_roots());
    t::expect_golden(result, t::golden_root() / "javascript", {"stream-wrapper.js"});
}

TEST(JavaScriptGenerator, NoNamedTypeGivesTheStreamHelperAndAnEmptyIndex) {
    auto result = t::generate<JavascriptGenerator>({t::int32()});
    // With no named type the index file is still written, but empty, and the stream helper is the
    // shipped template text unchanged.
    EXPECT_EQ(result.files,
              (std::vector<pakko_gen::GenFile>{
                  {"stream-wrapper.js", std::string(pakko_gen::template_text("javascript/stream-wrapper.js"))},
                  {"model/index.js", ""}}));
}

TEST(JavaScriptGenerator, AFourthLoopInOneFieldStops) {
    // The outer list, the map, and the map's key list and value list make four loops within one
    // field. The fourth ends in the unwrap panic expected below.
    auto deep = t::vec(t::map(t::vec(t::int32()), t::vec(t::int32())));
    EXPECT_EQ(test_support::panic_message([&] {
                  pakko_gen::Writer writer;
                  pakko_gen::LoopCounter loops;
                  pakko_gen::javascript::statements::assign(writer, "deep", *deep, loops);
              }),
              "called `Option::unwrap()` on a `None` value");
}

}  // namespace

/*
 * Checks the Ruby generator: golden output, a helper-only result when no root is named, and the
 * range check written for an enumeration with no values.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "golden.hpp"
#include "pakko_gen/ruby/generator.hpp"
#include "pakko_gen/templates.hpp"
#include "synthetic_schemas.hpp"

namespace {

namespace t = pakko_gen::testing;
using RubyGenerator = pakko_gen::ruby::Generator;

TEST(RubyGenerator, SyntheticSchemasMatchTheirGoldenText) {
    auto result = t::generate<RubyGenerator>(t::synthetic_roots());
    t::expect_golden(result, t::golden_root() / "ruby", {"stream_wrapper.rb"});
}

TEST(RubyGenerator, NoNamedTypeGivesOnlyTheStreamHelper) {
    // A map of int32 to int32 has no name, so only the stream helper file is written.
    auto result = t::generate<RubyGenerator>({t::map(t::int32(), t::int32())});
    EXPECT_EQ(result.files, (std::vector<pakko_gen::GenFile>{
                                {"stream_wrapper.rb", std::string(pakko_gen::template_text("ruby/stream_wrapper.rb"))}}));
}

TEST(RubyGenerator, AnEnumerationWithoutValuesRejectsEveryValue) {
    auto holder = t::shared(t::record("Holder", {t::field("kind", t::enumeration("Nothing", {}))}));
    auto text = t::file_text(t::generate<RubyGenerator>({holder}), "model/holder.rb");
    // With no values the accepted range runs from 0 to -1, which is empty, so every tag read
    // raises the error.
    EXPECT_NE(text.find("        kind = stream.read_int()\n"
                        "        if kind < 0 || kind > -1\n"
                        "            raise \"Unexpected tag value\"\n"
                        "        end\n"),
              std::string::npos)
        << text;
}

}  // namespace

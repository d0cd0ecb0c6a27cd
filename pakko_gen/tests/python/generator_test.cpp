/*
 * Checks the Python generator's golden output for the synthetic schemas. It also checks that roots
 * with no named type yield only the stream helper, copied from its template.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "golden.hpp"
#include "pakko_gen/python/generator.hpp"
#include "pakko_gen/templates.hpp"
#include "synthetic_schemas.hpp"

namespace {

namespace t = pakko_gen::testing;
using PythonGenerator = pakko_gen::python::Generator;

TEST(PythonGenerator, SyntheticSchemasMatchTheirGoldenText) {
    auto result = t::generate<PythonGenerator>(t::synthetic_roots());
    t::expect_golden(result, t::golden_root() / "python", {"stream_wrapper.py"});
}

TEST(PythonGenerator, NoNamedTypeGivesOnlyTheStreamHelper) {
    // An int32 and a list of int32 have no name of their own. No model file is written, and unlike
    // JavaScript no index either.
    auto result = t::generate<PythonGenerator>({t::int32(), t::vec(t::int32())});
    EXPECT_EQ(result.files, (std::vector<pakko_gen::GenFile>{
                                {"stream_wrapper.py", std::string(pakko_gen::template_text("python/stream_wrapper.py"))}}));
}

}  // namespace

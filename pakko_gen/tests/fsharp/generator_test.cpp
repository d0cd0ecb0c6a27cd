#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "golden.hpp"
#include "pakko_gen/fsharp/generator.hpp"
#include "synthetic_schemas.hpp"

namespace {

namespace t = pakko_gen::testing;
using FsharpGenerator = pakko_gen::fsharp::Generator;

TEST(FSharpGenerator, SyntheticSchemasMatchTheirGoldenText) {
    t::expect_golden(t::generate<FsharpGenerator>(t::synthetic_roots()), t::golden_root() / "fsharp", {});
}

}  // namespace

/*
 * Checks the C++ generator in three ways. The files generated from every synthetic root must match
 * their golden copies. A run with no roots must emit only the stored stream helpers and an empty
 * model header. A fourth nested loop in one field must panic.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <test_support/panic_message.hpp>

#include "pakko_gen/cpp/generator.hpp"
#include "pakko_gen/cpp/implementation.hpp"
#include "pakko_gen/templates.hpp"
#include "golden.hpp"
#include "synthetic_schemas.hpp"

namespace {

namespace t = pakko_gen::testing;
using pakko_gen::GenResult;
using pakko_gen::GeneratorImpl;

// One generation over every synthetic root: each type's files appear once.
TEST(CppGenerator, SyntheticSchemasMatchTheirGoldenText) {
    auto result = t::generate<pakko_gen::cpp::Generator>(t::synthetic_roots());
    // The two stream helper files are skipped here, because the next test compares them with their
    // stored templates.
    t::expect_golden(result, t::golden_root() / "cpp", {"Stream.hpp", "Stream.cpp"});
}

TEST(CppGenerator, StreamHelpersAreTheStoredFiles) {
    auto result = t::generate<pakko_gen::cpp::Generator>({});
    EXPECT_EQ(result.files, (std::vector<pakko_gen::GenFile>{
                                {"Stream.hpp", std::string(pakko_gen::template_text("cpp/Stream.hpp"))},
                                {"Stream.cpp", std::string(pakko_gen::template_text("cpp/Stream.cpp"))},
                                {"model/Model.hpp", "#ifndef _MODEL_HPP_\n#define _MODEL_HPP_\n\n\n#endif\n"}}));
}

TEST(CppGenerator, AFourthLoopInOneFieldStops) {
    // Four nested lists need four loop variables in one field, one more than the counter hands
    // out.
    auto deep = t::vec(t::vec(t::vec(t::vec(t::int32()))));
    EXPECT_EQ(test_support::panic_message([&] {
                  pakko_gen::Writer writer;
                  pakko_gen::LoopCounter loops;
                  pakko_gen::cpp::statements::assign(writer, "result.deep", *deep, loops);
              }),
              "called `Option::unwrap()` on a `None` value");
}

}  // namespace

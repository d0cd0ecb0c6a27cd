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

// BinaryReader takes any byte but 0 for true, and makes room for a text's
// whole announced length before a byte of it arrives: no model file reads a
// bool or a text with it directly, only through the checked helpers, as the
// other languages' readers do.
TEST(FSharpGenerator, BoolsAndTextsAreReadOnlyThroughTheCheckedHelpers) {
    const auto result = t::generate<FsharpGenerator>(t::synthetic_roots());
    bool reads_bool = false;
    bool reads_text = false;
    for (const auto& file : result.files) {
        if (file.path == "Model/StreamUtil.fs") continue;
        SCOPED_TRACE(file.path.string());
        for (const char* raw : {"ReadBoolean", "ReadBytes", "ReadByte", "ReadString", "ReadChars"}) {
            EXPECT_EQ(file.content.find(raw), std::string::npos) << raw;
        }
        reads_bool = reads_bool || file.content.find("StreamUtil.readBool reader") != std::string::npos;
        reads_text = reads_text || file.content.find("StreamUtil.readString reader") != std::string::npos;
    }
    EXPECT_TRUE(reads_bool);
    EXPECT_TRUE(reads_text);
}

}  // namespace

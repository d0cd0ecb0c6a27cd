// The test strategies that replace each package's template: one file per
// language of the list of clients that is played (all but Markdown), of the
// kind its language is given. A full strategy sends its movable units to the
// far corner of the map, so it names the map size; a minimal one answers
// with no entity actions and never looks at it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <string>
#include <string_view>

#include "velmora/client_gen/clients.hpp"
#include "velmora/client_gen/run.hpp"

namespace {

enum class Kind { Full, Minimal };

// Whether `text` names the map size, in any of the languages' spellings.
bool names_map_size(std::string text) {
    std::erase(text, '_');
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text.find("mapsize") != std::string::npos;
}

TEST(TestStrategies, EachLanguageHasOneFileOfItsKind) {
    struct Strategy {
        std::string path;
        Kind kind;
    };
    const std::map<std::string_view, Strategy> strategies{
        {"Cpp", {"MyStrategy.cpp", Kind::Full}},
        {"CSharp", {"MyStrategy.cs", Kind::Full}},
        {"Dlang", {"source/my_strategy.d", Kind::Minimal}},
        {"FSharp", {"MyStrategy.fs", Kind::Minimal}},
        {"Go", {"my_strategy.go", Kind::Minimal}},
        {"Java", {"src/main/java/MyStrategy.java", Kind::Full}},
        {"JavaScript", {"my-strategy.js", Kind::Minimal}},
        {"Kotlin", {"src/main/kotlin/MyStrategy.kt", Kind::Minimal}},
        {"Python", {"my_strategy.py", Kind::Full}},
        {"Ruby", {"my_strategy.rb", Kind::Minimal}},
        {"Rust", {"src/my_strategy.rs", Kind::Full}},
        {"Scala", {"src/main/scala/MyStrategy.scala", Kind::Minimal}},
    };
    const auto files = velmora::client_gen::test_strategy_files();
    std::size_t played = 0;
    velmora::client_gen::Clients::for_each([&]<class L>() {
        SCOPED_TRACE(L::NAME);
        const auto language = files.find(std::string(L::NAME));
        if constexpr (tarnwick::client_gen::generated_only<L>()) {
            EXPECT_EQ(language, files.end()) << "a package that is never played needs no strategy";
        } else {
            ++played;
            const auto expected = strategies.find(L::NAME);
            ASSERT_NE(expected, strategies.end()) << "the test strategy of a new language belongs in this table";
            ASSERT_NE(language, files.end());
            ASSERT_EQ(language->second.size(), 1u);
            EXPECT_EQ(language->second.begin()->first, expected->second.path);
            EXPECT_EQ(names_map_size(language->second.begin()->second), expected->second.kind == Kind::Full);
        }
    });
    EXPECT_EQ(files.size(), played) << "a strategy of a language that the list of clients lacks";
}

}  // namespace

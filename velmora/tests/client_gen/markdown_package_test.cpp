// The Markdown documentation package in the languages with an introduction
// and in others.
#include <gtest/gtest.h>

#include <filesystem>

#include <pakko/json_value.hpp>
#include <tarnwick/client_gen/harness.hpp>
#include <tarnwick/client_gen/markdown_package.hpp>
#include <tarnwick/client_gen/templates.hpp>

#include "client_gen/test_files.hpp"
#include "velmora/game.hpp"

namespace {

namespace fs = std::filesystem;
namespace cg = tarnwick::client_gen;

using test_files::read_file;
using Markdown = cg::MarkdownClient<velmora::Game>;
using MarkdownPackage = test_files::PackageDirTest;

TEST_F(MarkdownPackage, IntroductionOnlyForExactlyEnglishOrRussian) {
    struct Case {
        const char* language;
        const char* intro;  // nullptr when none is written
        const char* heading;
    };
    const Case cases[] = {
        {"en", "markdown/api-intro.en.md", "Fields:"}, {"ru", "markdown/api-intro.ru.md", "Поля:"},
        {"de", nullptr, "Fields:"},                     {"EN", nullptr, "Fields:"},
        {"eng", nullptr, "Fields:"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        const auto options = test_files::package_options(dir_ / c.language);
        // The second option is false, matching the two-element form `["ru", false]` that the
        // harness test accepts, with `require_docs` off.
        Markdown::gen(options, {c.language, false});
        const std::string doc = read_file(options.target_dir / "doc.md");
        // Every language's doc.md starts with the Vec2Float32 section, so no introduction text
        // goes before it in doc.md.
        EXPECT_TRUE(doc.starts_with("## `Vec2Float32`\n\n"));
        // The label must stand on a line of its own. Only "ru" gets the Russian label; "de", "EN"
        // and "eng" all keep the English one.
        EXPECT_NE(doc.find(std::string("\n") + c.heading + "\n"), std::string::npos);
        // The file exists exactly when the case names an introduction. Each language writes into
        // its own subdirectory of dir_, so one case's api-intro.md cannot satisfy another's check.
        EXPECT_EQ(fs::exists(options.target_dir / "api-intro.md"), c.intro != nullptr);
        if (c.intro != nullptr) {
            // The written introduction must equal the embedded template byte for byte.
            EXPECT_EQ(read_file(options.target_dir / "api-intro.md"), cg::client_template(c.intro));
        }
    }
    // A language without texts falls back to the placeholder.
    EXPECT_NE(read_file(dir_ / "de" / "doc.md").find("TODO: document"), std::string::npos);
    // "de" shares the English label with "en", but only "de" lacks texts. The placeholder
    // therefore marks missing texts, not the choice of label.
    EXPECT_EQ(read_file(dir_ / "en" / "doc.md").find("TODO: document"), std::string::npos);
}

// Reads the two embedded introductions straight from the templates, without generating anything.
TEST_F(MarkdownPackage, IntroductionsHaveTheirHeadingsAndFragments) {
    const std::pair<const char*, std::array<const char*, 2>> intros[] = {
        {"markdown/api-intro.en.md", {"## API description\n", "\n## Objects description\n"}},
        {"markdown/api-intro.ru.md", {"## Описание API\n", "\n## Описание объектов\n"}},
    };
    for (const auto& [path, headings] : intros) {
        SCOPED_TRACE(path);
        const auto text = cg::client_template(path);
        EXPECT_TRUE(text.starts_with(headings[0]));
        // The second heading is looked for with a leading newline, so it must start a line rather
        // than sit inside a sentence.
        EXPECT_NE(text.find(headings[1]), std::string_view::npos);
        // Both translations must keep these code spans unchanged: the strategy file pattern, the
        // class, the two methods and the optional-type notation.
        for (const char* fragment : {"`MyStrategy.<ext>`/`my_strategy.<ext>`", "`MyStrategy`", "`get_action`",
                                     "`debug_update`", "`Option<type>`"}) {
            EXPECT_NE(text.find(fragment), std::string_view::npos) << fragment;
        }
        EXPECT_TRUE(text.ends_with(".\n"));
        // The templates must use LF line ends only, with no CR anywhere.
        EXPECT_EQ(text.find('\r'), std::string_view::npos);
    }
}

// Markdown gen options arrive as JSON in GenOptionsByLanguage. Three inputs are refused: null, an
// empty object, and an object without require_docs. Two are accepted: an object with both keys and
// a two-element array. When the entry is absent, the English introduction is used.
TEST_F(MarkdownPackage, HarnessTakesBothOptionKeysOrRefuses) {
    const cg::StrategyFiles strategies;
    const std::set<std::string> names{"Markdown"};
    const std::optional<std::set<std::string>> filter = names;
    const cg::TestOptions test_options{std::nullopt, false, cg::TestMode::Run};
    // Any attempt to play a game fails the test, so these runs can only check generation.
    const cg::TestGame no_game = [](const cg::Command&, const std::optional<std::string>&) { FAIL() << "played"; };
    const auto options = test_files::package_options(dir_);
    // Returns the message of a cg::Error, or "" on success. Other exceptions are not caught and
    // fail the test.
    auto run = [&](const char* json) -> std::string {
        cg::GenOptionsByLanguage by_language;
        // A null pointer leaves the Markdown key out of the map. This differs from the JSON text
        // "null", which puts the key in and is refused.
        if (json != nullptr) by_language["Markdown"] = pakko::json::Value::parse(json);
        try {
            cg::test_all<Markdown>({options, strategies, filter, by_language, test_options, no_game});
        } catch (const cg::Error& error) {
            return error.what();
        }
        return "";
    };
    for (const char* rejected : {"null", "{}", R"({"language": "ru"})"}) {
        EXPECT_TRUE(run(rejected).starts_with("Failed to parse gen options of Markdown: ")) << rejected;
    }
    for (const char* accepted : {R"({"language": "ru", "require_docs": false})", R"(["ru", false])"}) {
        // Clearing dir_ before each accepted run makes sure the api-intro.md read next was written
        // by that run.
        fs::remove_all(dir_);
        EXPECT_EQ(run(accepted), "") << accepted;
        EXPECT_TRUE(read_file(dir_ / "api-intro.md").starts_with("## Описание API\n")) << accepted;
    }
    fs::remove_all(dir_);
    // With no Markdown entry at all, generation succeeds and falls back to the English
    // introduction.
    EXPECT_EQ(run(nullptr), "");
    EXPECT_TRUE(read_file(dir_ / "api-intro.md").starts_with("## API description\n"));
}

}  // namespace

/*
 * Tests how the maven generator's options are read from JSON. `parse` runs the options traits'
 * `from_json` and keeps only the chosen compiler. `failure` turns a rejected input into the
 * reader's error text, or "accepted" when parsing succeeds. The accepted cases check that both the
 * object form and the positional array form pick a compiler, and that `unknown_fields` reports
 * keys outside `Traits::fields()`. The rejected cases match only a substring of each error, while
 * `debug_form`'s layout is compared whole.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tarnwick/client_gen/maven.hpp"

namespace {

namespace cg = tarnwick::client_gen;
using cg::maven::Compiler;
using Traits = cg::GenOptionsTraits<cg::maven::GenOptions>;

// The whole options value is built before its compiler is taken, so a malformed `pakko` entry
// fails here as well.
Compiler parse(const char* text) { return Traits::from_json(pakko::json::Value::parse(text)).compiler; }

// Only `pakko::json::Error` is caught; any other exception escapes and fails the test outright.
std::string failure(const char* text) {
    try {
        parse(text);
    } catch (const pakko::json::Error& error) {
        return error.what();
    }
    // No expected message contains "accepted", so an input that parses makes the caller's `find`
    // miss and shows up in the failure output.
    return "accepted";
}

TEST(CompilerOptions, AcceptedFormsChooseTheirCompilerAndShowTheFieldsTheySkip) {
    struct Case {
        const char* text;
        Compiler compiler;
        std::vector<std::string> unknown_fields;
    };
    // The array form is positional, compiler then `pakko`, and "[]" keeps the default Vanilla.
    // Keys are case-sensitive: "Compiler" is unknown and leaves the default. "pakko" is known but
    // "pako" is not.
    const Case cases[] = {
        {"{}", Compiler::Vanilla, {}},
        {"[]", Compiler::Vanilla, {}},
        {R"({"compiler": "Vanilla"})", Compiler::Vanilla, {}},
        {R"({"pakko": null})", Compiler::Vanilla, {}},
        {R"({"compiler": "GraalVM"})", Compiler::GraalVM, {}},
        {R"(["GraalVM"])", Compiler::GraalVM, {}},
        {R"(["GraalVM", null])", Compiler::GraalVM, {}},
        {R"({"compiler": {"GraalVM": null}})", Compiler::GraalVM, {}},
        {R"({"compiler": "GraalVM", "extra": 5})", Compiler::GraalVM, {"extra"}},
        {R"({"Compiler": "GraalVM"})", Compiler::Vanilla, {"Compiler"}},
        {R"({"compilr": "GraalVM", "pakko": null, "pako": null})", Compiler::Vanilla, {"compilr", "pako"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parse(c.text), c.compiler) << c.text;
        // Unknown keys do not stop `parse`; they are found by a separate pass over the raw JSON
        // against the traits' field list.
        EXPECT_EQ(cg::unknown_fields(pakko::json::Value::parse(c.text), Traits::fields()), c.unknown_fields) << c.text;
    }
}

TEST(CompilerOptions, RejectedFormsGiveTheReadersError) {
    const std::pair<const char*, const char*> cases[] = {
        {"null", "invalid type: null, expected struct GenOptions"},
        {R"("Vanilla")", "invalid type: string \"Vanilla\", expected struct GenOptions"},
        {"5", "expected struct GenOptions"},
        {R"({"compiler": "graalvm"})", "unknown variant `graalvm`, expected one of `Vanilla`, `GraalVM`"},
        {R"({"pakko": 1})", "invalid type: integer `1`, expected unit"},
        {R"(["Vanilla", null, 0])", "invalid length 3, expected struct GenOptions with 2 elements"},
        {R"({"compiler": "Vanilla", "compiler": "GraalVM"})", "duplicate field `compiler`"},
        {R"({"pakko": null, "pakko": null})", "duplicate field `pakko`"},
        {R"({"compiler": {}})", "expected map with a single key"},
        {R"({"compiler": {"Vanilla": null, "GraalVM": null}})", "expected map with a single key"},
        {R"({"compiler": {"GraalVM": 1}})", "expected unit variant"},
        {R"({"compiler": 1})", "expected enum Compiler"},
    };
    for (const auto& [text, message] : cases) {
        // `failure` runs a second time only to print the actual message when the substring is
        // missing.
        EXPECT_NE(failure(text).find(message), std::string::npos) << text << ": " << failure(text);
    }
}

TEST(CompilerOptions, DebugFormNamesTheCompiler) {
    // Default-constructed options print as Vanilla, with the unit `pakko` field shown as "()".
    EXPECT_EQ(Traits::debug_form({}), "GenOptions {\n    compiler: Vanilla,\n    pakko: (),\n}");
    EXPECT_EQ(Traits::debug_form({Compiler::GraalVM, {}}), "GenOptions {\n    compiler: GraalVM,\n    pakko: (),\n}");
}

}  // namespace

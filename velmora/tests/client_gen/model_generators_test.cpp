// The model generators of every client language over the game's own
// messages: the files each writes and the order in which it meets the types.
#include <algorithm>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <pakko/names.hpp>
#include <pakko_gen/cpp/generator.hpp>
#include <pakko_gen/csharp/generator.hpp>
#include <pakko_gen/dlang/generator.hpp>
#include <pakko_gen/fsharp/generator.hpp>
#include <pakko_gen/go/generator.hpp>
#include <pakko_gen/javascript/generator.hpp>
#include <pakko_gen/markdown/generator.hpp>
#include <pakko_gen/python/generator.hpp>
#include <pakko_gen/ruby/generator.hpp>
#include <pakko_gen/rust/generator.hpp>
#include <pakko_gen/testing/generate.hpp>

#include "client_gen/fixtures/fixtures.hpp"

namespace {

namespace pg = pakko_gen;
namespace t = pakko_gen::testing;
namespace fixtures = velmora::client_gen::fixtures;
using ::testing::ElementsAreArray;

// The named types of the real roots in the order generators meet them, as
// the C++, JavaScript, Ruby and Python generators name them.
std::vector<std::string> real_root_types() {
    // These names leave out the bit width (Vec2Float, Vec2Int), unlike schema_order's Vec2Float32
    // and Vec2Int32. The Go, Rust and F# tests rename or spell out those entries; this list holds
    // 26 names.
    return {"Vec2Float",       "Color",            "ColoredVertex",    "PrimitiveType",    "DebugData",
            "DebugCommand",    "Vec2Int",          "MoveAction",       "EntityType",       "BuildAction",
            "AutoAttack",      "AttackAction",     "RepairAction",     "EntityAction",     "Action",
            "ClientMessage",   "BuildProperties",  "AttackProperties", "RepairProperties", "EntityProperties",
            "Player",          "Entity",           "PlayerView",       "ServerMessage",    "Camera",
            "DebugState"};
}

// C++ output starts with Stream.hpp and Stream.cpp. Then comes a header per type, plus a source
// for each type that is not an enumeration, and finally Model.hpp, which includes every type
// header in that same order.
TEST(CppGenerator, RealRootsGiveTheirFilesInDependencyOrder) {
    auto result = t::generate<pg::cpp::Generator>(fixtures::root_schemas());
    std::vector<std::string> paths;
    std::string model_header;
    std::string entity_header;
    // Collects every path in output order and keeps two contents for the checks below. A missing
    // file leaves its string empty, so the later checks fail.
    for (const auto& file : result.files) {
        paths.push_back(file.path.generic_string());
        if (file.path == "model/Model.hpp") model_header = file.content;
        if (file.path == "model/Entity.hpp") entity_header = file.content;
    }
    std::vector<std::string> expected_paths{"Stream.hpp", "Stream.cpp"};
    std::string expected_model = "#ifndef _MODEL_HPP_\n#define _MODEL_HPP_\n\n";
    // Repeats real_root_types inline, since the paths here are built from these exact names.
    for (const char* name : {"Vec2Float",       "Color",            "ColoredVertex",    "PrimitiveType",
                             "DebugData",       "DebugCommand",     "Vec2Int",          "MoveAction",
                             "EntityType",      "BuildAction",      "AutoAttack",       "AttackAction",
                             "RepairAction",    "EntityAction",     "Action",           "ClientMessage",
                             "BuildProperties", "AttackProperties", "RepairProperties", "EntityProperties",
                             "Player",          "Entity",           "PlayerView",       "ServerMessage",
                             "Camera",          "DebugState"}) {
        std::string type(name);
        expected_paths.push_back("model/" + type + ".hpp");
        // Enumerations have no source file.
        if (type != "PrimitiveType" && type != "EntityType") expected_paths.push_back("model/" + type + ".cpp");
        expected_model += "#include \"" + type + ".hpp\"\n";
    }
    expected_paths.push_back("model/Model.hpp");
    EXPECT_EQ(paths, expected_paths);
    // Model.hpp closes with a blank line and then #endif, after the last include.
    EXPECT_EQ(model_header, expected_model + "\n#endif\n");
    // Quoted model headers first, then the standard ones, each in byte order.
    EXPECT_NE(entity_header.find("#include \"../Stream.hpp\"\n#include \"EntityType.hpp\"\n#include \"Vec2Int.hpp\"\n"
                                 "#include <memory>\n#include <stdexcept>\n#include <string>\n\nclass Entity {"),
              std::string::npos)
        << entity_header;
}

// Every C# file, StreamUtil.cs included, must open with the Velmora.Model namespace block.
TEST(CSharpGenerator, RealRootsGiveOneFileEachInTheProjectNamespace) {
    auto result = t::generate<pg::csharp::Generator>(fixtures::root_schemas());
    std::vector<std::string> paths;
    for (const auto& file : result.files) {
        paths.push_back(file.path.generic_string());
        EXPECT_TRUE(file.content.starts_with("namespace Velmora.Model\n{\n")) << file.path;
    }
    // The readers' checks come first, in the namespace too.
    std::vector<std::string> expected{"Model/StreamUtil.cs"};
    // C# file names match real_root_types exactly, with no bit width, so there are 27 paths.
    for (const auto& type : real_root_types()) expected.push_back("Model/" + type + ".cs");
    EXPECT_EQ(paths, expected);
}

// D output is stream.d, then one snake-case module per type, then model/package.d.
TEST(DlangGenerator, RealRootsGiveOneModuleAPerTypeInThePackageModule) {
    auto result = t::generate<pg::dlang::Generator>(fixtures::root_schemas());
    std::vector<std::string> paths;
    for (const auto& file : result.files) paths.push_back(file.path.generic_string());
    std::vector<std::string> expected{"stream.d"};
    std::string package;
    for (const char* stem : {"vec2_float", "color", "colored_vertex", "primitive_type", "debug_data", "debug_command",
                             "vec2_int", "move_action", "entity_type", "build_action", "auto_attack", "attack_action",
                             "repair_action", "entity_action", "action", "client_message", "build_properties",
                             "attack_properties", "repair_properties", "entity_properties", "player", "entity",
                             "player_view", "server_message", "camera", "debug_state"}) {
        expected.push_back(std::string("model/") + stem + ".d");
        package += std::string("public import ") + stem + ";\n";
    }
    // package.d comes last. Its whole content is the public imports in dependency order, so
    // importing the package brings in every type module.
    expected.push_back("model/package.d");
    EXPECT_EQ(paths, expected);
    // back() is package.d only because the path comparison just before requires it to be last.
    EXPECT_EQ(result.files.back().content, package);
}

// F# compiles files in the order the project lists them: the stream helper
// comes first, then the types in the order in which they were added, each
// after what it uses.
TEST(FSharpGenerator, RealRootsComeInTheOrderTheyWereAdded) {
    // Builds the expected list from real_root_types, with StreamUtil.fs first, so only the one
    // renamed entry differs.
    auto result = t::generate<pg::fsharp::Generator>(fixtures::root_schemas());
    std::vector<std::string> paths;
    for (const auto& file : result.files) paths.push_back(file.path.generic_string());
    std::vector<std::string> expected{"Model/StreamUtil.fs"};
    for (auto type : real_root_types()) {
        // Float32 is Single in F#.
        if (type == "Vec2Float") type = "Vec2Single";
        expected.push_back("Model/" + type + ".fs");
    }
    EXPECT_EQ(paths, expected);
    // A case without fields carries an empty struct whose writer writes the tag.
    auto server_message = t::file_text(result, "Model/ServerMessage.fs");
    EXPECT_NE(server_message.find("\ntype ServerMessageFinish = struct end with\n"
                                  "    member this.writeTo(writer: System.IO.BinaryWriter) =\n"
                                  "        writer.Write 1\n"
                                  "    static member readFrom(reader: System.IO.BinaryReader) = new ServerMessageFinish()\n"
                                  "\ntype ServerMessageDebugUpdate = {\n"),
              std::string::npos)
        << server_message;
}

// Go file stems keep the bit width (vec2_float32, vec2_int32). The stream code lives in its own
// stream/ package, and no aggregate file is written.
TEST(GoGenerator, RealRootsGiveOneFileAPerTypeAndTheStreamPackage) {
    auto result = t::generate<pg::go::Generator>(fixtures::root_schemas());
    std::vector<std::string> paths;
    for (const auto& file : result.files) paths.push_back(file.path.generic_string());
    std::vector<std::string> expected{"stream/stream.go"};
    for (const char* stem : {"vec2_float32", "color", "colored_vertex", "primitive_type", "debug_data",
                             "debug_command", "vec2_int32", "move_action", "entity_type", "build_action",
                             "auto_attack", "attack_action", "repair_action", "entity_action", "action",
                             "client_message", "build_properties", "attack_properties", "repair_properties",
                             "entity_properties", "player", "entity", "player_view", "server_message", "camera",
                             "debug_state"}) {
        expected.push_back(std::string("model/") + stem + ".go");
    }
    EXPECT_EQ(paths, expected);
    // Generating again gives the same texts.
    EXPECT_EQ(t::generate<pg::go::Generator>(fixtures::root_schemas()).files, result.files);
}

TEST(JavaScriptGenerator, RealRootsAreExportedInDependencyOrder) {
    auto result = t::generate<pg::javascript::Generator>(fixtures::root_schemas());
    std::string expected_index;
    for (const auto& type : real_root_types()) {
        // For example, PlayerView becomes player_view and then player-view, the name the test
        // reads below.
        auto file = pakko::to_snake_case(type);
        std::replace(file.begin(), file.end(), '_', '-');
        expected_index += "module.exports." + type + " = require('./" + file + "');\n";
    }
    EXPECT_EQ(t::file_text(result, "model/index.js"), expected_index);
    // Besides one file per type, there are exactly two more files, one of them model/index.js.
    EXPECT_EQ(result.files.size(), real_root_types().size() + 2);
    // The map of an enumeration key: no import of the enumeration, loop letter i.
    auto player_view = t::file_text(result, "model/player-view.js");
    EXPECT_EQ(player_view.find("require('./entity-type')"), std::string::npos) << player_view;
    EXPECT_NE(player_view.find("        for (let i = await stream.readSize(); i > 0; i--) {\n"
                               "            let entityPropertiesKey;\n"
                               "            let entityPropertiesValue;\n"
                               "            entityPropertiesKey = await stream.readInt();\n"
                               "            entityPropertiesValue = await EntityProperties.readFrom(stream);\n"),
              std::string::npos)
        << player_view;
}

TEST(PythonGenerator, RealRootsAreImportedInDependencyOrder) {
    auto result = t::generate<pg::python::Generator>(fixtures::root_schemas());
    std::string expected_init;
    for (const auto& type : real_root_types()) {
        expected_init += "from ." + pakko::to_snake_case(type) + " import " + type + "\n";
    }
    EXPECT_EQ(t::file_text(result, "model/__init__.py"), expected_init);
    // The per-type modules plus two more files, one of them model/__init__.py.
    EXPECT_EQ(result.files.size(), real_root_types().size() + 2);
    // An enumeration field is read through its class; a map writes its items.
    auto player_view = t::file_text(result, "model/player_view.py");
    // Reading wraps the integer key in EntityType. Writing iterates the items and writes each key
    // with write_int, then calls write_to on the value.
    for (const char* piece : {"            entity_properties_key = EntityType(stream.read_int())\n"
                              "            entity_properties_value = EntityProperties.read_from(stream)\n",
                              "        for key, value in self.entity_properties.items():\n"
                              "            stream.write_int(key)\n"
                              "            value.write_to(stream)\n"}) {
        EXPECT_NE(player_view.find(piece), std::string::npos) << piece << player_view;
    }
}

TEST(RubyGenerator, RealRootsAreRequiredInDependencyOrder) {
    auto result = t::generate<pg::ruby::Generator>(fixtures::root_schemas());
    std::string expected;
    for (const auto& type : real_root_types()) expected += "require_relative 'model/" + pakko::to_snake_case(type) + "'\n";
    EXPECT_EQ(t::file_text(result, "model.rb"), expected);
    // The per-type files plus two more files, one of them model.rb.
    EXPECT_EQ(result.files.size(), real_root_types().size() + 2);
    auto entity = t::file_text(result, "model/entity.rb");
    // Entity reads entity_type as a plain integer and range-checks it, so a value below 0 or above
    // 9 reaches the check.
    EXPECT_NE(entity.find("        entity_type = stream.read_int()\n"
                          "        if entity_type < 0 || entity_type > 9\n"),
              std::string::npos)
        << entity;
}

// The crate name "velmora-model" is passed in. lib.rs gives each type a "mod" plus "pub use" block
// that opens with a blank line, and module stems use Rust type names such as vec2_f32.
TEST(RustGenerator, RealRootsDeclareEveryModuleInDependencyOrder) {
    auto result = t::generate<pg::rust::Generator>(fixtures::root_schemas(), "velmora-model");
    std::string lib;
    for (const auto& file : result.files) {
        if (file.path == "src/lib.rs") lib = file.content;
    }
    EXPECT_TRUE(lib.starts_with("\nmod vec2_f32;\npub use self::vec2_f32::*;\n\nmod color;\n")) << lib;
    EXPECT_TRUE(lib.ends_with("\nmod camera;\npub use self::camera::*;\n\nmod debug_state;\npub use self::debug_state::*;\n"))
        << lib;
    // 26 type modules plus two more files, one of them src/lib.rs.
    EXPECT_EQ(result.files.size(), 2u + 26u);
}

TEST(MarkdownGenerator, RealRootsAreDocumentedInBothLanguages) {
    for (const char* language : {"en", "ru"}) {
        // The options are the language and true, so require_docs is on. Both languages must still
        // yield exactly one file.
        const auto result = t::generate<pg::markdown::Generator>(fixtures::root_schemas(), "velmora", {language, true});
        ASSERT_EQ(result.files.size(), 1u);
        const auto& doc = result.files.front().content;
        EXPECT_TRUE(doc.starts_with("## `Vec2Float32`\n")) << language;
        EXPECT_TRUE(doc.ends_with("\n")) << language;
        // The document ends with exactly one newline, never a blank line.
        EXPECT_FALSE(doc.ends_with("\n\n")) << language;
    }
}

// schema_order lists every schema, primitives and containers included, and String comes first.
// After filtering, the named types must follow the real_root_types order, here with bit widths in
// the names.
TEST(GeneratorImpl, RealRootsArriveInTheirFixedOrder) {
    auto names = t::schema_order(fixtures::root_schemas());
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.front(), "String");
    std::vector<std::string> named;
    for (const auto& name : names) {
        // The prefix "Vec" also matches Vec2Float32 and Vec2Int32. The exception below keeps
        // these, since they are named structs and not vectors.
        bool container = name.starts_with("Opt") || name.starts_with("Vec") || name.starts_with("Map");
        bool primitive = name == "Bool" || name == "Int32" || name == "Int64" || name == "Float32" ||
                         name == "Float64" || name == "String";
        if ((!container || name.starts_with("Vec2")) && !primitive) named.push_back(name);
    }
    EXPECT_THAT(named,
                ElementsAreArray({"Vec2Float32",  "Color",           "ColoredVertex",    "PrimitiveType",
                                  "DebugData",    "DebugCommand",    "Vec2Int32",        "MoveAction",
                                  "EntityType",   "BuildAction",     "AutoAttack",       "AttackAction",
                                  "RepairAction", "EntityAction",    "Action",           "ClientMessage",
                                  "BuildProperties", "AttackProperties", "RepairProperties", "EntityProperties",
                                  "Player",       "Entity",          "PlayerView",       "ServerMessage",
                                  "Camera",       "DebugState"}));
}

}  // namespace

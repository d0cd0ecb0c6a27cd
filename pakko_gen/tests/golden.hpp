#pragma once
// Golden-text checks of generated file sets. The expected files live under
// pakko_gen/tests/golden/<language>/<case>/ and are rewritten as every golden
// file is (test_support/golden.hpp).
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <test_support/files.hpp>
#include <test_support/golden.hpp>

#include "pakko_gen/gen_result.hpp"
#include "pakko_gen/generator.hpp"

namespace pakko_gen::testing {

inline std::filesystem::path golden_root() {
    return std::filesystem::path(VELMORA_SOURCE_DIR) / "pakko_gen" / "tests" / "golden";
}

// The named types of the real roots in the order generators meet them, as
// the C++, JavaScript, Ruby and Python generators name them.
inline std::vector<std::string> real_root_types() {
    return {"Vec2Float",       "Color",            "ColoredVertex",    "PrimitiveType",    "DebugData",
            "DebugCommand",    "Vec2Int",          "MoveAction",       "EntityType",       "BuildAction",
            "AutoAttack",      "AttackAction",     "RepairAction",     "EntityAction",     "Action",
            "ClientMessage",   "BuildProperties",  "AttackProperties", "RepairProperties", "EntityProperties",
            "Player",          "Entity",           "PlayerView",       "ServerMessage",    "Camera",
            "DebugState"};
}

// The content of the file at `path`; empty when there is none.
inline std::string file_text(const GenResult& result, const std::string& path) {
    for (const auto& file : result.files) {
        if (file.path == path) return file.content;
    }
    return {};
}

using test_support::read_file;

// The files of generator G over `roots`, for the project velmora 0.1.0.
template <Generator G>
GenResult generate(const std::vector<pakko::SchemaPtr>& roots) {
    GeneratorImpl<G> impl("velmora", "0.1.0", {});
    for (const auto& root : roots) impl.add(*root);
    return std::move(impl).result();
}

// Every generated file but the skipped ones equals its golden copy, and the
// golden directory holds no file that was not generated.
inline void expect_golden(const GenResult& result, const std::filesystem::path& dir,
                          const std::set<std::string>& skipped) {
    std::map<std::string, std::string> files;
    for (const auto& file : result.files) {
        auto path = file.path.generic_string();
        if (!skipped.contains(path)) files.emplace(std::move(path), file.content);
    }
    test_support::expect_golden_files(files, dir);
}

}  // namespace pakko_gen::testing

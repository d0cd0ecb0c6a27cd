/*
 * Reads client generation options from JSON. EmptyOptions accepts only null. unknown_fields lists
 * the keys of an object that are not among the expected field names.
 */
#include "tarnwick/client_gen/gen_options.hpp"

#include <algorithm>

namespace tarnwick::client_gen {

pakko_gen::EmptyOptions GenOptionsTraits<pakko_gen::EmptyOptions>::from_json(const pakko::json::Value& value) {
    // Any non-null value, even an empty object, is rejected as not a unit.
    if (!value.is_null()) pakko::json::throw_invalid_type(value, "unit");
    return {};
}

std::vector<std::string> unknown_fields(const pakko::json::Value& value, std::span<const std::string_view> fields) {
    std::vector<std::string> unknown;
    // A value that is not an object yields no unknown fields.
    if (!value.is_object()) return unknown;
    for (const std::string& key : value.keys) {
        if (std::find(fields.begin(), fields.end(), key) == fields.end()) unknown.push_back(key);
    }
    return unknown;
}

}  // namespace tarnwick::client_gen

#pragma once
// The per-language package options in their JSON form, and their debug text
// for the harness's log.
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <pakko/describe.hpp>
#include <pakko/json_value.hpp>
#include <pakko_gen/generator.hpp>

namespace tarnwick::client_gen {

// Language name to its options in JSON form.
using GenOptionsByLanguage = std::map<std::string, pakko::json::Value>;

// How a language's options are read and shown; each options type
// specialises it. Reading throws pakko::json::Error with the reader's
// message. debug_form() is logged line by line as it stands, so a text value
// in it is written escaped (its line feeds are the form's own). fields()
// names the keys that the object form reads.
template <class T>
struct GenOptionsTraits;

// The empty options: only JSON null fits.
template <>
struct GenOptionsTraits<pakko_gen::EmptyOptions> {
    static pakko_gen::EmptyOptions from_json(const pakko::json::Value& value);
    static std::string debug_form(const pakko_gen::EmptyOptions&) { return "()"; }
    static std::vector<std::string_view> fields() { return {}; }
};

// The JSON keys of a described record, in declaration order.
template <pakko::DescribedRecord T>
std::vector<std::string_view> json_keys() {
    std::vector<std::string_view> keys;
    pakko::for_each_field<T>([&](const auto& field) { keys.push_back(field.json_key); });
    return keys;
}

// The keys of an object form that `fields` does not name, in their order;
// the reader skips them, so a misspelt field would change nothing unseen.
// Other forms have none.
std::vector<std::string> unknown_fields(const pakko::json::Value& value, std::span<const std::string_view> fields);

}  // namespace tarnwick::client_gen

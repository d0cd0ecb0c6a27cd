/*
 * Generates one Ruby class for a record. It emits require_relative lines for the named types its
 * fields use, attribute accessors, initialize, a class-level read_from and write_to. The Ruby
 * struct gives the shared snake_stream templates Ruby's words for nil, booleans, loops, pushes and
 * hash iteration. write_requires is a separate entry point from write_struct. Each Ruby method
 * opens with indent and closes with unindent followed by an explicit end line.
 */
#include "pakko_gen/ruby/generator.hpp"

#include <string>

#include <fmt/format.h>

#include "pakko_gen/field_kinds.hpp"
#include "pakko_gen/snake_stream.hpp"

namespace pakko_gen::ruby {

namespace {

// The words of Ruby in the readers and writers it shares with Python.
struct Ruby {
    static constexpr const NameStyle& NAMES = ruby::NAMES;
    static constexpr std::string_view COLON = "";
    static constexpr std::string_view END = "end";
    static constexpr std::string_view NONE = "nil";
    static constexpr std::string_view FALSE = "false";
    static constexpr std::string_view TRUE = "true";
    static constexpr std::string_view IS_NONE = ".nil?";
    static constexpr std::string_view EMPTY_MAP = "Hash.new";
    static constexpr std::string_view APPEND = "push";
    // The block runs once per element of a count read once from the stream, and discards the
    // index.
    static constexpr std::string_view REPEAT = "stream.read_size().times do |_|";
    // Hash#each already yields key and value, so no suffix is needed.
    static constexpr std::string_view ITEMS = "";

    static std::string length(std::string_view value) { return std::string(value) + ".length()"; }

    static std::string each(std::string_view items, std::string_view names) {
        return std::string(items) + ".each do |" + std::string(names) + "|";
    }

    // An empty enumeration gets the bound -1 and so rejects every value.
    static void read_enum(Writer& writer, const std::string& t, const pakko::Schema& schema) {
        // This assumes the schema is an enumeration and dereferences the result of get_if
        // directly.
        const auto& enumeration = *schema.get_if<pakko::Schema::Enum>();
        // The size is converted to a signed type before subtracting, so that zero variants give -1
        // instead of wrapping around. With three variants the check is "t < 0 || t > 2".
        auto last = static_cast<long long>(enumeration.variants.size()) - 1;
        // Ruby has no enum type here, so the field keeps the integer tag once it passes the range
        // check.
        writer.line(t, " = stream.read_int()");
        writer.line("if ", t, " < 0 || ", t, " > ", std::to_string(last));
        writer.line("    raise \"Unexpected tag value\"");
        writer.line("end");
    }
};

std::string joined_fields(const pakko::Struct& record) {
    std::string result;
    for (const auto& field : record.fields) {
        if (!result.empty()) result += ", ";
        result += NAMES.snake_case(field.name);
    }
    return result;
}

}  // namespace

// Each named schema inside each field gets one require_relative, with repeats kept.
void write_requires(Writer& writer, const pakko::Struct& record) {
    for (const auto& field : record.fields) {
        for_each_named(*field.schema, [&](const pakko::Schema& named) {
            writer.line("require_relative '", NAMES.snake_case(*declared_name(named)), "'");
        });
    }
}

void write_struct(Writer& writer, const pakko::Struct& record, const std::optional<pakko::Name>& base,
                  std::size_t tag) {
    auto type = NAMES.camel_case(record.name);
    writer.line("class ", type);
    writer.indent();
    if (base) writer.line("TAG = ", std::to_string(tag));
    // Each field gets a reader and a writer for its instance variable.
    for (const auto& field : record.fields) writer.line("attr_accessor :", NAMES.snake_case(field.name));
    writer.line("def initialize(", joined_fields(record), ")");
    for (const auto& field : record.fields) {
        auto name = NAMES.snake_case(field.name);
        writer.line("    @", name, " = ", name);
    }
    writer.line("end");

    writer.line("def self.read_from(stream)");
    writer.indent();
    // Each field is read into a local named like the field, in field order.
    for (const auto& field : record.fields) snake_stream::assign<Ruby>(writer, NAMES.snake_case(field.name), *field.schema);
    // In Ruby a method's last expression is its result, so this line returns the new record.
    writer.line(type, ".new(", joined_fields(record), ")");
    writer.unindent();
    writer.line("end");

    writer.line("def write_to(stream)");
    writer.indent();
    // A variant writes its TAG first, then any magic number, then the fields in order.
    if (base) writer.line("stream.write_int(TAG)");
    if (record.magic) writer.line("stream.write_int(", std::to_string(*record.magic), ")");
    for (const auto& field : record.fields) {
        // Fields are written from their instance variables, as in @name.
        snake_stream::write<Ruby>(writer, fmt::format("@{}", NAMES.snake_case(field.name)), *field.schema);
    }
    writer.unindent();
    writer.line("end");
    // This closes the class body, after write_to's end line on the line before.
    writer.unindent();
    writer.line("end");
}

}  // namespace pakko_gen::ruby

/*
 * Generates one Python class for a record. It emits import lines for the named types its fields
 * use, a constructor, a static read_from, write_to and __repr__. The Python struct gives the
 * shared snake_stream templates the Python words for None, booleans, loops, appends and dict
 * iteration, and those templates emit the per-field read and write statements. The helpers must
 * run in the order write_struct calls them, because they share the writer's indentation:
 * write_repr leaves two levels open, and write_struct closes them. A record that is a variant also
 * gets a TAG, writes that tag first, and is attached to its base class.
 */
#include "pakko_gen/python/generator.hpp"

#include <string>

#include <fmt/format.h>

#include "pakko_gen/field_kinds.hpp"
#include "pakko_gen/snake_stream.hpp"

namespace pakko_gen::python {

namespace {

// The words of Python in the readers and writers it shares with Ruby.
struct Python {
    static constexpr const NameStyle& NAMES = python::NAMES;
    static constexpr std::string_view COLON = ":";
    static constexpr std::string_view END = "";
    static constexpr std::string_view NONE = "None";
    static constexpr std::string_view FALSE = "False";
    static constexpr std::string_view TRUE = "True";
    static constexpr std::string_view IS_NONE = " is None";
    static constexpr std::string_view EMPTY_MAP = "{}";
    static constexpr std::string_view APPEND = "append";
    // The loop reads the count once from the stream and discards the index.
    static constexpr std::string_view REPEAT = "for _ in range(stream.read_size()):";
    // This is appended to a dict so that the shared loop iterates key and value pairs.
    static constexpr std::string_view ITEMS = ".items()";

    static std::string length(std::string_view value) { return "len(" + std::string(value) + ")"; }

    static std::string each(std::string_view items, std::string_view names) {
        return "for " + std::string(names) + " in " + std::string(items) + ":";
    }

    static void read_enum(Writer& writer, const std::string& target, const pakko::Schema& schema) {
        // The read int is passed straight to the enumeration type's constructor.
        writer.line(target, " = ", NAMES.type_name(schema), "(stream.read_int())");
    }
};

// The import lines one field's schema needs, repeats included.
void add_imports(Writer& writer, const pakko::Schema& schema) {
    for_each_named(schema, [&](const pakko::Schema& named) {
        const auto& name = *declared_name(named);
        // For example, a field holding a list of Vec2Int imports Vec2Int from the sibling module
        // that snake_case names.
        writer.line("from .", NAMES.snake_case(name), " import ", NAMES.camel_case(name));
    });
}

// A separator goes only between names. An empty record yields an empty string, so its constructor
// call has no arguments.
std::string joined_fields(const pakko::Struct& record, std::string_view separator) {
    std::string result;
    for (const auto& field : record.fields) {
        if (!result.empty()) result += separator;
        result += NAMES.snake_case(field.name);
    }
    return result;
}

void write_constructor(Writer& writer, const pakko::Struct& record) {
    std::string parameters;
    // Every field adds ", <name>" after self. Fields x and y give "def __init__(self, x, y):".
    for (const auto& field : record.fields) parameters += ", " + NAMES.snake_case(field.name);
    writer.line("def __init__(self", parameters, "):");
    for (const auto& field : record.fields) {
        auto name = NAMES.snake_case(field.name);
        writer.line("    self.", name, " = ", name);
    }
    // An empty function body is a syntax error in Python, so a record without fields gets pass.
    if (record.fields.empty()) writer.line("    pass");
}

void write_reader(Writer& writer, const pakko::Struct& record, const std::string& type) {
    writer.line("@staticmethod");
    writer.line("def read_from(stream):");
    writer.indent();
    // Each field is read into a local with the field's snake_case name, in field order.
    for (const auto& field : record.fields) snake_stream::assign<Python>(writer, NAMES.snake_case(field.name), *field.schema);
    // The locals are passed positionally in the same field order as the __init__ parameters.
    writer.line("return ", type, "(", joined_fields(record, ", "), ")");
    writer.unindent();
}

void write_writer(Writer& writer, const pakko::Struct& record, bool variant) {
    writer.line("def write_to(self, stream):");
    writer.indent();
    if (variant) {
        // A variant writes its TAG before anything else, so the reader of the base type can tell
        // which variant follows.
        writer.line("stream.write_int(self.TAG)");
    } else if (record.fields.empty() && !record.magic) {
        writer.line("pass");
    }
    // The magic number goes after the tag and before the fields.
    if (record.magic) writer.line("stream.write_int(", std::to_string(*record.magic), ")");
    for (const auto& field : record.fields) {
        snake_stream::write<Python>(writer, "self." + NAMES.snake_case(field.name), *field.schema);
    }
    writer.unindent();
}

void write_repr(Writer& writer, const pakko::Struct& record, const std::string& type) {
    writer.line("def __repr__(self):");
    writer.indent();
    // Each line ends with a backslash continuation, so the whole expression is one return
    // statement.
    writer.line("return \"", type, "(\" + \\");
    for (std::size_t i = 0; i < record.fields.size(); ++i) {
        bool last = i + 1 == record.fields.size();
        // With fields x and y this builds "Type(" + repr(x) + "," + repr(y) + ")". The last field
        // gets no comma.
        writer.line("    repr(self.", NAMES.snake_case(record.fields[i].name), ")", last ? "" : " + \",\"", " + \\");
    }
    writer.line("    \")\"");
}

}  // namespace

void write_struct(Writer& writer, const pakko::Struct& record, const std::optional<pakko::Name>& base,
                  std::size_t tag) {
    auto type = NAMES.camel_case(record.name);
    // The imports come before the class line and may repeat across fields.
    for (const auto& field : record.fields) add_imports(writer, *field.schema);
    writer.line("class ", type, base ? fmt::format("({})", NAMES.camel_case(*base)) : "", ":");
    writer.indent();
    // TAG is the variant's tag as passed in by the caller.
    if (base) writer.line("TAG = ", std::to_string(tag));
    write_constructor(writer, record);
    write_reader(writer, record, type);
    write_writer(writer, record, base.has_value());
    write_repr(writer, record, type);
    // The text form leaves the method and the class in one step.
    writer.unindent();
    writer.unindent();
    // This attaches the variant to its base class as an attribute, so it can be reached as
    // Base.Type.
    if (base) writer.line(NAMES.camel_case(*base), ".", type, " = ", type);
}

}  // namespace pakko_gen::python

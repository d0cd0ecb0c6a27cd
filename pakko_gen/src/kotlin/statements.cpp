/*
 * Emits the Kotlin statements that read a value of a schema from a stream into a target, and that
 * write a value back. It follows the same plan as the Java generator. The Kotlin struct plugs
 * Kotlin syntax into the shared JVM templates assign_value and write_value, and those templates
 * recurse through assign and write for nested elements. Loops that read take their variable names
 * from the shared LoopCounter.
 */
#include <string>

#include "pakko_gen/jvm_statements.hpp"
#include "pakko_gen/kotlin/names.hpp"
#include "pakko_gen/kotlin/statements.hpp"

namespace pakko_gen::kotlin::statements {

namespace {

using S = pakko::Schema;

struct Kotlin {
    // Kotlin statements need no terminator, so the shared templates append nothing.
    static constexpr std::string_view END = "";
    static constexpr auto class_name = kotlin::class_name;

    // A local copy lets the compiler see that the value stays non-null.
    static std::string option_value(Writer& writer, const std::string& v) {
        // The local is named from var_name of the option expression, and every later use of the
        // value goes through this returned name.
        auto local = std::string(var_name(v));
        writer.line("val ", local, " = ", v, ";");
        return local;
    }

    static void read_enum(Writer& writer, const std::string& t, const pakko::Schema& schema,
                          const S::Enum& enumeration) {
        // Kotlin's when expression maps each tag to a variant, and its else branch rejects any
        // other value.
        writer.line("when (StreamUtil.readInt(stream)) {");
        // The variant's index in the schema is its tag: tag 0 is the first variant, tag 1 the
        // second, and so on.
        for (std::size_t k = 0; k < enumeration.variants.size(); ++k) {
            writer.line(std::to_string(k), " ->", t, " = model.", class_name(schema), ".",
                        NAMES.shouty_snake_case(enumeration.variants[k].name));
        }
        writer.line("else -> throw java.io.IOException(\"Unexpected tag value\")");
        writer.line("}");
    }

    // The element reader's lambda fills a local and yields it; the list
    // grows as elements arrive and becomes the array at the end.
    static void read_vec(Writer& writer, const std::string& t, const S::Vec& vec, LoopCounter& loops) {
        auto local = std::string(var_name(t)) + "Value";
        // StreamUtil.readList receives a lambda that reads one element. The lambda's last line,
        // the local itself, is its result.
        writer.line(t, " = StreamUtil.readList(stream, {");
        writer.indent();
        // The local is declared as a var with no initializer, because the recursive assign fills
        // it in the next statements.
        writer.line("var ", local, ": ", type_name(*vec.element));
        assign(writer, local, *vec.element, loops);
        writer.line(local);
        writer.unindent();
        // The list built by readList becomes the model's array type here.
        writer.line("}).toTypedArray()");
    }

    static void read_map(Writer& writer, const std::string& t, const S::Map& map, LoopCounter& loops) {
        auto b = std::string(var_name(t));
        auto s = b + "Size";
        // The size is read before the map is created and is kept in a val named after the target.
        writer.line("val ", s, " = StreamUtil.readSize(stream)");
        writer.line(t, " = mutableMapOf()");
        auto i = loops.next();
        writer.braced("for (" + i + " in 0 until " + s + ") {", [&] {
            // The key and value locals are declared with their types, then filled by recursive
            // reads that can use further loop variables from the same LoopCounter.
            writer.line("var ", b, "Key: ", type_name(*map.key));
            assign(writer, b + "Key", *map.key, loops);
            writer.line("var ", b, "Value: ", type_name(*map.value));
            assign(writer, b + "Value", *map.value, loops);
            writer.line(t, ".put(", b, "Key, ", b, "Value)");
        });
    }

    static void write_vec(Writer& writer, const std::string& v, const S::Vec& vec) {
        auto element = std::string(var_name(v)) + "Element";
        // Kotlin arrays expose their length through the size property.
        writer.line("StreamUtil.writeInt(stream, ", v, ".size)");
        writer.braced("for (" + element + " in " + v + ") {", [&] { write(writer, element, *vec.element); });
    }

    static void write_map(Writer& writer, const std::string& v, const S::Map& map) {
        auto entry = std::string(var_name(v)) + "Entry";
        writer.line("StreamUtil.writeInt(stream, ", v, ".size)");
        // Iterating a Kotlin Map yields entries, and each entry gives its key and value through
        // .key and .value.
        writer.braced("for (" + entry + " in " + v + ") {", [&] {
            write(writer, entry + ".key", *map.key);
            write(writer, entry + ".value", *map.value);
        });
    }
};

}  // namespace

void assign(Writer& writer, std::string_view target, const pakko::Schema& schema, LoopCounter& loops) {
    assign_value<Kotlin>(writer, target, schema, loops);
}

void write(Writer& writer, std::string_view value, const pakko::Schema& schema) {
    write_value<Kotlin>(writer, value, schema);
}

}  // namespace pakko_gen::kotlin::statements

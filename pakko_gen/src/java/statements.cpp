/*
 * Emits the Java statements that read a value of a schema from a stream into a target expression,
 * and that write a value to a stream. The Java struct supplies the Java-only pieces: the enum
 * switch, a growing array, a HashMap and the for-each loops. assign_value and write_value take
 * that struct and call back into assign and write for each nested element. Each nested list or map
 * takes the next loop variable from the shared LoopCounter, so the order of the recursive calls
 * decides which loop gets i and which gets j.
 */
#include <string>

#include "pakko_gen/entry_locals.hpp"
#include "pakko_gen/java/names.hpp"
#include "pakko_gen/java/statements.hpp"
#include "pakko_gen/jvm_statements.hpp"
#include "pakko_gen/tag_switch.hpp"

namespace pakko_gen::java::statements {

namespace {

using S = pakko::Schema;

// Java cannot create an array of a generic type, only of its raw form.
std::string erased(const std::string& type) { return type.substr(0, type.find('<')); }

// Locals are named after the target; an element of a list names them after the list.
std::string local_base(std::string_view target) {
    auto base = var_name(target);
    // Cutting at the first '[' gives one base name for every element. As the Java test shows, the
    // target result.layers[i] gives the locals layersSize, layersKey and layersValue.
    return std::string(base.substr(0, base.find('[')));
}

struct Java {
    static constexpr std::string_view END = ";";
    static constexpr auto class_name = java::class_name;

    // Java needs no local here: the option's value is used through the expression it was given.
    static std::string option_value(Writer&, const std::string& v) { return v; }

    static void read_enum(Writer& writer, const std::string& t, const pakko::Schema& schema,
                          const S::Enum& enumeration) {
        // Each variant is named as a constant of the model class, for example
        // model.UnitKind.SOME_VALUE. A tag with no variant throws IOException.
        const auto prefix = "model." + class_name(schema) + ".";
        write_enum_switch(
            writer, "switch (StreamUtil.readInt(stream)) {", t, enumeration,
            [&](const pakko::Name& name) { return prefix + NAMES.shouty_snake_case(name); },
            "throw new java.io.IOException(\"Unexpected tag value\");");
    }

    // The array grows as its elements arrive, so that a count no writer sent
    // allocates no more than the elements that really follow it.
    static void read_vec(Writer& writer, const std::string& t, const S::Vec& vec, LoopCounter& loops) {
        // For a list of maps the element type is java.util.Map<Integer, Integer>. It is erased to
        // java.util.Map and has no trailing brackets, so this emits "new java.util.Map[0]".
        writer.line(t, " = new ", erased(type_name_prearray(*vec.element)), "[0]", type_post_array(*vec.element), ";");
        auto i = loops.next();
        auto count = i + "Count";
        // The count is read once, in the loop's initializer, and kept in <i>Count beside the
        // index, so that later reads of elements cannot change it.
        writer.braced("for (int " + i + " = 0, " + count + " = StreamUtil.readSize(stream); " + i + " < " + count +
                          "; " + i + "++) {",
                      [&] {
                          // The array grows only when the index reaches its current length. The
                          // new length comes from StreamUtil.grownLength with the index and the
                          // announced count.
                          writer.braced("if (" + i + " == " + t + ".length) {", [&] {
                              writer.line(t, " = java.util.Arrays.copyOf(", t, ", StreamUtil.grownLength(", i, ", ",
                                          count, "));");
                          });
                          // The shared LoopCounter is passed on, so a nested list or map inside
                          // this element takes the next loop variable.
                          assign(writer, t + "[" + i + "]", *vec.element, loops);
                      });
    }

    static void read_map(Writer& writer, const std::string& t, const S::Map& map, LoopCounter& loops) {
        auto b = local_base(t);
        auto s = b + "Size";
        // The size is read into a named local before the map is created, because the loop below
        // reuses that local.
        writer.line("int ", s, " = StreamUtil.readSize(stream);");
        // No capacity from the count: the map grows as its entries are read.
        writer.line(t, " = new java.util.HashMap<>();");
        auto i = loops.next();
        writer.braced("for (int " + i + " = 0; " + i + " < " + s + "; " + i + "++) {", [&] {
            // This declares and reads <base>Key and <base>Value inside the loop body, for example
            // "int layersKey; layersKey = StreamUtil.readInt(stream);".
            read_entry_locals(writer, b, map, type_name, assign, loops);
            writer.line(t, ".put(", b, "Key, ", b, "Value);");
        });
    }

    static void write_vec(Writer& writer, const std::string& v, const S::Vec& vec) {
        auto b = std::string(var_name(v));
        // The length is written as an int, and the reader reads it back with readSize.
        writer.line("StreamUtil.writeInt(stream, ", v, ".length);");
        writer.braced("for (" + type_name(*vec.element) + " " + b + "Element : " + v + ") {",
                      [&] { write(writer, b + "Element", *vec.element); });
    }

    static void write_map(Writer& writer, const std::string& v, const S::Map& map) {
        auto b = std::string(var_name(v));
        writer.line("StreamUtil.writeInt(stream, ", v, ".size());");
        // The Entry's type arguments use the object forms from type_name_obj, because Java
        // generics take only reference types. The locals that hold the key and value use the plain
        // type_name.
        writer.braced("for (java.util.Map.Entry<" + type_name_obj(*map.key) + ", " + type_name_obj(*map.value) + "> " +
                          b + "Entry : " + v + ".entrySet()) {",
                      [&] {
                          // Each pair is a declaration prefix and an accessor suffix.
                          // write_entry_locals joins them into locals such as "int <base>Key =
                          // <base>Entry.getKey()" before writing each one.
                          write_entry_locals(writer, b, {type_name(*map.key) + " ", ".getKey()"},
                                             {type_name(*map.value) + " ", ".getValue()"}, map, write);
                      });
    }
};

}  // namespace

// This is the entry point for reading. The Java struct above fixes every language-specific choice
// made by the shared JVM template.
void assign(Writer& writer, std::string_view target, const pakko::Schema& schema, LoopCounter& loops) {
    assign_value<Java>(writer, target, schema, loops);
}

// This is the entry point for writing. Unlike assign, it needs no LoopCounter, because the writes
// loop with for-each and name their loop locals after the value.
void write(Writer& writer, std::string_view value, const pakko::Schema& schema) {
    write_value<Java>(writer, value, schema);
}

}  // namespace pakko_gen::java::statements

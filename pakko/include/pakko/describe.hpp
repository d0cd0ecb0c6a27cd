#pragma once
// The one description of a record, enumeration or one-of.
//
// Every exchanged or stored type is described once, by an ADL-found function
//
//     constexpr auto pakko_describe(pakko::Tag<T>) { return pakko::record<T>(...); }
//
// declared in T's own namespace. The binary form, the schema, the JSON form
// and the compact size measure are all derived from that description by the
// generic code of this package; no record keeps a field list of its own
// anywhere else. Equality is `operator== = default` on the type itself.
//
//     struct MoveAction { Vec2 target; bool find_closest_position; bool break_through; };
//     constexpr auto pakko_describe(pakko::Tag<MoveAction>) {
//         return pakko::record<MoveAction>("MoveAction",
//             pakko::doc(pakko::en("Move action"), pakko::ru("Действие перемещения")),
//             pakko::field("target", &MoveAction::target, pakko::doc(...)),
//             pakko::field("find_closest_position", &MoveAction::find_closest_position, pakko::doc(...)),
//             pakko::field("break_through", &MoveAction::break_through, pakko::doc(...)));
//     }
//
// Enumerations are `enum class E : std::int32_t` whose enumerators are 0..N-1
// in declaration order:
//
//     constexpr auto pakko_describe(pakko::Tag<EntityType>) {
//         return pakko::enumeration<EntityType>("EntityType", pakko::doc(...),
//             pakko::variant("Wall", pakko::doc(...)), ...);
//     }
//
// One-ofs are a record wrapping a std::variant whose alternatives are described
// records; each alternative's record name is the variant's name:
//
//     struct ServerMessage { std::variant<GetAction, Finish, DebugUpdate> value; };
//     constexpr auto pakko_describe(pakko::Tag<ServerMessage>) {
//         return pakko::one_of<ServerMessage>("ServerMessage", pakko::doc(...), &ServerMessage::value);
//     }
//
// A record's description names every data member of an aggregate record
// once; one it leaves out on purpose is named as skipped, before the fields:
//
//     return pakko::record<Cache>("Cache", pakko::no_doc(), pakko::skipping(&Cache::scratch),
//                                 pakko::field("entries", &Cache::entries));
//
// The build checks both: a member left out, named twice, or named and
// skipped stops it. A record whose members cannot be checked (one that is
// not an aggregate, or whose fields are reached through functions) is
// described with pakko::unchecked_record, which says so where it is used.
//
// A type whose forms cannot follow from a description (containers with their
// own delta, names computed from a type parameter) specialises pakko::Traits
// instead; see traits.hpp.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <variant>

#include "pakko/member_count.hpp"

namespace pakko {

template <class T>
struct Tag {};
template <class T>
inline constexpr Tag<T> tag{};

// One documentation entry: a language code and its text, kept in the order given.
struct DocText {
    std::string_view language;
    std::string_view text;
};

constexpr DocText en(std::string_view text) { return {"en", text}; }
constexpr DocText ru(std::string_view text) { return {"ru", text}; }

// The documentation of an item: up to two entries in their given order, which
// is part of the schema's value. Records that players never see have none.
struct Docs {
    std::array<DocText, 2> entries{};
    std::size_t count = 0;
};

constexpr Docs no_doc() { return {}; }
constexpr Docs doc(DocText first, DocText second) { return {{first, second}, 2}; }

template <class Owner, class M>
struct FieldDesc {
    using owner_type = Owner;
    using value_type = M;
    std::string_view name;
    M Owner::*member;
    Docs docs;
    std::string_view json_key;  // equals name unless given

    constexpr const M& get(const Owner& owner) const { return owner.*member; }
    constexpr M& get(Owner& owner) const { return owner.*member; }
};

template <class Owner, class M>
constexpr FieldDesc<Owner, M> field(std::string_view name, M Owner::*member, Docs docs = {},
                                    std::string_view json_key = {}) {
    return {name, member, docs, json_key.empty() ? name : json_key};
}

// A field reached through a function object instead of a member pointer,
// for records laid out by generic code (a tuple of values derived from
// another record's description).
template <class Owner, class M, class Access>
struct AccessedFieldDesc {
    using owner_type = Owner;
    using value_type = M;
    std::string_view name;
    Access access;
    Docs docs;
    std::string_view json_key;

    constexpr const M& get(const Owner& owner) const { return access(owner); }
    constexpr M& get(Owner& owner) const { return access(owner); }
};

template <class Owner, class M, class Access>
constexpr AccessedFieldDesc<Owner, M, Access> accessed_field(std::string_view name, Access access, Docs docs = {},
                                                             std::string_view json_key = {}) {
    return {name, access, docs, json_key.empty() ? name : json_key};
}

enum class Kind { Record, Enumeration, OneOf };

// Members of a record that its description leaves out on purpose.
template <class T, class... M>
struct Skipping {
    std::tuple<M T::*...> members;
};

template <class T, class... M>
constexpr Skipping<T, M...> skipping(M T::*... members) {
    return {{members...}};
}

template <class T>
inline constexpr bool is_skipping = false;
template <class T, class... M>
inline constexpr bool is_skipping<Skipping<T, M...>> = true;

template <class F>
inline constexpr bool is_member_field = false;
template <class Owner, class M>
inline constexpr bool is_member_field<FieldDesc<Owner, M>> = true;

template <class T, class Skipped, class... Fields>
struct RecordDesc {
    static constexpr Kind kind = Kind::Record;
    using type = T;
    std::string_view name;
    Docs docs;
    std::tuple<Fields...> fields;
    // Set by wrapper(): the record stands for its one field's value in JSON
    // (a one-of variant {"Create": "Round1"}); binary and schema are unchanged.
    bool wraps_value = false;
    // Kept so that describe() can see that no member is both named and skipped.
    Skipped skipped{};
    static constexpr std::size_t field_count = sizeof...(Fields);
};

namespace detail {

// The initializers a member of type M takes in its record's braced
// initialization: one, or one per element of an array.
template <class M>
inline constexpr std::size_t initializers_of = sizeof(M) / sizeof(std::remove_all_extents_t<M>);

template <class F>
inline constexpr std::size_t field_initializers = 0;
template <class Owner, class M>
inline constexpr std::size_t field_initializers<FieldDesc<Owner, M>> = initializers_of<M>;

// Whether the fields and the skipped members take all of T's initializers.
// As long as no member is named twice (which describe() checks on the
// values), that is whether they are all of T's data members.
template <class T, class... Skipped, class... Fields>
constexpr bool covers_members(Tag<Skipping<T, Skipped...>>, Tag<Fields>...) {
    return (initializers_of<Skipped> + ... + 0) + (field_initializers<Fields> + ... + 0) == pakko::initializer_count<T>;
}

template <class T, class... Fields>
constexpr void check_fields_belong() {
    static_assert((std::is_same_v<typename Fields::owner_type, T> && ...),
                  "every field must belong to the described record");
}

// Member pointers to members of one type are equal when they name the same member.
template <class A, class B>
constexpr bool same_member(A a, B b) {
    if constexpr (std::is_same_v<A, B>) {
        return a == b;
    } else {
        return false;
    }
}

// Whether the member pointers of the fields and of the skipped members all
// name different members: then each equals only itself.
template <class T, class Skipped, class... Fields>
constexpr bool names_each_member_once(const RecordDesc<T, Skipped, Fields...>& desc) {
    auto members = std::tuple_cat(desc.skipped.members, std::apply([](const auto&... fields) {
        return std::tuple_cat([](const auto& field) {
            if constexpr (is_member_field<std::remove_cvref_t<decltype(field)>>) {
                return std::tuple{field.member};
            } else {
                return std::tuple{};
            }
        }(fields)...);
    }, desc.fields));
    std::size_t equal_pairs = 0;
    std::apply([&](const auto&... a) {
        ([&](const auto& one) {
            std::apply([&](const auto&... b) { ((equal_pairs += same_member(one, b) ? 1 : 0), ...); }, members);
        }(a), ...);
    }, members);
    return equal_pairs == std::tuple_size_v<decltype(members)>;
}

template <class Desc>
constexpr bool names_each_member_once(const Desc&) {
    return true;
}

}  // namespace detail

template <class T, class... M, class... Fields>
constexpr RecordDesc<T, Skipping<T, M...>, Fields...> record(std::string_view name, Docs docs,
                                                             Skipping<T, M...> skipped, Fields... fields) {
    detail::check_fields_belong<T, Fields...>();
    static_assert(std::is_aggregate_v<T>,
                  "the record is not an aggregate, so its description cannot be checked against its members; "
                  "describe it with pakko::unchecked_record");
    static_assert((is_member_field<Fields> && ...),
                  "fields reached through functions cannot be checked against the record's members; "
                  "describe the record with pakko::unchecked_record");
    if constexpr (std::is_aggregate_v<T> && (is_member_field<Fields> && ...)) {
        static_assert(detail::covers_members(Tag<Skipping<T, M...>>{}, Tag<Fields>{}...),
                      "the description must name every data member of the record, or skip it with pakko::skipping");
    }
    return {name, docs, std::tuple<Fields...>{fields...}, false, skipped};
}

template <class T, class... Fields>
    requires(!is_skipping<Fields> && ...)
constexpr RecordDesc<T, Skipping<T>, Fields...> record(std::string_view name, Docs docs, Fields... fields) {
    return record<T>(name, docs, Skipping<T>{}, fields...);
}

// A record whose description cannot be checked against its members: one
// that is not an aggregate, or whose fields are reached through functions.
// Its fields are still checked to name no member twice.
template <class T, class... Fields>
constexpr RecordDesc<T, Skipping<T>, Fields...> unchecked_record(std::string_view name, Docs docs, Fields... fields) {
    detail::check_fields_belong<T, Fields...>();
    return {name, docs, std::tuple<Fields...>{fields...}};
}

// A record of one field whose JSON form is that field's value alone.
template <class T, class Field>
constexpr RecordDesc<T, Skipping<T>, Field> wrapper(std::string_view name, Docs docs, Field field) {
    auto desc = record<T>(name, docs, field);
    desc.wraps_value = true;
    return desc;
}

struct VariantDesc {
    std::string_view name;
    Docs docs;
};

constexpr VariantDesc variant(std::string_view name, Docs docs = {}) { return {name, docs}; }

template <class E, std::size_t N>
struct EnumDesc {
    static constexpr Kind kind = Kind::Enumeration;
    using type = E;
    std::string_view name;
    Docs docs;
    std::array<VariantDesc, N> variants;
    static constexpr std::size_t variant_count = N;
};

template <class E, class... V>
constexpr EnumDesc<E, sizeof...(V)> enumeration(std::string_view name, Docs docs, V... variants) {
    static_assert(std::is_enum_v<E> && std::is_same_v<std::underlying_type_t<E>, std::int32_t>,
                  "enumerations are enum class E : std::int32_t");
    return {name, docs, {variants...}};
}

template <class T, class V>
struct OneOfDesc {
    static constexpr Kind kind = Kind::OneOf;
    using type = T;
    using variant_type = V;
    std::string_view name;
    Docs docs;
    V T::*member;
    static constexpr std::size_t variant_count = std::variant_size_v<V>;
};

template <class T, class V>
constexpr OneOfDesc<T, V> one_of(std::string_view name, Docs docs, V T::*member) {
    return {name, docs, member};
}

// True when T has a description reachable by ADL.
template <class T>
concept Described = requires { pakko_describe(Tag<T>{}); };

template <Described T>
constexpr auto describe() {
    constexpr auto desc = pakko_describe(Tag<T>{});
    static_assert(detail::names_each_member_once(desc),
                  "the description names a member twice: as two fields, or as a field and a skipped member");
    return desc;
}

template <class T>
concept DescribedRecord = Described<T> && (decltype(describe<T>())::kind == Kind::Record);
template <class T>
concept DescribedEnum = Described<T> && (decltype(describe<T>())::kind == Kind::Enumeration);
template <class T>
concept DescribedOneOf = Described<T> && (decltype(describe<T>())::kind == Kind::OneOf);

// Calls f(field_desc) for every field of a described record, in declaration order.
template <DescribedRecord T, class F>
constexpr void for_each_field(F&& f) {
    constexpr auto desc = describe<T>();
    std::apply([&](const auto&... fields) { (f(fields), ...); }, desc.fields);
}

}  // namespace pakko

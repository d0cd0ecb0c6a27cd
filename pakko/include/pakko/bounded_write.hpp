#pragma once
// A value of bounded size written straight to memory where room for its bound
// was made beforehand: the same bytes as pakko::write, but with no writer in
// between, so a record of a dozen fields costs a dozen stores, and the place
// written to stays in a register throughout. Its counts are range-checked
// together, with one branch for the whole value.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <type_traits>
#include <variant>

#include "pakko/binary.hpp"
#include "pakko/bound.hpp"

namespace pakko {

namespace detail {

// Every count of the value or'ed together: above MAX_SIZE_VALUE exactly when
// one of them is.
template <class T>
std::uint64_t counts_or(const T& value) {
    if constexpr (std::is_same_v<T, std::uint64_t>) {
        return value;
    } else if constexpr (is_optional_v<T>) {
        return value ? counts_or(*value) : 0;
    } else if constexpr (is_pair_v<T>) {
        return counts_or(value.first) | counts_or(value.second);
    } else if constexpr (DescribedRecord<T>) {
        std::uint64_t all = 0;
        for_each_field<T>([&](const auto& field) { all |= counts_or(field.get(value)); });
        return all;
    } else if constexpr (DescribedOneOf<T>) {
        constexpr auto desc = describe<T>();
        return std::visit([](const auto& alternative) { return counts_or(alternative); }, value.*(desc.member));
    } else {
        return 0;
    }
}

// Writes a value whose counts are known to be in range.
template <class T>
std::byte* write_checked_bounded(std::byte* out, const T& value) {
    const auto put = [out](const auto& raw) {
        std::memcpy(out, &raw, sizeof raw);
        return out + sizeof raw;
    };
    if constexpr (std::is_same_v<T, bool>) {
        return put(static_cast<std::uint8_t>(value ? 1 : 0));
    } else if constexpr (std::is_same_v<T, std::int32_t> || std::is_same_v<T, float>) {
        return put(value);
    } else if constexpr (std::is_same_v<T, std::uint64_t>) {
        return put(static_cast<std::int32_t>(value));
    } else if constexpr (std::is_same_v<T, std::monostate>) {
        return out;
    } else if constexpr (is_optional_v<T>) {
        std::byte* next = put(static_cast<std::uint8_t>(value.has_value() ? 1 : 0));
        return value ? write_checked_bounded(next, *value) : next;
    } else if constexpr (is_pair_v<T>) {
        return write_checked_bounded(write_checked_bounded(out, value.first), value.second);
    } else if constexpr (DescribedEnum<T>) {
        return put(static_cast<std::int32_t>(value));
    } else if constexpr (DescribedRecord<T>) {
        std::byte* next = out;
        for_each_field<T>([&](const auto& field) { next = write_checked_bounded(next, field.get(value)); });
        return next;
    } else {
        static_assert(DescribedOneOf<T>);
        constexpr auto desc = describe<T>();
        const auto& alternatives = value.*(desc.member);
        std::byte* next = put(static_cast<std::int32_t>(alternatives.index()));
        return std::visit([next](const auto& alternative) { return write_checked_bounded(next, alternative); },
                          alternatives);
    }
}

// Throws as pakko::write does at the value's first count out of range.
template <class T>
[[noreturn]] void throw_first_invalid_size(const T& value) {
    class Discard final : public Writer {
    public:
        void write_all(std::span<const std::byte>) override {}
    } discard;
    pakko::write(discard, value);
    throw_invalid_size(counts_or(value));
}

}  // namespace detail

// Writes `value` at `out`, which has room for max_encoded_size<T>() bytes,
// and returns one past its last byte. Throws like pakko::write on a count out
// of range, then having written nothing.
template <class T>
[[nodiscard]] std::byte* write_bounded(std::byte* out, const T& value) {
    static_assert(max_encoded_size<T>() != UNBOUNDED, "only a value of bounded size is written without room checks");
    if (detail::counts_or(value) > MAX_SIZE_VALUE) [[unlikely]] detail::throw_first_invalid_size(value);
    return detail::write_checked_bounded(out, value);
}

}  // namespace pakko

// JSON forms of the configuration's values that no record describes.
#include <cstdint>
#include <limits>

#include <pakko/json.hpp>

#include "tarnwick/lib/full_options.hpp"
#include "tarnwick/player/tcp.hpp"

// Options with no fields are written as JSON null.
nlohmann::ordered_json pakko::Traits<tarnwick::player::EmptyPlayerOptions>::to_json(
    const tarnwick::player::EmptyPlayerOptions&) {
    return nullptr;
}

tarnwick::player::EmptyPlayerOptions pakko::Traits<tarnwick::player::EmptyPlayerOptions>::from_json(
    const pakko::json::Value& value) {
    // Only null is read back as them.
    if (!value.is_null()) pakko::json::throw_invalid_type(value, "unit struct EmptyPlayerOptions");
    return {};
}

nlohmann::ordered_json pakko::Traits<std::uint16_t>::to_json(std::uint16_t value) {
    return nlohmann::ordered_json(value);
}

std::uint16_t pakko::Traits<std::uint16_t>::from_json(const pakko::json::Value& value) {
    // Only an unsigned value up to 65535 fits; a negative, too large or fractional number is an
    // invalid value, anything not a number an invalid type.
    if (value.type == pakko::json::Value::Type::Unsigned &&
        value.unsigned_integer <= std::numeric_limits<std::uint16_t>::max()) {
        return static_cast<std::uint16_t>(value.unsigned_integer);
    }
    if (value.is_number()) pakko::json::throw_invalid_value(value, "a 16-bit unsigned integer");
    pakko::json::throw_invalid_type(value, "a 16-bit unsigned integer");
}

tarnwick::player::tcp::TcpPlayerOptions pakko::Traits<tarnwick::player::tcp::TcpPlayerOptions>::from_json(
    const pakko::json::Value& value) {
    // Read as a record first, then its timeouts checked together; a fault between them becomes a
    // JSON error, failing like any bad configuration value.
    auto options = pakko::json::detail::record_from_json<tarnwick::player::tcp::TcpPlayerOptions>(value);
    if (auto fault = tarnwick::player::tcp::timeouts_fault(options)) throw pakko::json::Error(*fault);
    return options;
}

/*
 * Checks the binary encoding end to end through to_bytes and from_bytes on the stand_in types:
 * exact bytes for each kind of value, the error kind and message for malformed input, and round
 * trips for nested records, one-of messages, non-finite floats and long strings. The first two
 * tests are tables whose rows run in one loop, each failure naming its row. The expected bytes
 * show a little-endian encoding with 4-byte lengths, counts, tags and size values, and a single
 * byte for booleans and presence flags.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>
#include <limits>

#include <pakko/pakko.hpp>

#include "test_support/bytes.hpp"
#include "stand_ins.hpp"

using test_support::hex;
using test_support::to_hex;

namespace {

using pakko::ErrorKind;
using pakko::IoError;
using namespace stand_in;

struct EncodeCase {
    const char* name;
    std::function<std::vector<std::byte>()> encode;
    const char* bytes;
};

TEST(Binary, EncodesValuesToTheirExactBytes) {
    // Records encode their fields in declaration order with no framing, a one-of encodes its tag
    // followed by the chosen alternative's fields, and an empty value encodes to no bytes at all.
    const EncodeCase cases[] = {
        {"true", [] { return pakko::to_bytes(true); }, "01"},
        {"false", [] { return pakko::to_bytes(false); }, "00"},
        {"int32 -1", [] { return pakko::to_bytes(std::int32_t{-1}); }, "FF FF FF FF"},
        {"largest size value", [] { return pakko::to_bytes(std::uint64_t{2147483647}); }, "FF FF FF 7F"},
        {"float 1.0", [] { return pakko::to_bytes(1.0f); }, "00 00 80 3F"},
        {"empty string", [] { return pakko::to_bytes(std::string()); }, "00 00 00 00"},
        {"abc", [] { return pakko::to_bytes(std::string("abc")); }, "03 00 00 00 61 62 63"},
        {"absent optional", [] { return pakko::to_bytes(std::optional<std::int32_t>()); }, "00"},
        {"optional 5", [] { return pakko::to_bytes(std::optional<std::int32_t>(5)); }, "01 05 00 00 00"},
        {"empty sequence", [] { return pakko::to_bytes(std::vector<UnitKind>()); }, "00 00 00 00"},
        {"empty map", [] { return pakko::to_bytes(std::map<std::uint64_t, Move>()); }, "00 00 00 00"},
        {"empty value", [] { return pakko::to_bytes(std::monostate{}); }, ""},
        {"pair", [] { return pakko::to_bytes(std::pair<std::uint64_t, bool>{7, true}); }, "07 00 00 00 01"},
        {"enumeration", [] { return pakko::to_bytes(UnitKind::K8); }, "08 00 00 00"},
        {"record in declaration order",
         [] { return pakko::to_bytes(Move{{10, 1}, false, true}); },
         "0A 00 00 00 01 00 00 00 00 01"},
        {"one-of with fields", [] { return pakko::to_bytes(Message{Repair{3}}); }, "02 00 00 00 03 00 00 00"},
        {"one-of without fields", [] { return pakko::to_bytes(Message{Finish{}}); }, "01 00 00 00"},
        {"wrapped one-of variant", [] { return pakko::to_bytes(Message{Create{Preset::Finals}}); },
         "03 00 00 00 02 00 00 00"},
        {"map entries key then value",
         [] { return pakko::to_bytes(std::map<std::uint64_t, UnitKind>{{1, UnitKind::K2}}); },
         "01 00 00 00 01 00 00 00 02 00 00 00"},
    };
    for (const auto& c : cases) {
        // Both sides go through to_hex, so a mismatch prints readable bytes.
        EXPECT_EQ(to_hex(c.encode()), to_hex(hex(c.bytes))) << c.name;
    }
}

struct FailCase {
    const char* name;
    const char* bytes;
    std::function<void(std::span<const std::byte>)> decode;
    ErrorKind kind;
    const char* message;  // empty: only the kind is checked
};

template <class T>
std::function<void(std::span<const std::byte>)> decoder() {
    // The decoded value is thrown away; only whether decoding throws, and what it throws, matters.
    return [](std::span<const std::byte> bytes) { (void)pakko::from_bytes<T>(bytes); };
}

TEST(Binary, RejectsMalformedInputWithItsError) {
    // The hostile rows declare a count of 2147483647 with nothing after it, and each must end with
    // the end-of-input error; the last row decodes a bool and leaves one byte, which from_bytes
    // rejects.
    const FailCase cases[] = {
        {"bool 2", "02", decoder<bool>(), ErrorKind::Other, "Bool value should be 0 or 1"},
        {"presence byte 2", "02 05 00 00 00", decoder<std::optional<std::int32_t>>(), ErrorKind::Other,
         "Bool value should be 0 or 1"},
        {"negative size value", "FF FF FF FF", decoder<std::uint64_t>(), ErrorKind::Other, "-1 is invalid value"},
        {"negative count", "FF FF FF FF", decoder<std::vector<bool>>(), ErrorKind::Other, "-1 is invalid value"},
        {"negative tag", "FF FF FF FF", decoder<UnitKind>(), ErrorKind::Other, "Unexpected tag -1"},
        {"tag 10 of ten variants", "0A 00 00 00", decoder<UnitKind>(), ErrorKind::Other, "Unexpected tag 10"},
        {"one-of tag out of range", "04 00 00 00", decoder<Message>(), ErrorKind::Other, "Unexpected tag 4"},
        {"not UTF-8", "02 00 00 00 C3 28", decoder<std::string>(), ErrorKind::InvalidData, ""},
        {"UTF-8 surrogate", "03 00 00 00 ED A0 80", decoder<std::string>(), ErrorKind::InvalidData, ""},
        {"overlong UTF-8", "02 00 00 00 C0 AF", decoder<std::string>(), ErrorKind::InvalidData, ""},
        {"ends inside an integer", "01 02", decoder<std::int32_t>(), ErrorKind::UnexpectedEof,
         "failed to fill whole buffer"},
        {"ends inside a string", "05 00 00 00 61 62", decoder<std::string>(), ErrorKind::UnexpectedEof,
         "failed to fill whole buffer"},
        {"hostile string length", "FF FF FF 7F", decoder<std::string>(), ErrorKind::UnexpectedEof,
         "failed to fill whole buffer"},
        {"hostile element count", "FF FF FF 7F", decoder<std::vector<Move>>(), ErrorKind::UnexpectedEof,
         "failed to fill whole buffer"},
        {"hostile entry count", "FF FF FF 7F", decoder<std::map<std::uint64_t, std::string>>(),
         ErrorKind::UnexpectedEof, "failed to fill whole buffer"},
        {"bytes left over", "01 00", decoder<bool>(), ErrorKind::Other, ""},
    };
    for (const auto& c : cases) {
        auto bytes = hex(c.bytes);
        try {
            c.decode(bytes);
            // ADD_FAILURE rather than FAIL, so one bad row does not stop the remaining rows.
            ADD_FAILURE() << c.name << ": no error";
        } catch (const IoError& error) {
            EXPECT_EQ(error.kind(), c.kind) << c.name;
            if (*c.message) {
                EXPECT_STREQ(error.what(), c.message) << c.name;
            }
        }
    }
}

TEST(Binary, SizeValueAboveRangeFailsAndWritesNothing) {
    std::vector<std::byte> out;
    pakko::VecWriter writer(out);
    try {
        // 2147483648 is one past the largest size value the encoding table accepts.
        pakko::write(writer, std::uint64_t{2147483648});
        FAIL() << "no error";
    } catch (const IoError& error) {
        EXPECT_EQ(error.kind(), ErrorKind::Other);
        EXPECT_STREQ(error.what(), "2147483648 is invalid value");
    }
    // The range check comes before any byte reaches the writer, so `out` stays empty.
    EXPECT_TRUE(out.empty());
}

TEST(Binary, RepeatedMapKeyKeepsTheLaterValue) {
    // Two entries share key 7; the map keeps 2, the value read last.
    auto map = pakko::from_bytes<std::map<std::uint64_t, std::int32_t>>(
        hex("02 00 00 00  07 00 00 00 01 00 00 00  07 00 00 00 02 00 00 00"));
    EXPECT_EQ(map, (std::map<std::uint64_t, std::int32_t>{{7, 2}}));
}

TEST(Binary, NonFiniteFloatsRoundTripBitForBit) {
    const float values[] = {std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::quiet_NaN(),
                            std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                            std::bit_cast<float>(0x7FA00001u)};
    for (float value : values) {
        auto back = pakko::from_bytes<float>(pakko::to_bytes(value));
        // Bit patterns are compared because NaN never compares equal to itself, and the bits also
        // show whether sign and payload survived.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(back), std::bit_cast<std::uint32_t>(value));
    }
}

Unit sample_unit() {
    // The non-ASCII name makes the decode side of the round trip pass through UTF-8 validation.
    return Unit{42, 3, UnitKind::K7, "Строитель", 5.5f, {UnitKind::K1, UnitKind::K9}, {{4, Move{{1, 2}, true, false}}, {9, {}}}};
}

TEST(Binary, NestedRecordRoundTripsAndEveryStrictPrefixEndsEarly) {
    Unit unit = sample_unit();
    auto bytes = pakko::to_bytes(unit);
    EXPECT_EQ(pakko::from_bytes<Unit>(bytes), unit);
    // Every length from 0 up to one short of the full encoding must fail with UnexpectedEof, never
    // decode and never fail with another kind.
    for (std::size_t length = 0; length < bytes.size(); ++length) {
        try {
            (void)pakko::from_bytes<Unit>(std::span(bytes).first(length));
            ADD_FAILURE() << "prefix " << length << " decoded";
        } catch (const IoError& error) {
            EXPECT_EQ(error.kind(), ErrorKind::UnexpectedEof) << "prefix " << length;
        }
    }
}

TEST(Binary, OneOfAlternativesRoundTrip) {
    // Covers each alternative, with a negative field and the largest int32 as edge values.
    const Message messages[] = {Message{Move{{-1, 5}, true, true}}, Message{Finish{}}, Message{Repair{2147483647}},
                                Message{Create{Preset::Round2}}};
    for (const auto& message : messages) EXPECT_EQ(pakko::from_bytes<Message>(pakko::to_bytes(message)), message);
}

TEST(Binary, LongStringIsReadInFull) {
    // Longer than one growth step of the reader.
    std::string text(200000, 'x');
    // A two-byte character at the very end checks that the last bytes of a long read arrive
    // intact.
    text += "Ω";
    EXPECT_EQ(pakko::from_bytes<std::string>(pakko::to_bytes(text)), text);
}

}  // namespace

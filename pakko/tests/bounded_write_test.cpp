/*
 * Checks that pakko::write_bounded, writing into a buffer of exactly max_encoded_size, gives the
 * same bytes as pakko::to_bytes for a range of values. It also checks that it fails with the same
 * IoError message when a count is out of range. written_bounded sizes the buffer, writes into it
 * and trims it; error_of runs a write and turns its IoError into text, so two writes' failures can
 * be compared as strings.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <pakko/bounded_write.hpp>
#include <pakko/pakko.hpp>

#include "stand_ins.hpp"

namespace {

using namespace stand_in;
using Bytes = std::vector<std::byte>;

// What write_bounded puts into a buffer of exactly the value's bound, and
// where it says the value ends.
template <class T>
Bytes written_bounded(const T& value) {
    // Allocated at exactly the type's bound with no slack, so each case exercises the bound
    // itself.
    Bytes room(pakko::max_encoded_size<T>());
    std::byte* end = pakko::write_bounded(room.data(), value);
    // The distance from the start to the returned end is the encoded length; shrinking to it drops
    // the unused tail, so the result compares directly with to_bytes.
    room.resize(static_cast<std::size_t>(end - room.data()));
    return room;
}

// Returns the IoError's message, or "no error" when the call completes; any other exception leaves
// the test.
std::string error_of(const std::function<void()>& write) {
    try {
        write();
    } catch (const pakko::IoError& error) {
        return error.what();
    }
    // A sentinel the second test checks against, so a usual write that unexpectedly succeeds is
    // not taken as matching a bounded one.
    return "no error";
}

TEST(BoundedWrite, GivesTheBytesOfTheUsualWrite) {
    using Owned = std::pair<std::uint64_t, std::optional<std::uint64_t>>;
    // Each case encodes one value both ways; the name is streamed into the failure message to say
    // which case differed.
    const std::vector<std::pair<std::string, std::function<std::pair<Bytes, Bytes>()>>> cases = {
        {"a bool", [] { return std::pair(written_bounded(true), pakko::to_bytes(true)); }},
        {"a float", [] { return std::pair(written_bounded(-2.5f), pakko::to_bytes(-2.5f)); }},
        {"the largest count",
         [] { return std::pair(written_bounded(pakko::MAX_SIZE_VALUE), pakko::to_bytes(pakko::MAX_SIZE_VALUE)); }},
        {"an enumeration", [] { return std::pair(written_bounded(UnitKind::K7), pakko::to_bytes(UnitKind::K7)); }},
        {"a nested record",
         [] {
             const Move move{{-3, 9}, true, false};
             return std::pair(written_bounded(move), pakko::to_bytes(move));
         }},
        {"a pair with its optional present",
         [] { return std::pair(written_bounded(Owned{5, 9}), pakko::to_bytes(Owned{5, 9})); }},
        {"a pair with its optional absent",
         [] { return std::pair(written_bounded(Owned{5, std::nullopt}), pakko::to_bytes(Owned{5, std::nullopt})); }},
        {"each alternative of a one-of",
         [] {
             // The four listed messages are encoded one at a time and concatenated on each side,
             // so one comparison covers each of them with its own tag.
             Bytes bounded, usual;
             for (const Message& message : {Message{Move{{1, 2}, false, true}}, Message{Finish{}},
                                            Message{Repair{77}}, Message{Create{Preset::Finals}}}) {
                 const Bytes one = written_bounded(message);
                 bounded.insert(bounded.end(), one.begin(), one.end());
                 const Bytes other = pakko::to_bytes(message);
                 usual.insert(usual.end(), other.begin(), other.end());
             }
             return std::pair(bounded, usual);
         }},
    };
    for (const auto& [name, encode] : cases) {
        const auto [bounded, usual] = encode();
        EXPECT_EQ(bounded, usual) << name;
    }
}

// The counts are checked together, but the error names the first one out of
// range, as the usual write's does.
TEST(BoundedWrite, ACountOutOfRangeFailsWithTheUsualWritesError) {
    using Owned = std::pair<std::uint64_t, std::optional<std::uint64_t>>;
    // One past MAX_SIZE_VALUE, the smallest count that must be refused.
    const std::uint64_t too_large = pakko::MAX_SIZE_VALUE + 1;
    // The too-large count in the first member only, in the optional only, and in both with
    // different values, so the two messages can be told apart.
    for (const Owned& value : {Owned{too_large, 3}, Owned{3, too_large}, Owned{too_large + 5, too_large + 9}}) {
        const std::string usual = error_of([&] { pakko::to_bytes(value); });
        // Makes sure the comparison below is between two failures, not two successes.
        EXPECT_NE(usual, "no error");
        EXPECT_EQ(error_of([&] { static_cast<void>(written_bounded(value)); }), usual);
    }
    // The same check for a count inside a one-of alternative.
    EXPECT_EQ(error_of([&] { static_cast<void>(written_bounded(Message{Repair{too_large}})); }),
              error_of([&] { pakko::to_bytes(Message{Repair{too_large}}); }));
}

}  // namespace

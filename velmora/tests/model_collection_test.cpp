/*
 * Tests Collection, a set of records keyed by id: building it from a list, diffing two collections
 * into added, removed and changed lists with kimbly::diff, applying such a delta with
 * kimbly::update, and reading and writing it through pakko in binary and JSON. Marker is the
 * element throughout; it is described to pakko and given an id key and a full-copy delta kind.
 * Most tests check that diff followed by update turns one collection into the other, also after a
 * byte round trip. Reading accepts entries in any order, and a later repeat of an id wins.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>

#include <kimbly/panic.hpp>
#include <pakko/measure.hpp>
#include <velmora/model/collection.hpp>

#include "model_test_support.hpp"
#include "test_support/panic_message.hpp"

namespace velmora::model {
namespace {

// Minimal element: id is the key record_id returns, and height is a float so that NaN and
// signed-zero cases can be built; the defaulted equality compares both fields.
struct Marker {
    usize id = 0;
    float height = 0;
    bool operator==(const Marker&) const = default;
};

// Describes Marker to pakko as a record with id then height, which fixes the field order of the
// binary and JSON forms tested below.
constexpr auto pakko_describe(pakko::Tag<Marker>) {
    return pakko::record<Marker>("Marker", pakko::no_doc(), pakko::field("id", &Marker::id),
                                 pakko::field("height", &Marker::height));
}
// The key the collection files a Marker under.
constexpr usize record_id(const Marker& marker) { return marker.id; }
// FullCopy: a changed record goes whole into the delta's changed list, as the pairs of id and new
// record in DeltaLists show.
constexpr kimbly::DeltaKind kimbly_delta(pakko::Tag<Marker>) { return kimbly::DeltaKind::FullCopy; }

}  // namespace
}  // namespace velmora::model

namespace velmora::model {
namespace {

using Markers = Collection<Marker>;

// Goes through from_iter, so a repeated id keeps the later record.
Markers markers(std::vector<Marker> records) { return Markers::from_iter(records); }

// Wraps test_support::panic_message with "<no stop>" as its second argument, so tests can compare
// a panic's text directly.
std::string panic_of(const std::function<void()>& action) { return test_support::panic_message(action, "<no stop>"); }

// Id 1 appears twice, so by_id ends with two entries and id 1 holds height 3, the later one; get
// returns null for an absent id such as 5.
TEST(Collection, FromIterKeepsTheLaterRecordOfAnId) {
    auto c = markers({{1, 1.0f}, {2, 2.0f}, {1, 3.0f}});
    EXPECT_EQ(c.by_id.size(), 2u);
    ASSERT_NE(c.get(1), nullptr);
    EXPECT_EQ(c.get(1)->height, 3.0f);
    EXPECT_EQ(c.get(5), nullptr);
}

// Each case states the exact lists diff must give, and then checks that update on a copy of from
// yields to.
TEST(Collection, DeltaLists) {
    struct Case {
        const char* name;
        Markers from, to;
        std::vector<Marker> added;
        std::vector<usize> removed;
        std::vector<std::pair<usize, Marker>> changed;
    };
    // In "mixed", from {1, 2, 3} and to {2, 3 with height 4, 4} give added 4, removed 1 and
    // changed (3, {3, 4}); the equal id 2 appears nowhere. In the last case, -0.0f == 0.0f under
    // float comparison, so nothing changes.
    std::vector<Case> cases = {
        {"equal", markers({{1, 1}, {2, 2}}), markers({{1, 1}, {2, 2}}), {}, {}, {}},
        {"from empty", markers({}), markers({{1, 1}, {2, 2}}), {{1, 1}, {2, 2}}, {}, {}},
        {"to empty", markers({{1, 1}, {2, 2}}), markers({}), {}, {1, 2}, {}},
        {"mixed", markers({{1, 1}, {2, 2}, {3, 3}}), markers({{2, 2}, {3, 4}, {4, 4}}), {{4, 4}}, {1}, {{3, {3, 4}}}},
        // Runs of shared ids broken by removals and additions on either side.
        {"interleaved", markers({{1, 1}, {2, 2}, {4, 4}, {5, 5}, {7, 7}, {8, 8}}),
         markers({{1, 1}, {3, 3}, {4, 9}, {5, 5}, {6, 6}, {8, 8}, {9, 9}}), {{3, 3}, {6, 6}, {9, 9}}, {2, 7},
         {{4, {4, 9}}}},
        {"negative zero equals zero", markers({{1, 0.0f}}), markers({{1, -0.0f}}), {}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The expected lists are written in ascending id order, so diff must list them that way,
        // as the interleaved case checks.
        auto delta = kimbly::diff(c.from, c.to);
        EXPECT_EQ(delta.added, c.added);
        EXPECT_EQ(delta.removed, c.removed);
        EXPECT_EQ(delta.changed, c.changed);
        // The copy leaves c.from untouched; update must turn the copy into to.
        auto applied = c.from;
        kimbly::update(applied, delta);
        EXPECT_EQ(applied, c.to);
    }
}

// Diffing a collection with itself leaves all three lists empty, and the binary form must be
// exactly these twelve zero bytes.
TEST(Collection, EqualCollectionsGiveTwelveZeroBytes) {
    auto c = markers({{1, 1}, {2, 2}});
    EXPECT_EQ(testing::to_hex(pakko::to_bytes(kimbly::diff(c, c))), "00 00 00 00 00 00 00 00 00 00 00 00");
}

// NaN never equals itself, so id 1 lands in changed even though both sides are the same
// collection.
TEST(Collection, NanRecordIsChangedAtEveryDiff) {
    auto c = markers({{1, std::nanf("")}});
    auto delta = kimbly::diff(c, c);
    ASSERT_EQ(delta.changed.size(), 1u);
    EXPECT_EQ(delta.changed[0].first, 1u);
}

// The a-to-b delta applied to b itself: adding 3 overwrites an equal record, removing 1 finds
// nothing, and changing 2 to height 5 rewrites the same value, so b stays as it was.
TEST(Collection, ApplyingToTheLaterCollectionChangesNothing) {
    auto a = markers({{1, 1}, {2, 2}});
    auto b = markers({{2, 5}, {3, 3}});
    auto delta = kimbly::diff(a, b);
    auto again = b;
    kimbly::update(again, delta);
    EXPECT_EQ(again, b);
}

TEST(Collection, ChangedIdMissingStopsRemovedIdMissingIsSkipped) {
    // Aggregate fields in the order added, removed, changed.
    CollectionDelta<Marker> bad_change{{}, {}, {{9, {9, 1}}}};
    auto c = markers({{1, 1}});
    // A changed entry for an id the target lacks panics with this message, while a removal of a
    // missing id is skipped.
    EXPECT_EQ(panic_of([&] { kimbly::update(c, bad_change); }), "Delta was not built correctly");

    CollectionDelta<Marker> gone{{}, {9}, {}};
    auto d = markers({{1, 1}});
    kimbly::update(d, gone);
    EXPECT_EQ(d, markers({{1, 1}}));
}

// Runs two hundred rounds on random pairs: ids below 16, at most 11 entries and heights 0 to 2, so
// that equal, changed, added and removed records all occur. Each delta must survive a byte round
// trip and turn a into b.
TEST(Collection, UpdateMatchesDiffOnRandomCollections) {
    // The fixed seed makes every run see the same rounds.
    std::mt19937 random(12345);
    auto random_collection = [&] {
        Markers c;
        int count = static_cast<int>(random() % 12);
        for (int i = 0; i < count; ++i) {
            usize id = random() % 16;
            // Assigning through by_id overwrites a repeated id, so a collection holds at most
            // count entries.
            c.by_id[id] = Marker{id, static_cast<float>(random() % 3)};
        }
        return c;
    };
    for (int round = 0; round < 200; ++round) {
        auto a = random_collection();
        auto b = random_collection();
        auto delta = kimbly::diff(a, b);
        auto decoded = pakko::from_bytes<CollectionDelta<Marker>>(pakko::to_bytes(delta));
        EXPECT_EQ(decoded, delta);
        kimbly::update(a, decoded);
        ASSERT_EQ(a, b) << "round " << round;
    }
}

// A collection's bytes are those of its map alone, and reading them back gives an equal
// collection.
TEST(Collection, BinaryFormIsTheMap) {
    auto c = markers({{7, 0.0f}});
    EXPECT_EQ(testing::to_hex(pakko::to_bytes(c)), "01 00 00 00 07 00 00 00 07 00 00 00 00 00 00 00");
    EXPECT_EQ(pakko::from_bytes<Markers>(pakko::to_bytes(c)), c);
}

// The sorted vector under a collection must keep every form of the ordered
// map it replaced: stored logs and states, and clients' schemas, rely on them.
TEST(Collection, FormsAreThoseOfTheOrderedMap) {
    using Tree = std::map<usize, Marker>;
    // The ids are given out of order, so the comparison also covers the sort.
    auto c = markers({{9, 0.5f}, {3, 1.0f}, {7, 2.0f}});
    // The same entries copied into a std::map give the reference forms.
    Tree tree(c.by_id.begin(), c.by_id.end());
    // Bytes, JSON text, schema and measured size must each equal those of the std::map.
    EXPECT_EQ(pakko::to_bytes(c.by_id), pakko::to_bytes(tree));
    EXPECT_EQ(pakko::json::to_json(c.by_id).dump(), pakko::json::to_json(tree).dump());
    EXPECT_EQ(*pakko::Schema::of<Markers::Map>(), *pakko::Schema::of<Tree>());
    EXPECT_EQ(pakko::measured_size(c.by_id), pakko::measured_size(tree));
}

// Written files list ids ascending; any other order, repeats included, reads
// as the ordered map would read it.
TEST(Collection, ReadsEntriesInAnyOrder) {
    // The keys descend and id 1 appears twice; the later entry, height 3, wins, and the result
    // equals the ascending collection.
    const std::string descending_json = R"({"by_id": {"5": {"id": 5, "height": 0}, "1": {"id": 1, "height": 1},
        "4": {"id": 4, "height": 2}, "1": {"id": 1, "height": 3}, "3": {"id": 3, "height": 4}}})";
    EXPECT_EQ(pakko::json::parse<Markers>(descending_json), markers({{1, 3}, {3, 4}, {4, 2}, {5, 0}}));

    // Entries that are out of order, with id 5 given twice, read as the map would read them: id 2
    // plus the later of id 5's two records.
    const auto bytes = testing::hex("03 00 00 00  05 00 00 00 05 00 00 00 00 00 00 00  02 00 00 00 02 00 00 00 00 00 80 3f"
                           "  05 00 00 00 05 00 00 00 00 00 00 40");
    EXPECT_EQ(pakko::from_bytes<Markers>(bytes), markers({{2, 1.0f}, {5, 2.0f}}));
}

// update takes added lists in any order and with repeats (the later one wins), replaces a present
// id when it is added again, and takes removed ids in any order, skipping absent ones.
TEST(Collection, UpdateTakesDeltasInAnyOrder) {
    struct Case {
        const char* name;
        Markers from;
        CollectionDelta<Marker> delta;
        Markers expected;
    };
    std::vector<Case> cases = {
        {"added descending", markers({{2, 0}}), {{{9, 1}, {5, 1}, {1, 1}}, {}, {}},
         markers({{1, 1}, {2, 0}, {5, 1}, {9, 1}})},
        {"added twice, the later stays", markers({}), {{{4, 1}, {4, 2}}, {}, {}}, markers({{4, 2}})},
        {"added over a present id", markers({{3, 0}, {8, 0}}), {{{3, 5}}, {}, {}}, markers({{3, 5}, {8, 0}})},
        {"removed unsorted with a missing id", markers({{1, 0}, {2, 0}, {3, 0}, {4, 0}}), {{}, {4, 7, 1}, {}},
         markers({{2, 0}, {3, 0}})},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // update works in place on c.from, which is why the loop takes the cases by non-const
        // reference.
        kimbly::update(c.from, c.delta);
        EXPECT_EQ(c.from, c.expected);
    }
}

TEST(Collection, JsonForm) {
    auto c = markers({{7, 1.5f}});
    // The JSON form is an object holding a by_id map whose keys are the ids as text.
    EXPECT_EQ(pakko::json::to_json(c).dump(), R"({"by_id":{"7":{"id":7,"height":1.5}}})");
    EXPECT_EQ(pakko::json::parse<Markers>(pakko::json::dump(c)), c);
    EXPECT_EQ(pakko::json::parse<Markers>(R"({"by_id": {}})"), Markers{});
    // Unknown keys are ignored, and a one-element array reads as the struct in positional form.
    EXPECT_EQ(pakko::json::parse<Markers>(R"({"other": 1, "by_id": {}})"), Markers{});
    EXPECT_EQ(pakko::json::parse<Markers>(R"([{}])"), Markers{});

    // The key, not the record's own id, places the entry: key 7 holds a record whose id is 9.
    auto mismatched = pakko::json::parse<Markers>(R"({"by_id": {"7": {"id": 9, "height": 0}}})");
    ASSERT_NE(mismatched.get(7), nullptr);
    EXPECT_EQ(mismatched.get(7)->id, 9u);

    // With a repeated key, the later value stays.
    auto repeated = pakko::json::parse<Markers>(R"({"by_id": {"7": {"id": 7, "height": 1}, "7": {"id": 7, "height": 2}}})");
    EXPECT_EQ(repeated.get(7)->height, 2.0f);

    struct Case {
        const char* text;
        const char* error_part;
    };
    // These cases are a missing by_id, a repeated by_id, arrays of the wrong length, a bare number
    // and a non-numeric key; each must fail with a message containing error_part.
    std::vector<Case> cases = {
        {"{}", "by_id"},
        {R"({"by_id": {}, "by_id": {}})", "by_id"},
        {"[]", "struct Collection with 1 element"},
        {"[{}, {}]", ""},
        {"3", "struct Collection"},
        {R"({"by_id": {"x": {"id": 1, "height": 0}}})", ""},
    };
    for (const auto& e : cases) {
        SCOPED_TRACE(e.text);
        auto message = testing::json_error_of([&] { pakko::json::parse<Markers>(e.text); });
        // Every string contains the empty string, so an empty error_part checks only that parsing
        // failed.
        EXPECT_NE(message, "<no error>");
        EXPECT_NE(message.find(e.error_part), std::string::npos) << message;
    }
}

}  // namespace
}  // namespace velmora::model

#include "kimbly/rng.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <span>
#include <stdexcept>
#include <thread>
#include <vector>

#include "kimbly/chacha20.hpp"
#include "kimbly/panic.hpp"

namespace kimbly::rng {
namespace {

// Hands out scripted 32-bit words and counts the draws.
class ScriptedRng final : public Rng {
public:
    explicit ScriptedRng(std::vector<std::uint32_t> words) : words_(std::move(words)) {}
    std::uint32_t fetch_u32() override { return words_.at(draws_++); }
    std::uint64_t next_u64() override {
        std::uint64_t low = next_u32();
        return low | (std::uint64_t{next_u32()} << 32);
    }
    std::size_t draws() const { return draws_; }

private:
    std::vector<std::uint32_t> words_;
    std::size_t draws_ = 0;
};

TEST(RngBelow, MultiplyAndRejectOnThirtyTwoBitDraws) {
    struct Case {
        std::uint64_t n;
        std::vector<std::uint32_t> words;
        std::uint64_t expected;
        std::size_t draws;
    };
    const Case cases[] = {
        {1, {0xFFFFFFFF}, 0, 1},               // n == 1 still draws
        {2, {0x80000000}, 1, 1},               // the high half of word * n
        {3, {0xFFFFFFFF}, 2, 1},
        {3, {0, 5}, 0, 2},                     // low half 0 < 2^32 mod 3: drawn again
        {3, {0x55555556, 7}, 1, 1},            // low half 2 is not below the threshold 1
        {0xFFFFFFFF, {0xFFFFFFFF}, 0xFFFFFFFE, 1},
        {6, {0x2AAAAAAB, 0x2AAAAAAC}, 1, 2},   // low half 2 < 2^32 mod 6 == 4: drawn again
        {6, {0x2AAAAAAC}, 1, 1},               // low half 8 is kept
    };
    for (const Case& c : cases) {
        ScriptedRng rng(c.words);
        EXPECT_EQ(below(rng, c.n), c.expected) << "n=" << c.n;
        EXPECT_EQ(rng.draws(), c.draws) << "n=" << c.n;
    }
}

TEST(RngBelow, BoundOutsideThirtyTwoBitsStops) {
    auto quiet = set_panic_hook([](const PanicInfo&) {});
    ScriptedRng rng({1, 2});
    EXPECT_THROW(below(rng, 0), Panic);
    EXPECT_THROW(below(rng, std::uint64_t{1} << 32), Panic);
    set_panic_hook(quiet);
}

// Hands out scripted words `chunk` at a time through the look-ahead buffer,
// the way a generator that computes words ahead does.
class ChunkedRng final : public Rng {
public:
    ChunkedRng(std::vector<std::uint32_t> words, std::size_t chunk) : words_(std::move(words)), chunk_(chunk) {}
    std::uint32_t fetch_u32() override {
        const std::size_t start = ahead_ == nullptr ? 0 : static_cast<std::size_t>(ahead_ - words_.data());
        if (start >= words_.size()) throw std::out_of_range("script exhausted");
        ahead_ = words_.data() + start;
        ahead_end_ = words_.data() + std::min(words_.size(), start + chunk_);
        return *ahead_++;
    }
    std::uint64_t next_u64() override {
        std::uint64_t low = next_u32();
        return low | (std::uint64_t{next_u32()} << 32);
    }
    std::size_t draws() const { return ahead_ == nullptr ? 0 : static_cast<std::size_t>(ahead_ - words_.data()); }

private:
    std::vector<std::uint32_t> words_;
    std::size_t chunk_;
};

// The shuffle as its contract states it, one below() per element.
template <class T>
void shuffle_by_draws(Rng& rng, std::vector<T>& items) {
    for (std::size_t i = items.size(); i >= 2; --i) std::swap(items[i - 1], items[below(rng, i)]);
}

std::vector<int> iota_items(std::size_t n) {
    std::vector<int> items(n);
    for (std::size_t k = 0; k < n; ++k) items[k] = static_cast<int>(k);
    return items;
}

// Words read from the look-ahead buffer give the same swaps and take the same
// draws as one below() per element, across buffer ends and rejected draws.
TEST(RngShuffle, SameDrawsAsOneBelowPerElement) {
    std::vector<std::uint32_t> words;
    std::uint32_t state = 12345;
    for (int k = 0; k < 40; ++k) {
        state = state * 1664525u + 1013904223u;
        words.push_back(state);
    }
    // i = 7 (the 4th draw): low half 0 is below 2^32 mod 7 == 4, drawn again.
    words[3] = 0;
    // i = 8 (the 3rd draw): low half 0 is below 8 but 2^32 mod 8 == 0 keeps it.
    words[2] = 0;
    for (std::size_t chunk : {1, 2, 3, 4, 9, 64}) {
        std::vector<int> expected = iota_items(10);
        ScriptedRng plain(words);
        shuffle_by_draws(plain, expected);
        std::vector<int> items = iota_items(10);
        ChunkedRng chunked(words, chunk);
        shuffle(chunked, std::span<int>(items));
        EXPECT_EQ(items, expected) << "chunk " << chunk;
        EXPECT_EQ(chunked.draws(), plain.draws()) << "chunk " << chunk;
    }
    // The match generator, over several refills of its buffer.
    auto generator = ChaCha20Rng::seed_from_u64(7);
    ChaCha20Rng copy = generator;
    std::vector<int> expected = iota_items(3000);
    shuffle_by_draws(copy, expected);
    std::vector<int> items = iota_items(3000);
    shuffle(generator, std::span<int>(items));
    EXPECT_EQ(items, expected);
    EXPECT_EQ(generator.next_u64(), copy.next_u64());
}

TEST(RngShuffle, NoDrawForFewerThanTwoElements) {
    ChunkedRng rng({1, 2, 3}, 2);
    std::vector<int> one{5};
    shuffle(rng, std::span<int>(one));
    shuffle(rng, std::span<int>());
    EXPECT_EQ(rng.draws(), 0u);
    EXPECT_EQ(one, std::vector<int>{5});
}

TEST(RngOneIn, TrueWhenDrawTimesKStaysBelowTwoToThe64) {
    struct Case {
        std::uint64_t k;
        std::uint64_t draw;
        bool expected;
    };
    const Case cases[] = {
        {1, ~std::uint64_t{0}, true},
        {2, (std::uint64_t{1} << 63) - 1, true},
        {2, std::uint64_t{1} << 63, false},
        {3, 0x5555555555555555, true},
        {3, 0x5555555555555556, false},
    };
    for (const Case& c : cases) {
        ScriptedRng rng({static_cast<std::uint32_t>(c.draw), static_cast<std::uint32_t>(c.draw >> 32)});
        EXPECT_EQ(one_in(rng, c.k), c.expected) << c.k << " " << c.draw;
        EXPECT_EQ(rng.draws(), 2u);
    }
}

TEST(RngUniform, StaysInsideTheHalfOpenRange) {
    struct Case {
        std::uint32_t word;
        float lo, hi;
        float expected;
    };
    const Case cases[] = {
        {0, -1.0f, 1.0f, -1.0f},
        {0x80000000, 0.0f, 1.0f, 0.5f},
        {0x800000FF, 0.0f, 1.0f, 0.5f},  // the low 8 bits are not used
        {0xFFFFFFFF, 0.0f, 1.0f, 1.0f - 0x1p-24f},
    };
    for (const Case& c : cases) {
        ScriptedRng rng({c.word});
        EXPECT_EQ(uniform_f32(rng, c.lo, c.hi), c.expected) << c.word;
    }
    // 1 + (1 - 2^-24) rounds to 2, which the range excludes.
    ScriptedRng top({0xFFFFFFFF});
    EXPECT_LT(uniform_f32(top, 1.0f, 2.0f), 2.0f);
}

TEST(GlobalRng, OneGeneratorPerThread) {
    Rng* here = &global_rng();
    EXPECT_EQ(&global_rng(), here);
    Rng* there = nullptr;
    std::vector<std::uint64_t> theirs;
    std::thread([&] {
        there = &global_rng();
        for (int i = 0; i < 4; ++i) theirs.push_back(global_rng().next_u64());
    }).join();
    EXPECT_NE(there, here);
    std::vector<std::uint64_t> ours;
    for (int i = 0; i < 4; ++i) ours.push_back(global_rng().next_u64());
    // Independently seeded generators agreeing on 256 bits would be a seeding fault.
    EXPECT_NE(ours, theirs);
    std::set<std::uint64_t> distinct(ours.begin(), ours.end());
    EXPECT_EQ(distinct.size(), ours.size());
}

}  // namespace
}  // namespace kimbly::rng

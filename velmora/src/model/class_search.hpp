#pragma once
// The search of search.hpp over the tile classes, for a goal test that cuts
// off at a path cost and otherwise asks whether a cell lies beside a target:
// step planning's automatic-attack searches, thousands a tick. It takes the
// same draws in the same order and finds the same cells as run_search with
// ClassSteps, but walks the grid by index: the states, the classes and the
// queue's cells share the classes' bordered layout, so a side neighbour is
// one addition away and each of the four sides is tested by its own
// straight-line code.
#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include <kimbly/rng.hpp>

#include "velmora/model/pathfind.hpp"
#include "velmora/model/search_queue.hpp"
#include "velmora/model/sight.hpp"
#include "velmora/model/tile_classes.hpp"

namespace velmora::model::pathfind::detail {

// Whether a class search can hold every cost and cell of a search on a map
// of `map_size` with `node_budget`: with steps of cost 1 no cost passes the
// number of cells expanded.
inline bool fits_class_search(usize map_size, usize node_budget) {
    return node_budget < PackedStates::COST_LIMIT && map_size + 2 <= 0xffff;
}

// The search of run_class_search(). With a FIXED_STRIDE other than 0 the
// grid's stride is that constant, which frees a register and makes each
// side's and each goal test's neighbour a fixed displacement.
template <std::size_t FIXED_STRIDE>
SearchResult class_search_on(kimbly::rng::Rng& rng, PackedStates& packed, GappedHeapStorage<ClassQueueEntry>& queue,
                             const kimbly::Vec2Usize start, const usize range, const std::array<bool, 256>& valid,
                             const TileClasses& tile_classes, const SightGrid& sight, usize node_budget) {
    // Copies and plain values that no store of the loop can reach, so that
    // they stay in registers.
    const std::uint8_t* const classes = tile_classes.data();
    const std::size_t stride = FIXED_STRIDE != 0 ? FIXED_STRIDE : tile_classes.stride();
    const SightGrid::Counter* const seen = sight.counters.data();
    const usize sight_size = sight.map_size;
    std::uint32_t* const states = packed.reset(stride * stride);
    const std::uint32_t base = packed.base();
    // The heap in the queue's storage, which grows only when full.
    ClassQueueEntry* heap = queue.start();
    std::size_t size = 0;
    std::size_t room = queue.capacity();
    static_assert(NEIGHBOUR_ORDER[0].dx == -1 && NEIGHBOUR_ORDER[1].dx == 1 && NEIGHBOUR_ORDER[2].dy == 1 &&
                  NEIGHBOUR_ORDER[3].dy == -1);
    const std::ptrdiff_t along[4] = {-static_cast<std::ptrdiff_t>(stride), static_cast<std::ptrdiff_t>(stride), 1,
                                     -1};

    // Goal values, computed without a branch: few cells lie beside a target.
    auto value_at = [classes, stride, &valid](std::size_t at) -> usize {
        return (valid[classes[at - stride]] | valid[classes[at + stride]] | valid[classes[at + 1]] |
                valid[classes[at - 1]]) ^ 1;
    };
    // The best cell so far is the one of smallest rank: goal value, then
    // cost, each within its bits.
    constexpr unsigned VALUE_SHIFT = PackedStates::COST_BITS;
    auto rank_of = [](usize value, usize cost) { return value << VALUE_SHIFT | cost; };

    const std::uint32_t first_tie_break = rng.next_u32();
    (void)first_tie_break;  // the start leaves the queue alone, its key unused
    const std::size_t start_at = tile_classes.index(start);
    std::size_t best = start_at;
    usize best_rank = rank_of(value_at(start_at), 0);
    states[start_at] = base;
    // The start leaves the queue first, alone: it ties with itself as the
    // best so far, which takes a draw.
    (void)kimbly::rng::one_in(rng, 2);
    usize ties = 2;
    // The words the generator holds ahead, drawn through local pointers
    // that stay in registers; the generator learns how many were used
    // before each draw made from it directly, and at the end.
    const std::uint32_t* held = nullptr;
    const std::uint32_t* word = nullptr;
    const std::uint32_t* held_end = nullptr;
    auto take_held = [&] {
        const std::span<const std::uint32_t> words = rng.ahead();
        held = word = words.data();
        held_end = words.data() + words.size();
    };
    auto give_back = [&]() -> kimbly::rng::Rng& {
        rng.skip(static_cast<std::size_t>(word - held));
        held = word;
        return rng;
    };
    take_held();

    const std::ptrdiff_t sight_along[4] = {-static_cast<std::ptrdiff_t>(sight_size),
                                           static_cast<std::ptrdiff_t>(sight_size), 1, -1};
    // Enters the side `side` of `at`, at `next_cost`, with its draw.
    auto enter = [&](std::size_t at, usize x, usize next_cost, std::uint32_t side, std::uint32_t tie_break)
        __attribute__((always_inline)) {
        const std::size_t next = at + along[side];
        const usize h = value_at(next);
        states[next] = PackedStates::word(base, next_cost, side);
        const usize next_x = x + static_cast<usize>(static_cast<std::int64_t>(NEIGHBOUR_ORDER[side].dx));
        if (size == room) [[unlikely]] {
            heap = queue.grow();
            room = queue.capacity();
        }
        sift_up(heap, size, ClassQueueEntry{queue_key<std::uint64_t>(next_cost + h, tie_break),
                                            static_cast<std::uint32_t>(next), static_cast<std::uint16_t>(next_cost),
                                            static_cast<std::uint16_t>(next_x)});
        ++size;
    };
    // Offers the four sides of a cell just taken from the queue. Whether a
    // free side was reached already is as random as the search's course, so
    // the four answers are gathered as bits without a branch; only the sides
    // to take are walked then, in their order, their draws read from the
    // words the generator holds ahead.
    auto expand = [&](std::size_t at, usize x, usize cost) __attribute__((always_inline)) {
        const usize next_cost = cost + 1;
        const usize cell = x * sight_size + (at - (x + 1) * stride - 1);
        unsigned taken = 0;
#pragma GCC unroll 4
        for (std::uint32_t side = 0; side < 4; ++side) {
            const std::size_t next = at + along[side];
            // Most cells are free: class 0 answers with one test. A cell
            // outside the map, or a seen entity's, is not a way through.
            const std::uint8_t cls = classes[next];
            if (cls != 0) [[unlikely]] {
                if (cls == TileClasses::OUTSIDE || seen[cell + sight_along[side]] != 0) continue;
            }
            const bool fresh = !PackedStates::reached(states[next], base, next_cost);
            taken |= static_cast<unsigned>(fresh) << side;
        }
        if (held_end - word < 4) [[unlikely]] {
            give_back();
            for (; taken != 0; taken &= taken - 1) {
                const std::uint32_t tie_break = rng.next_u32();
                if (next_cost <= range)
                    enter(at, x, next_cost, static_cast<std::uint32_t>(std::countr_zero(taken)), tie_break);
            }
            take_held();
            return;
        }
        std::size_t used = 0;
        if (next_cost <= range) {
            for (; taken != 0; taken &= taken - 1)
                enter(at, x, next_cost, static_cast<std::uint32_t>(std::countr_zero(taken)), word[used++]);
        } else {
            // Past the range the sides only take their draws: as many as
            // bits are set, from a table of the sixteen cases (the portable
            // build has no instruction for it, only a library call).
            used = (std::uint64_t{0x4332322132212110} >> (4 * taken)) & 0xf;
        }
        word += used;
    };

    // The start is expanded if the budget allows.
    usize budget = node_budget;
    if (budget > 0) {
        --budget;
        expand(start_at, start.x, 0);
    }

    while (size > 0) {
        const ClassQueueEntry entry = pop_top_gapped(heap, size--);
        const usize cost = entry.cost;
        // A cheaper path came later.
        if (PackedStates::cost_of(states[entry.at], base) != cost) continue;
        const usize rank = rank_of(static_cast<usize>(entry.key >> 32) - cost, cost);
        if (rank < best_rank) {
            best = entry.at;
            best_rank = rank;
            ties = 1;
        } else if (rank == best_rank) [[unlikely]] {
            // Each of k tied cells ends as the best with probability 1/k.
            ++ties;
            if (kimbly::rng::one_in(give_back(), ties)) best = entry.at;
            take_held();
        }
        if (budget == 0) continue;
        --budget;
        expand(entry.at, entry.x, cost);
    }

    give_back();
    queue.finish();

    // Back along the sides the cells were entered from, to the cell just
    // after the start.
    std::size_t step = best;
    while (step != start_at) {
        const std::size_t parent = step - along[states[step] & PackedStates::SIDE_MASK];
        if (parent == start_at) break;
        step = parent;
    }
    auto cell_of = [stride](std::size_t at) { return kimbly::Vec2Usize{at / stride - 1, at % stride - 1}; };
    return {best_rank >> VALUE_SHIFT, cell_of(step), cell_of(best)};
}

// The search proper, for a goal test that is not enterable past `range`
// and otherwise 0 at a cell beside a cell whose class `valid` marks, else 1;
// `tile_classes` must be complete and hold no reserved cells, `sight` is the
// mover's owner's grid. Needs fits_class_search().
inline SearchResult run_class_search(kimbly::rng::Rng& rng, PackedStates& packed,
                                     GappedHeapStorage<ClassQueueEntry>& queue, const kimbly::Vec2Usize start,
                                     const usize range, const std::array<bool, 256>& valid,
                                     const TileClasses& tile_classes, const SightGrid& sight, usize node_budget) {
    // Every preset's map is 80 cells wide.
    constexpr std::size_t PRESET_STRIDE = 80 + 2;
    if (tile_classes.stride() == PRESET_STRIDE)
        return class_search_on<PRESET_STRIDE>(rng, packed, queue, start, range, valid, tile_classes, sight,
                                              node_budget);
    return class_search_on<0>(rng, packed, queue, start, range, valid, tile_classes, sight, node_budget);
}

}  // namespace velmora::model::pathfind::detail

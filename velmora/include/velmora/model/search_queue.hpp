#pragma once
// The search's queue: a binary heap whose entries leave smallest estimate
// first, then larger tie-break. Which of two entries with equal estimate and
// equal tie-break leaves first is decided by how the heap moves its entries;
// it is part of a match's outcome, so the heap moves them exactly as
// std::pop_heap and std::push_heap always have.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "velmora/model/entity.hpp"

namespace velmora::model::pathfind {

// Estimate and tie-break are packed into one number, the estimate above the
// inverted tie-break, so that the order is a single comparison: tie-breaks
// are random, and two branches on them mispredict half the time. Coordinates
// are held in 16 bits to keep the entries small. A search whose estimates and
// costs provably stay below 2^32 uses the narrow entry: half the size, and
// the same order, since its key is the wide key with the same bits.
template <class Key, class Cost>
struct BasicQueueEntry {
    using KeyType = Key;
    using CostType = Cost;
    Key key;
    Cost cost;
    std::uint16_t x;
    std::uint16_t y;
};

using QueueEntry = BasicQueueEntry<unsigned __int128, usize>;
using NarrowQueueEntry = BasicQueueEntry<std::uint64_t, std::uint32_t>;
static_assert(sizeof(NarrowQueueEntry) == 16);

// The entry of a search over the tile classes' grid: the cell by its index
// into that grid, and its first coordinate for reading the sight grid. Keys as
// NarrowQueueEntry's, so entries leave in the same order.
struct ClassQueueEntry {
    using KeyType = std::uint64_t;
    std::uint64_t key;
    std::uint32_t at;
    std::uint16_t cost;
    std::uint16_t x;
};
static_assert(sizeof(ClassQueueEntry) == 16);

template <class Key = unsigned __int128>
Key queue_key(usize estimate, std::uint32_t tie_break) {
    return (static_cast<Key>(estimate) << 32) | static_cast<std::uint32_t>(~tie_break);
}

// The heap's order: the top is the entry with the smallest key.
struct Below {
    template <class Entry>
    bool operator()(const Entry& a, const Entry& b) const {
        return a.key > b.key;
    }
};

namespace heap_detail {

// The heap's loops count in bytes rather than entries: a child's or a
// parent's place is then a shift and an addition from its own, with no
// scaling of an index at every step.
template <class Entry>
[[gnu::always_inline]] inline Entry& at_offset(Entry* at, std::size_t offset) {
    static_assert((sizeof(Entry) & (sizeof(Entry) - 1)) == 0, "entries of a power-of-two size");
    return *reinterpret_cast<Entry*>(reinterpret_cast<char*>(at) + offset);
}

template <class Entry>
[[gnu::always_inline]] inline void sift_up_from(Entry* at, std::size_t hole, const Entry& value) {
    constexpr std::size_t SIZE = sizeof(Entry);
    while (hole > 0) {
        const std::size_t parent = ((hole - SIZE) >> 1) & ~(SIZE - 1);
        if (!Below{}(at_offset(at, parent), value)) break;
        at_offset(at, hole) = at_offset(at, parent);
        hole = parent;
    }
    at_offset(at, hole) = value;
}

// One step of the last entry's walk down from the hole, whose two children
// are both slots: moves the smaller child up into the hole and follows it,
// unless `value` belongs in the hole. Picks the child without a branch: which
// child wins is as random as the tie-breaks.
template <class Entry>
[[gnu::always_inline]] inline bool step_down(Entry* at, std::size_t& hole, const Entry& value) {
    constexpr std::size_t SIZE = sizeof(Entry);
    std::size_t child = 2 * hole + 2 * SIZE;
    child -= SIZE * static_cast<std::size_t>(Below{}(at_offset(at, child), at_offset(at, child - SIZE)));
    if (Below{}(at_offset(at, child), value)) return false;
    at_offset(at, hole) = at_offset(at, child);
    hole = child;
    return true;
}

}  // namespace heap_detail

// Moves `value` from the hole up to its place, as std::push_heap does.
// Inlined, like push and pop_top: a search pushes and pops once per cell it
// reaches.
template <class Entry>
[[gnu::always_inline]] inline void sift_up(Entry* at, std::size_t hole, const Entry& value) {
    heap_detail::sift_up_from(at, hole * sizeof(Entry), value);
}

// Adds an entry with std::push_heap's moves.
template <class Entry>
[[gnu::always_inline]] inline void push(std::vector<Entry>& heap, const Entry& entry) {
    heap.push_back(entry);
    sift_up(heap.data(), heap.size() - 1, entry);
}

// Takes the top entry off the non-empty heap of the first `size` entries at
// `at`, leaving the heap as std::pop_heap does, but picks the child to follow
// without a branch: which child wins is as random as the tie-breaks. The
// last entry sinks from the top and stops above the first child larger than
// itself: the place std::pop_heap's walk to a leaf and back up finds, since
// the children along the walk never decrease, without the way back. The
// heap then holds size - 1 entries.
template <class Entry>
[[gnu::always_inline]] inline Entry pop_top(Entry* const at, const std::size_t size) {
    using heap_detail::at_offset;
    constexpr std::size_t SIZE = sizeof(Entry);
    const Entry top = at[0];
    const std::size_t len = size - 1;
    if (len > 0) {
        const Entry value = at[len];
        std::size_t hole = 0;
        const std::size_t inner = (len - 1) / 2 * SIZE;
        for (;;) {
            if (hole >= inner) {
                // A last parent with a single child.
                if ((len & 1) == 0 && hole == inner) {
                    const std::size_t child = 2 * hole + SIZE;
                    if (!Below{}(at_offset(at, child), value)) {
                        at_offset(at, hole) = at_offset(at, child);
                        hole = child;
                    }
                }
                break;
            }
            if (!heap_detail::step_down(at, hole, value)) break;
        }
        at_offset(at, hole) = value;
    }
    return top;
}

// Storage for a heap whose slots past its last entry all hold gaps: entries
// of the largest key, above the key of every entry a search pushes. A walk
// down from the top then meets the heap's end as a gap, which its
// comparisons already refuse, and needs no test of where the heap ends.
// There are slots for at least twice the entries plus one, so that every
// child of an entry's place is a slot.
template <class Entry>
class GappedHeapStorage {
public:
    static constexpr Entry gap() {
        Entry entry{};
        entry.key = ~typename Entry::KeyType{0};
        return entry;
    }

    // The slots of a new, empty heap. A heap that never ended (its search
    // stopped by an exception) left entries behind: they are gaps again.
    Entry* start() {
        if (open_) std::fill(slots_.begin(), slots_.end(), gap());
        open_ = true;
        return slots_.data();
    }
    // Ends the heap started last, whose entries have all been taken.
    void finish() { open_ = false; }

    // How many entries the slots hold room for.
    std::size_t capacity() const { return slots_.empty() ? 0 : (slots_.size() - 1) / 2; }
    // Doubles the slots, which keep their entries; returns them.
    Entry* grow() {
        slots_.resize(std::max<std::size_t>(2 * slots_.size(), 129), gap());
        return slots_.data();
    }

private:
    std::vector<Entry> slots_;
    bool open_ = false;
};

// Takes the top entry off the non-empty heap of the first `size` entries in
// the slots of a GappedHeapStorage, leaving the heap as pop_top() does and
// the slot it no longer uses a gap.
template <class Entry>
[[gnu::always_inline]] inline Entry pop_top_gapped(Entry* const at, const std::size_t size) {
    using heap_detail::at_offset;
    const Entry top = at[0];
    const std::size_t len = size - 1;
    const Entry value = at[len];
    at[len] = GappedHeapStorage<Entry>::gap();
    if (len == 0) [[unlikely]]
        return top;
    std::size_t hole = 0;
    // A gap never wins over an entry, nor passes `value`: the walk stays
    // among the heap's entries.
    while (heap_detail::step_down(at, hole, value)) {
    }
    at_offset(at, hole) = value;
    return top;
}

// The same for a heap held in a vector.
template <class Entry>
[[gnu::always_inline]] inline Entry pop_top(std::vector<Entry>& heap) {
    const Entry top = pop_top(heap.data(), heap.size());
    heap.pop_back();
    return top;
}

}  // namespace velmora::model::pathfind

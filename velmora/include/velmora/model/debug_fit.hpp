#pragma once
// What of a player's debug data is kept, and what keeping it costs: the
// match framework cuts each received item with fit_to_screen and bounds
// what it keeps by held_bytes, before any viewer sees the item.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "velmora/model/debug.hpp"

namespace velmora::model {

// More than a line of the widest screen holds, even at the smallest size
// that can be read.
inline constexpr std::size_t MAX_TEXT_BYTES = 4096;

// The length of the longest start of `text` of at most `max_bytes` bytes
// that ends at a boundary of UTF-8 characters.
std::size_t utf8_prefix_length(std::string_view text, std::size_t max_bytes);

// Cuts a received item's text to MAX_TEXT_BYTES; the cut text holds no
// more memory than its bytes.
void fit_to_screen(DebugData& data);

// What a kept item costs in memory: the record, and each block it holds on
// the heap with the allocator's own share of it.
std::uint64_t held_bytes(const DebugData& data);

}  // namespace velmora::model

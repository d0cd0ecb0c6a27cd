#pragma once
// What a screen's picture shows where it reports a failure: its red, and
// which rows of the picture a change reached.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include <kimbly/vec2.hpp>

namespace velmora::testing {

// Pixels of the failures' red, in RGBA bytes.
inline std::size_t red_pixels(const std::vector<std::uint8_t>& pixels) {
    std::size_t count = 0;
    for (std::size_t i = 0; i + 3 < pixels.size(); i += 4) {
        count += pixels[i] > 128 && pixels[i + 1] < 64 && pixels[i + 2] < 64;
    }
    return count;
}

// The lowest and the highest row, as read back (the bottom one first), in
// which two pictures of `size` differ; none when they are the same.
inline std::optional<std::pair<std::size_t, std::size_t>> changed_rows(const std::vector<std::uint8_t>& before,
                                                                       const std::vector<std::uint8_t>& after,
                                                                       kimbly::Vec2Usize size) {
    std::optional<std::pair<std::size_t, std::size_t>> rows;
    for (std::size_t y = 0; y < size.y; ++y) {
        const std::size_t row = y * size.x * 4;
        if (std::equal(before.begin() + row, before.begin() + row + size.x * 4, after.begin() + row)) continue;
        if (!rows) rows.emplace(y, y);
        rows->second = y;
    }
    return rows;
}

}  // namespace velmora::testing

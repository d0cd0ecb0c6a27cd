#pragma once
// What a screen's picture shows where it reports a failure: its red, the
// rows of its notices, and which rows of the picture a change reached.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include <kimbly/vec2.hpp>

namespace velmora::testing {

inline bool is_red(const std::uint8_t* pixel) { return pixel[0] > 128 && pixel[1] < 64 && pixel[2] < 64; }

// Pixels of the failures' red, in RGBA bytes.
inline std::size_t red_pixels(const std::vector<std::uint8_t>& pixels) {
    std::size_t count = 0;
    for (std::size_t i = 0; i + 3 < pixels.size(); i += 4) count += is_red(&pixels[i]);
    return count;
}

// How many of the lowest `rows` rows of a picture of `size` lie on a
// notice's dark band and hold its red: every pixel is dark or red, and one
// at least is red. The match's own red (a player's colour, a fire) always
// has brighter light beside it, the map, stars or the fire's yellow, while
// the band darkens the whole width behind the failure's text.
inline std::size_t notice_rows(const std::vector<std::uint8_t>& pixels, kimbly::Vec2Usize size, std::size_t rows) {
    std::size_t count = 0;
    if (pixels.size() < size.x * size.y * 4) return count;
    for (std::size_t y = 0; y < std::min(rows, size.y); ++y) {
        const std::uint8_t* row = pixels.data() + y * size.x * 4;
        bool dark_or_red = true, red = false;
        for (std::size_t x = 0; x < size.x && dark_or_red; ++x) {
            const std::uint8_t* pixel = row + x * 4;
            dark_or_red = pixel[1] < 64 && pixel[2] < 64;
            red = red || is_red(pixel);
        }
        count += dark_or_red && red;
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

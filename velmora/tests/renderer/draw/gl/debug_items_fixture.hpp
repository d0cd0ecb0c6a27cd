#pragma once
// Debug items for the display tests of the debug drawing: single items, and
// thousands in runs of every kind from two players in both maps.
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "velmora/renderer/debug_items.hpp"

namespace velmora::testing {

inline model::ColoredVertex vertex_at(kimbly::Vec2F32 world, kimbly::ColorF32 color) { return {world, {0, 0}, color}; }

inline model::DebugData primitives(std::vector<model::ColoredVertex> vertices, model::PrimitiveType type) {
    return {model::DebugData::Primitives{std::move(vertices), type}};
}

// Lines across each other, triangles over them, log lines, and placed texts
// in many sizes, in translucent colours, so that any change of order shows;
// the texts need enough new glyphs to fill the glyph cache and clear it
// while they are drawn. Returns how many items were added.
inline std::size_t add_mixed_items(renderer::debug::DebugDataMap& current, renderer::debug::DebugDataMap& debug_update) {
    using model::DebugData;
    using model::PrimitiveType;
    auto color = [](std::size_t i) {
        return kimbly::ColorF32{float(i % 5) / 4, float(i % 7) / 6, float(i % 3) / 2, 0.3f + float(i % 4) / 6};
    };
    auto spot = [](std::size_t i, std::size_t salt) {
        return kimbly::Vec2F32{float((i * 37 + salt * 11) % 80), float((i * 53 + salt * 29) % 80)};
    };
    std::size_t items = 0;
    for (std::size_t run = 0; run < 40; ++run) {
        auto& shown = (run % 3 == 2 ? debug_update : current)[run % 2 == 0 ? 0 : 3].shown;
        for (std::size_t i = 0; i < 50; ++i, ++items) {
            shown.push_back(primitives({vertex_at(spot(items, 0), color(items)), vertex_at(spot(items, 1), color(items + 1))},
                                       PrimitiveType::Lines));
        }
        for (std::size_t i = 0; i < 15; ++i, ++items) {
            shown.push_back(primitives({vertex_at(spot(items, 0), color(items)), vertex_at(spot(items, 1), color(items)),
                                        vertex_at(spot(items, 2), color(items + 2))},
                                       PrimitiveType::Triangles));
        }
        shown.push_back({DebugData::Log{"run " + std::to_string(run)}});
        for (std::size_t i = 0; i < 8; ++i, ++items) {
            const std::string text(1, char('A' + (items % 26)));
            shown.push_back({DebugData::PlacedText{{spot(items, 3), {0, 0}, color(items)}, text + std::to_string(items),
                                                   float(i % 3) / 2, 12.0f + float(items % 97) * 1.7f}});
        }
    }
    return items;
}

}  // namespace velmora::testing

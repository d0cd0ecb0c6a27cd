/*
 * Turns players' debug data into screen-space draw items: log lines, shapes and labels.
 * frame_items passes the current map, then the update map, through one Collector. The Collector
 * maps world positions through a single screen mapping plus each vertex's screen offset, and drops
 * incomplete primitives and unplaceable labels. It also shares one text budget, sized from the
 * framebuffer, across every text of the frame. Log lines keep one counter across all players and
 * both maps.
 */
#include "velmora/renderer/debug_items.hpp"

#include <cmath>
#include <optional>
#include <string>

#include "velmora/model/debug_fit.hpp"
#include "velmora/renderer/debug_frame.hpp"

namespace velmora::renderer::debug {

namespace {

// NaN and infinities fail this, so no non-finite value passes any check built on it.
bool within(float value, float bound) { return std::isfinite(value) && std::fabs(value) <= bound; }

}  // namespace

namespace {

kimbly::Vec2F32 to_pixel(std::size_t player_index, float map_size, const camera::ScreenMapping& mapping,
                         const model::ColoredVertex& vertex) {
    kimbly::Vec2F32 pixel{0, 0};
    // A vertex without a world position is placed by its screen offset alone, measured from pixel
    // (0, 0).
    if (vertex.world_pos) pixel = mapping.to_screen(to_game_frame(player_index, map_size, *vertex.world_pos));
    return {pixel.x + vertex.screen_offset.x, pixel.y + vertex.screen_offset.y};
}

}  // namespace

kimbly::Vec2F32 convert_position(std::size_t player_index, const View& view, const model::ColoredVertex& vertex) {
    return to_pixel(player_index, view.map_size, view.camera.screen_mapping(view.framebuffer_size), vertex);
}

std::size_t whole_primitive_count(std::size_t count, model::PrimitiveType type) {
    const std::size_t per_primitive = type == model::PrimitiveType::Lines ? 2 : 3;
    // Trailing vertices that cannot make a whole primitive are dropped. For example, 7 vertices
    // make 6 as lines (3 lines) and 6 as triangles (2 triangles).
    return count - count % per_primitive;
}

bool placeable(float size, float alignment, kimbly::Vec2F32 position) {
    // The size must be positive as well as bounded, since within alone allows zero and negatives.
    return within(size, MAX_TEXT_SIZE) && size > 0 && std::isfinite(alignment) &&
           within(position.x, MAX_TEXT_COORDINATE) && within(position.y, MAX_TEXT_COORDINATE);
}

std::uint64_t frame_text_budget(kimbly::Vec2Usize framebuffer_size) {
    // This counts the glyph cells of MIN_GLYPH_PIXELS that fit the frame. Integer division drops
    // partial cells, so a side shorter than MIN_GLYPH_PIXELS makes the budget zero.
    return (framebuffer_size.x / MIN_GLYPH_PIXELS) * (framebuffer_size.y / MIN_GLYPH_PIXELS);
}

kimbly::Vec2F32 log_position(std::size_t k, std::uint64_t height) {
    return {LOG_X, float(height) - LOG_TEXT_SIZE - LOG_TEXT_SIZE * float(k)};
}

namespace {

// Turns one player's items into what they draw; the log lines run on across
// players and maps.
struct Collector {
    void operator()(const model::DebugData::Log& log) {
        // The counter advances even for lines dropped below, so a line's place never depends on
        // whether earlier lines were shown.
        const auto position = log_position(logs++, view.framebuffer_size.y);
        // Lines lying wholly past the edge are skipped before they spend any of the text budget.
        if (position.y < -LOG_TEXT_SIZE) return;
        if (auto text = take_text(log.text)) items.push_back(LogLine{*text, position});
    }
    void operator()(const model::DebugData::Primitives& primitives) {
        // A primitive list holding less than one whole primitive makes no shape at all.
        const auto count = whole_primitive_count(primitives.vertices.size(), primitives.primitive_type);
        if (count == 0) return;
        Shape shape{{}, primitives.primitive_type};
        shape.vertices.reserve(count);
        for (std::size_t i = 0; i < count; ++i) {
            const auto& vertex = primitives.vertices[i];
            shape.vertices.push_back({pixel_of(vertex), vertex.color});
        }
        items.push_back(std::move(shape));
    }
    void operator()(const model::DebugData::PlacedText& text) {
        const auto pixel = pixel_of(text.vertex);
        // Labels that fail the checks are skipped before they spend any budget.
        if (!placeable(text.size, text.alignment, pixel)) return;
        if (auto shown = take_text(text.text)) {
            items.push_back(Label{*shown, pixel, text.alignment, text.size, text.vertex.color});
        }
    }

    kimbly::Vec2F32 pixel_of(const model::ColoredVertex& vertex) const {
        return to_pixel(player_index, view.map_size, mapping, vertex);
    }

    // What of `text` still fits the frame's budget; none once it is spent.
    std::optional<std::string_view> take_text(std::string_view text) {
        // Empty text still passes once the budget is spent, and gives an empty view.
        if (!text.empty() && text_budget == 0) return std::nullopt;
        const std::size_t length = model::utf8_prefix_length(text, text_budget);
        // The budget shrinks by exactly what utf8_prefix_length allows to be taken, so it reaches
        // zero rather than going below it.
        text_budget -= length;
        return text.substr(0, length);
    }

    const View& view;
    // Worked out once: every vertex of the frame is seen through the same camera.
    camera::ScreenMapping mapping;
    std::vector<Item> items;
    std::uint64_t text_budget;
    std::size_t logs = 0;
    std::size_t player_index = 0;
};

}  // namespace

std::vector<Item> frame_items(const DebugDataMap& current, const DebugDataMap& debug_update, const View& view) {
    // The members are initialised in declaration order: view, mapping, items, then the budget.
    // logs and player_index keep their defaults.
    Collector collector{view, view.camera.screen_mapping(view.framebuffer_size), {},
                        frame_text_budget(view.framebuffer_size)};
    // Current data comes first, so update items are drawn after it and their log lines continue
    // its numbering.
    for (const DebugDataMap* map : {&current, &debug_update}) {
        for (const auto& [player_index, data] : *map) {
            // This is set before each player's items, since pixel_of reads it for every vertex.
            collector.player_index = player_index;
            for (const model::DebugData& item : data.shown) std::visit(collector, item.value);
        }
    }
    return std::move(collector.items);
}

}  // namespace velmora::renderer::debug

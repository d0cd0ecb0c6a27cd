/*
 * Lays out the HUD's band of player lines at the top of the window, one row per player in index
 * order. Each row's label ends left of the window's centre and its stats begin right of it. The
 * label is shortened to a quarter of the width, and the colour is the player's colour lightened.
 */
#include "velmora/renderer/hud.hpp"

#include <fmt/format.h>
#include <kimbly/panic.hpp>
#include <kimbly/shortened.hpp>

#include "velmora/renderer/player_colors.hpp"

namespace velmora::renderer::hud {

namespace {

// Height of one player row.
constexpr float LINE_HEIGHT = 20;
constexpr float BAND_MARGIN = 10;
// Between the middle of the window and each column's edge.
constexpr float GAP = 10;

// A linear search by index that panics when no player has that index, so the indices must run from
// 0 to count - 1.
const model::Player& player_with_index(const model::Model& game, std::size_t index) {
    for (const model::Player& player : game.players.iter()) {
        if (player.index == index) return player;
    }
    kimbly::panic(fmt::format("No player with index {} in the shown game", index));
}

kimbly::ColorF32 lightened(kimbly::ColorF32 color) {
    // Moves each channel halfway to white, e.g. r = 0.2 becomes 0.6, and keeps alpha.
    return {(color.r + 1) / 2, (color.g + 1) / 2, (color.b + 1) / 2, color.a};
}

}  // namespace

std::string label(std::size_t index, const std::vector<std::string>& player_names) {
    // Numbers are one-based: index 0 named "a" gives "1. a:", and index 2 with no name gives
    // "Player 3:".
    if (index < player_names.size()) return fmt::format("{}. {}:", index + 1, player_names[index]);
    return fmt::format("Player {}:", index + 1);
}

std::string stats(const model::Model& game, const model::Player& player) {
    model::usize provided = 0, builders = 0, melee = 0, ranged = 0;
    const auto& table = game.entity_properties.value;
    for (const model::Entity& entity : game.entities.iter()) {
        if (entity.player_id != player.id) continue;
        auto properties = table.find(entity.entity_type);
        // Every entity type in the game must have a properties entry.
        if (properties == table.end()) kimbly::panic("An entity type of the shown game has no properties");
        // Only active entities raise the population limit.
        if (entity.active) provided += properties->second.population_provide;
        switch (entity.entity_type) {
            // Sums population use per kind, not the number of entities.
            case model::EntityType::BuilderUnit: builders += properties->second.population_use; break;
            case model::EntityType::MeleeUnit: melee += properties->second.population_use; break;
            case model::EntityType::RangedUnit: ranged += properties->second.population_use; break;
            default: break;
        }
    }
    // Used is the sum of the three unit kinds: 3 builders and 2 melee against 15 provided read
    // "population = 5/15 (3 b, 2 m, 0 r)".
    return fmt::format("resource = {}, population = {}/{} ({} b, {} m, {} r), score = {}", player.resource,
                       builders + melee + ranged, provided, builders, melee, ranged, player.score);
}

// A width of 1024 gives 1024 / 4 - 10 = 246.
float label_room(float width) { return width / 4 - GAP; }

Hud layout(const model::Model& game, const std::vector<std::string>& player_names,
           kimbly::Vec2Usize framebuffer_size, const std::function<double(std::string_view)>& measure) {
    const float width = float(framebuffer_size.x), height = float(framebuffer_size.y);
    const std::size_t count = game.players.by_id.size();
    // The band spans the full width from height - 10 - 20 * count up to height; with 2 players at
    // height 768 it runs from 718 to 768.
    Hud hud{{0, width, height - BAND_MARGIN - LINE_HEIGHT * float(count), height}, {}};
    for (std::size_t i = 0; i < count; ++i) {
        const model::Player& player = player_with_index(game, i);
        // Row i sits at height - 20 - 20 * i, so at height 768 the first row is at 748 and the
        // second at 728.
        const float y = height - LINE_HEIGHT - LINE_HEIGHT * float(i);
        const std::string shown = kimbly::shortened(label(i, player_names), label_room(width), measure);
        hud.lines.push_back({shown, {width / 2 - GAP, y}, stats(game, player),
                             {width / 2 + GAP, y}, lightened(player_color(i))});
    }
    return hud;
}

}  // namespace velmora::renderer::hud

/*
 * Checks how sight becomes fog: fog_texels turns a SightGrid into an RGBA texture with a one-texel
 * ring round the map, fog_squares turns it into one square per unseen cell, and visible_cells
 * builds the grid from a model for every player or for one filtered player. corner_seen gives the
 * first two a 3 × 3 map with a single seen cell, and the last test turns fog of war off to see
 * both outputs change.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "model_fixture.hpp"
#include "velmora/renderer/fog.hpp"

namespace {

using velmora::model::EntityType;
using velmora::model::Model;
using velmora::model::SightGrid;
using velmora::model::usize;
using namespace velmora::renderer::fog;
using namespace velmora::model::testing;

// Texels are 4 bytes each, row j following row j − 1, and the alpha byte is the fourth.
std::uint8_t alpha_at(const std::vector<std::uint8_t>& texels, usize side, usize i, usize j) {
    return texels[(j * side + i) * 4 + 3];
}

// Only cell (0, 0) of a 3 × 3 map is seen.
SightGrid corner_seen() {
    // Side 3 with all nine counters at 0, so every cell starts unseen until a counter is raised.
    SightGrid sight{3, std::vector<SightGrid::Counter>(9, 0)};
    sight.at(0, 0) = 1;
    return sight;
}

TEST(FogDisplay, TexelsRingTheMapAndClearSeenCells) {
    const auto texels = fog_texels(corner_seen());
    // The texture side is the map side plus 2, so cell (x, y) sits at texel (x + 1, y + 1) and the
    // outer ring stays fogged; colour is white throughout and only alpha varies.
    constexpr usize SIDE = 5;
    ASSERT_EQ(texels.size(), SIDE * SIDE * 4);
    EXPECT_EQ(alpha_at(texels, SIDE, 0, 0), 255);
    EXPECT_EQ(alpha_at(texels, SIDE, SIDE - 1, SIDE - 1), 255);
    EXPECT_EQ(alpha_at(texels, SIDE, 1, 1), 0);  // cell (0, 0)
    EXPECT_EQ(alpha_at(texels, SIDE, 2, 1), 255);
    EXPECT_EQ(alpha_at(texels, SIDE, 1, 2), 255);
    for (usize k = 0; k < SIDE * SIDE; ++k) {
        EXPECT_EQ(texels[k * 4], 255);
        EXPECT_EQ(texels[k * 4 + 1], 255);
        EXPECT_EQ(texels[k * 4 + 2], 255);
    }
}

TEST(FogDisplay, SchematicSquaresCoverUnseenCellsXOuter) {
    const auto squares = fog_squares(corner_seen());
    // Eight squares, one for each of the nine cells but the seen one, listed with x outer: cells
    // (0, 1), (0, 2), (1, 0) and on, each centred half a unit into its cell.
    ASSERT_EQ(squares.size(), 8u);
    EXPECT_EQ(squares[0].center, (kimbly::Vec2F32{0.5f, 1.5f}));
    EXPECT_EQ(squares[1].center, (kimbly::Vec2F32{0.5f, 2.5f}));
    EXPECT_EQ(squares[2].center, (kimbly::Vec2F32{1.5f, 0.5f}));
    EXPECT_EQ(squares[0].half_size, (kimbly::Vec2F32{0.5f, 0.5f}));
    EXPECT_EQ(squares[0].color, FOG_COLOR);
}

TEST(FogDisplay, FilterSelectsWhoseSightCounts) {
    Model state = empty_model(20, true);
    const usize first = add_player(state, 0);
    const usize second = add_player(state, 1);
    add_entity(state, EntityType::MeleeUnit, first, at(1, 1));
    add_entity(state, EntityType::MeleeUnit, second, at(18, 18));

    struct Case {
        std::optional<std::size_t> filter;
        bool sees_first, sees_second;
    };
    // Filter 3 names neither of the two players and sees as much as no filter at all.
    const Case cases[] = {{0, true, false}, {1, false, true}, {3, true, true}, {std::nullopt, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter ? static_cast<int>(*c.filter) : -1);
        const SightGrid sight = visible_cells(state, c.filter);
        EXPECT_EQ(sight.visible(1, 1), c.sees_first);
        EXPECT_EQ(sight.visible(18, 18), c.sees_second);
        EXPECT_FALSE(sight.visible(10, 10));
    }

    // Without fog of war every cell counts as seen whatever the filter: no squares are left, and
    // cell (10, 0), at texel (11, 1) of the 22-texel side, is clear while the ring texel (21, 11)
    // stays fogged.
    state.fog_of_war = false;
    EXPECT_TRUE(fog_squares(visible_cells(state, 0)).empty());
    const auto texels = fog_texels(visible_cells(state, 0));
    EXPECT_EQ(alpha_at(texels, 22, 11, 1), 0);
    EXPECT_EQ(alpha_at(texels, 22, 21, 11), 255);
}

}  // namespace

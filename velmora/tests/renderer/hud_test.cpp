/*
 * Checks hud::layout, which turns a model, the players' names, the window size and a
 * width-measuring callback into a band across the window and one line per player, each with a
 * label, a stats text, their positions and a colour. game_of builds a model with known resources,
 * scores and units, and measure gives every character the same width, so label shortening can be
 * counted in whole characters.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "model_fixture.hpp"
#include "velmora/renderer/hud.hpp"

namespace {

using namespace velmora::model;
using namespace velmora::model::testing;
namespace hud = velmora::renderer::hud;

// Player 0 with an active house and base, an inactive house, two builders
// (one inactive), a melee and a ranged unit; player 1 with nothing but an
// inactive builder.
Model game_of(usize players) {
    Model game = empty_model(80);
    std::vector<usize> ids;
    // Player i gets resource 100 · (i + 1) and score 7 · i, the numbers the stats lines show.
    for (usize i = 0; i < players; ++i) ids.push_back(add_player(game, i, 100 * (i + 1), 7 * i));
    add_entity(game, {EntityType::House, ids[0], at(0, 0)});
    add_entity(game, {EntityType::BuilderBase, ids[0], at(5, 0)});
    add_entity(game, {EntityType::House, ids[0], at(10, 0), std::nullopt, false});
    add_entity(game, {EntityType::BuilderUnit, ids[0], at(20, 0)});
    add_entity(game, {EntityType::BuilderUnit, ids[0], at(21, 0), std::nullopt, false});
    add_entity(game, {EntityType::MeleeUnit, ids[0], at(22, 0)});
    add_entity(game, {EntityType::RangedUnit, ids[0], at(23, 0)});
    add_entity(game, {EntityType::BuilderUnit, ids[1], at(30, 0), std::nullopt, false});
    add_entity(game, {EntityType::Resource, std::nullopt, at(40, 0)});
    return game;
}

// Ten pixels per character, as a font of that one width would draw it.
double measure(std::string_view text) {
    double width = 0;
    // Bytes of the form 10xxxxxx continue a UTF-8 character, so only lead bytes count; the
    // three-byte ellipsis measures 10 like any letter.
    for (char byte : text) width += (static_cast<unsigned char>(byte) & 0xC0) != 0x80 ? 10 : 0;
    return width;
}

TEST(RendererHud, LinesAndBandForTwoAndFourPlayers) {
    struct Case {
        usize players;
        std::vector<std::string> names;
        float band_bottom;
        std::vector<std::string> labels;
    };
    // The band reaches down 20 pixels per line plus 10, so 50 for two players and 90 for four;
    // names beyond the player count are ignored, and a missing name falls back to Player n.
    const Case cases[] = {
        {2, {}, 600 - 50, {"Player 1:", "Player 2:"}},
        {2, {"Ann"}, 600 - 50, {"1. Ann:", "Player 2:"}},
        {4, {"Ann", "Bob", "Cy", "Di", "extra"}, 600 - 90, {"1. Ann:", "2. Bob:", "3. Cy:", "4. Di:"}},
        // A name wider than the label's room (190 pixels, 19 characters)
        // gives up its middle, and leaves the players' log lines theirs.
        {2, {"Abcdefghijklmnopqrstuvwxyz0123456789", std::string(15, 'x')}, 600 - 50,
         {"1. Abcdef…23456789:", "2. xxxxxxxxxxxxxxx:"}},
    };
    // The long name keeps 6 characters before the ellipsis and 8 after: "1. ", 6 + 1 + 8 and the
    // colon make 19 characters, exactly 190 pixels, while 15 x's also make 19 and stay whole.
    for (const auto& c : cases) {
        const auto layout = hud::layout(game_of(c.players), c.names, {800, 600}, measure);
        EXPECT_EQ(layout.band, (kimbly::AabbF32{0, 800, c.band_bottom, 600})) << c.players;
        ASSERT_EQ(layout.lines.size(), c.players);
        for (usize i = 0; i < c.players; ++i) {
            const auto& line = layout.lines[i];
            EXPECT_EQ(line.label, c.labels[i]);
            EXPECT_LE(measure(line.label), hud::label_room(800));
            // Line positions step down 20 pixels per player from y = 580, labels at x = 390 and
            // stats at x = 410.
            EXPECT_EQ(line.label_position, (kimbly::Vec2F32{390, 580 - 20.0f * float(i)}));
            EXPECT_EQ(line.stats_position, (kimbly::Vec2F32{410, 580 - 20.0f * float(i)}));
        }
    }
}

TEST(RendererHud, StatsCountActiveProvidersAndEveryUnit) {
    const auto layout = hud::layout(game_of(4), {}, {800, 600}, measure);
    // Population counts every unit of the player, the inactive builder included, so player 0 has 4
    // and player 1 has 1; the second number is 10 for player 0 and 0 for players with no
    // buildings.
    const std::string expected[] = {
        "resource = 100, population = 4/10 (2 b, 1 m, 1 r), score = 0",
        "resource = 200, population = 1/0 (1 b, 0 m, 0 r), score = 7",
        "resource = 300, population = 0/0 (0 b, 0 m, 0 r), score = 14",
        "resource = 400, population = 0/0 (0 b, 0 m, 0 r), score = 21",
    };
    // Colours go by player index, one fixed colour per slot.
    const kimbly::ColorF32 colors[] = {{0.5f, 0.5f, 1, 1}, {0.5f, 0.9f, 0.5f, 1}, {1, 0.5f, 0.5f, 1}, {0.9f, 0.75f, 0.5f, 1}};
    for (usize i = 0; i < 4; ++i) {
        EXPECT_EQ(layout.lines[i].stats, expected[i]);
        EXPECT_EQ(layout.lines[i].color, colors[i]) << i;
    }
}

TEST(RendererHud, PlayersAreFoundByIndexNotId) {
    Model game = empty_model(80);
    // Ids in the opposite order of the indices.
    game.players.by_id[5] = Player{5, 0, 0, 11};
    game.players.by_id[3] = Player{3, 1, 0, 22};
    const auto layout = hud::layout(game, {}, {800, 600}, measure);
    EXPECT_EQ(layout.lines[0].stats.substr(0, 15), "resource = 11, ");
    EXPECT_EQ(layout.lines[1].stats.substr(0, 15), "resource = 22, ");
}

}  // namespace

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include <kimbly/chacha20.hpp>
#include <pakko/memory_io.hpp>
#include <pakko/pakko.hpp>
#include <tarnwick/lib/messages.hpp>
#include <tarnwick/player/encode_buffer.hpp>
#include <tarnwick/player/stream.hpp>

#include "model_fixture.hpp"
#include "velmora/game.hpp"
#include "velmora/model/init.hpp"
#include "velmora/model/player_view.hpp"
#include "velmora/model/seen_entities.hpp"
#include "velmora/quickstart_player.hpp"

namespace velmora::model {
namespace {

using namespace testing;
using Traits = tarnwick::GameTraits<Model>;
using Bytes = std::vector<std::byte>;

Bytes encoded_from_state(const Model& model, usize index) {
    tarnwick::player::EncodeBuffer out;
    Traits::encode_player_view(model, index, out);
    return {out.bytes().begin(), out.bytes().end()};
}

Model started(usize players, OptionsPreset preset, usize ticks = 0) {
    auto rng = kimbly::rng::ChaCha20Rng::seed_from_u64(7);
    Model model = init(rng, players, options_from(std::move(preset)));
    for (usize tick = 0; tick < ticks; ++tick) play(model, rng);
    return model;
}

// Four players in fog, with squares of every size against the edges and
// corners of the map, where each frame's conversion subtracts the size.
Model squares_at_the_edges() {
    Model model = empty_model(80, true);
    for (usize index = 0; index < 4; ++index) add_player(model, index, 100 + index, 7 * index);
    const usize p1 = 1, p2 = 2, p3 = 3, p4 = 4;
    add_entity(model, EntityType::MeleeBase, p1, {75, 75});
    add_entity(model, EntityType::House, p2, {77, 0});
    add_entity(model, EntityType::Turret, p3, {0, 78});
    add_entity(model, EntityType::RangedBase, p4, {0, 0});
    add_entity(model, EntityType::BuilderUnit, p1, {79, 40});
    add_entity(model, EntityType::Wall, p2, {40, 79});
    add_entity(model, EntityType::Resource, std::nullopt, {79, 79});
    add_entity(model, EntitySpec{EntityType::House, p3, {60, 77}, 1, false});
    // Sees only the near corner of p1's base and of its house.
    add_entity(model, EntityType::RangedUnit, p4, {66, 70});
    return model;
}

// Every player of a Finals start but the last, whose entities are all gone.
Model one_player_left_with_nothing() {
    Model model = started(4, OptionsPreset{Finals{}}, 5);
    const usize last = viewer_with_index(model, 3).id;
    erase_if(model.entities.by_id, [&](const auto& entry) { return entry.second.player_id == last; });
    return model;
}

// Without fog, a unit of the first player's off the map: seen by its owner
// alone.
Model off_the_map_without_fog() {
    Model model = started(2, OptionsPreset{Round1{}});
    add_entity(model, EntityType::BuilderUnit, viewer_with_index(model, 0).id, {model.map_size, 3});
    return model;
}

TEST(PlayerViewEncoding, SameBytesAsTheBuiltViewForEveryPlayer) {
    const std::vector<std::pair<std::string, Model>> cases = {
        {"Round1 start, no fog", started(2, OptionsPreset{Round1{}})},
        {"Round1 after some ticks", started(2, OptionsPreset{Round1{}}, 30)},
        {"no fog, a unit off the map", off_the_map_without_fog()},
        {"Finals, four players in fog", started(4, OptionsPreset{Finals{}}, 12)},
        {"squares at the edges", squares_at_the_edges()},
        {"a player with nothing left", one_player_left_with_nothing()},
    };
    for (const auto& [name, model] : cases) {
        for (usize index = 0; index < Traits::player_count(model); ++index) {
            EXPECT_EQ(encoded_from_state(model, index), pakko::to_bytes(player_view(model, index)))
                << name << ", player " << index;
        }
    }
}

// The states whose views are prepared together in the tests below.
std::vector<std::pair<std::string, Model>> prepared_view_cases() {
    return {
        {"Round1 start, no fog", started(2, OptionsPreset{Round1{}})},
        {"no fog, a unit off the map", off_the_map_without_fog()},
        {"Finals, four players in fog", started(4, OptionsPreset{Finals{}}, 12)},
        {"squares at the edges", squares_at_the_edges()},
        {"a player with nothing left", one_player_left_with_nothing()},
    };
}

// Views prepared together are the views made one by one, built and as bytes.
TEST(PreparedViews, GiveEveryPlayerTheViewMadeAlone) {
    const auto cases = prepared_view_cases();
    for (const auto& [name, model] : cases) {
        std::vector<PlayerView> alone;
        std::vector<Bytes> alone_bytes;
        for (usize index = 0; index < Traits::player_count(model); ++index) {
            alone.push_back(player_view(model, index));
            alone_bytes.push_back(encoded_from_state(model, index));
        }
        const auto prepared = Traits::prepare_views(model);
        for (usize index = 0; index < Traits::player_count(model); ++index) {
            EXPECT_EQ(player_view(model, index), alone[index]) << name << ", player " << index;
            EXPECT_EQ(encoded_from_state(model, index), alone_bytes[index]) << name << ", player " << index;
        }
    }
}

// A player's own entities, prepared or not, are those its view holds that it
// owns, with the same sizes, whichever list of the prepared ones is made
// first.
TEST(PreparedViews, GiveEveryPlayerItsOwnEntitiesAsItsViewHasThem) {
    const auto cases = prepared_view_cases();
    using Picks = std::vector<std::pair<usize, usize>>;
    const auto ids_and_sizes = [](std::span<const SeenEntity> picks, std::optional<usize> owner) {
        Picks out;
        for (const SeenEntity& seen : picks)
            if (!owner || seen.entity->player_id == owner) out.emplace_back(seen.entity->id, seen.size);
        return out;
    };
    for (const auto& [name, model] : cases) {
        for (const bool own_first : {true, false}) {
            std::vector<Picks> expected;
            std::vector<Picks> alone;
            for (const Player& player : model.players.iter()) {
                expected.push_back(ids_and_sizes(seen_entities(model, player), player.id));
                alone.push_back(ids_and_sizes(own_entities(model, player), std::nullopt));
            }
            const auto prepared = Traits::prepare_views(model);
            std::size_t at = 0;
            for (const Player& player : model.players.iter()) {
                if (!own_first) seen_entities(model, player);
                EXPECT_EQ(alone[at], expected[at]) << name << ", player " << player.index;
                EXPECT_EQ(ids_and_sizes(own_entities(model, player), std::nullopt), expected[at])
                    << name << ", player " << player.index << (own_first ? ", own first" : ", picks first");
                ++at;
            }
        }
    }
}

// Sight changes a player or two at a time from tick to tick; every tick's
// prepared views still match the views made alone, also when a state with
// other players and another map is prepared in between.
TEST(PreparedViews, FollowEveryPlayersSightFromTickToTick) {
    auto rng = kimbly::rng::ChaCha20Rng::seed_from_u64(11);
    Model model = init(rng, 4, options_from(OptionsPreset{Finals{}}));
    const Model between = squares_at_the_edges();
    Model two = started(2, OptionsPreset{Finals{}}, 3);
    two.map_size = 60;
    erase_if(two.entities.by_id, [](const auto& entry) {
        return entry.second.position.x >= 50 || entry.second.position.y >= 50;
    });
    const auto check = [](const Model& state, const std::string& name) {
        std::vector<PlayerView> alone;
        for (usize index = 0; index < Traits::player_count(state); ++index) alone.push_back(player_view(state, index));
        const auto prepared = Traits::prepare_views(state);
        for (usize index = 0; index < Traits::player_count(state); ++index)
            ASSERT_EQ(player_view(state, index), alone[index]) << name << ", player " << index;
    };
    for (usize tick = 0; tick < 40; ++tick) {
        check(model, "tick " + std::to_string(tick));
        if (tick % 10 == 9) check(tick % 20 == 9 ? between : two, "between, tick " + std::to_string(tick));
        // Built-in players, so that units move and sight changes.
        std::map<std::size_t, Action> actions;
        for (usize index = 0; index < 4; ++index) actions[index] = quickstart_player::decide(player_view(model, index));
        Traits::process_turn(model, rng, actions);
    }
}

// Only the prepared state, and only while its holder lives, is served from
// what was prepared: another state, or the same one changed afterwards,
// gets views of its own.
TEST(PreparedViews, ServeOnlyTheirStateWhileHeld) {
    Model model = squares_at_the_edges();
    Model other = model;
    // A unit of the first player's own, seen by it wherever it stands.
    const usize moved = add_entity(other, EntityType::RangedUnit, 1, {70, 70});
    const auto seen_by_first = [](const Model& state, usize id) {
        for (const Entity& entity : player_view(state, 0).entities)
            if (entity.id == id) return true;
        return false;
    };
    {
        const auto prepared = Traits::prepare_views(model);
        EXPECT_TRUE(seen_by_first(other, moved));
        EXPECT_EQ(encoded_from_state(other, 0), pakko::to_bytes(player_view(other, 0)));
    }
    model = other;
    EXPECT_TRUE(seen_by_first(model, moved));
}

TEST(PlayerViewEncoding, ValueOutOfRangeFailsAsTheBuiltViewDoes) {
    const auto error_of = [](auto&& encode) -> std::string {
        try {
            encode();
        } catch (const pakko::IoError& error) {
            return error.what();
        }
        return "no error";
    };
    Model score = squares_at_the_edges();
    score.players.by_id.at(3).score = usize{1} << 31;
    Model health = squares_at_the_edges();
    health.entities.by_id.begin()->second.health = usize{1} << 40;
    for (const Model* model : {&score, &health}) {
        const std::string expected = error_of([&] { pakko::to_bytes(player_view(*model, 0)); });
        EXPECT_NE(expected, "no error");
        EXPECT_EQ(error_of([&] { encoded_from_state(*model, 0); }), expected);
    }
}

// The client's side: a scripted answer to read, and every byte written.
class Wire {
public:
    explicit Wire(usize actions) {
        const Bytes action = pakko::to_bytes(
            tarnwick::ClientMessage<Model>{tarnwick::client_message::ActionMessage<Model>{Action{}}});
        for (usize i = 0; i < actions; ++i) answers_.insert(answers_.end(), action.begin(), action.end());
    }

    std::unique_ptr<tarnwick::player::stream::StreamPlayer<Model>> player() {
        return std::make_unique<tarnwick::player::stream::StreamPlayer<Model>>(
            std::make_unique<pakko::MemoryReader>(answers_), std::make_unique<pakko::VecWriter>(sent_));
    }

    Bytes take_sent() { return std::exchange(sent_, {}); }

private:
    Bytes answers_;
    Bytes sent_;
};

TEST(PlayerViewEncoding, StreamPlayerSendsTheSameRequestFromTheState) {
    const Model model = started(4, OptionsPreset{Finals{}}, 3);
    tarnwick::player::DebugHandlersOf<Model> handlers{[](std::size_t, bool, auto) {},
                                                      [](std::size_t) { return DebugState{}; }};
    for (usize index = 0; index < 4; ++index) {
        tarnwick::player::DebugInterfaceOf<Model> debug(index, handlers, false);
        for (auto* debug_interface : {static_cast<decltype(&debug)>(nullptr), &debug}) {
            Wire wire(2);
            auto player = wire.player();
            player->get_action_from_state(model, index, debug_interface);
            const Bytes from_state = wire.take_sent();
            player->get_action(player_view(model, index), debug_interface);
            const Bytes from_view = wire.take_sent();
            const Bytes expected = pakko::to_bytes(tarnwick::ServerMessage<Model>{
                tarnwick::server_message::GetAction<Model>{player_view(model, index), debug_interface != nullptr}});
            EXPECT_EQ(from_state, expected) << index;
            EXPECT_EQ(from_view, expected) << index;
        }
    }
}

}  // namespace
}  // namespace velmora::model

#include "velmora/model/seen_entities.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <span>

namespace velmora::model {

namespace {

// The picks of one player, written from `out` on; returns the end.
SeenEntity* pick(const Model& model, const Player& player, SeenEntity* out) {
    const std::array<usize, ENTITY_TYPE_COUNT> sizes = square_sizes(model);
    const usize me = player.id;
    // Without fog every cell of the map is visible and no grid is read. With
    // it, the tick that follows the views plans with the same grids.
    if (!model.fog_of_war) {
        for (const Entity& entity : model.entities.iter()) {
            const usize size = sizes.at(static_cast<std::size_t>(entity.entity_type));
            if (seen_without_fog(entity, size, me, model.map_size)) *out++ = {&entity, size};
        }
        return out;
    }
    const std::shared_ptr<const SightGrid> grid = shared_sight_range_map(model, &player);
    for (const Entity& entity : model.entities.iter()) {
        const usize size = sizes.at(static_cast<std::size_t>(entity.entity_type));
        if (entity.player_id != me && !sees_square(*grid, entity.position, size)) continue;
        *out++ = {&entity, size};
    }
    return out;
}

// Which players see each cell, bit p for the p-th prepared player, from
// their grids: one byte per cell to read for all the players at once. Only
// the bits of a player whose grid changed are made again: the grids they were
// made from are held, and a held grid never changes, so the same grid means
// the same bits. Most ticks change few players' sight, if any.
class CombinedSight {
public:
    const std::uint8_t* of(std::span<const std::shared_ptr<const SightGrid>> grids) {
        const usize cells = grids.empty() ? 0 : grids[0]->counters.size();
        if (grids.size() != made_from_.size() || cells != seen_by_.size()) {
            made_from_.assign(grids.size(), nullptr);
            seen_by_.assign(cells, 0);
        }
        for (std::size_t p = 0; p < grids.size(); ++p) {
            if (grids[p] == made_from_[p]) continue;
            made_from_[p] = grids[p];
            const SightGrid::Counter* counters = grids[p]->counters.data();
            const auto bit = static_cast<std::uint8_t>(1u << p);
            std::uint8_t* out = seen_by_.data();
            for (usize cell = 0; cell < cells; ++cell)
                out[cell] = static_cast<std::uint8_t>((out[cell] & ~bit) | (counters[cell] != 0 ? bit : 0));
        }
        return seen_by_.data();
    }

private:
    std::vector<std::shared_ptr<const SightGrid>> made_from_;
    std::vector<std::uint8_t> seen_by_;
};

// The players who see any cell of the square of side `size` at (x, y).
unsigned square_seen_by(const std::uint8_t* seen_by, usize m, usize x, usize y, usize size) {
    const usize x_end = std::min(x + size, m);
    const usize y_end = std::min(y + size, m);
    unsigned bits = 0;
    for (usize cx = x; cx < x_end; ++cx)
        for (usize cy = y; cy < y_end; ++cy) bits |= seen_by[cx * m + cy];
    return bits;
}

// The one walk of PreparedViews, for a number of players fixed at compile
// time, so that every player's list end and id stays in a register. An
// entity anyone sees is written at every player's list end, and the end moves
// on only for the players who see it: no branch on what each player sees,
// which no predictor can guess.
struct Walk {
    const Model& model;
    const std::array<usize, ENTITY_TYPE_COUNT>& sizes;
    const std::array<usize, FRAME_COUNT>& ids;
    // Null without fog.
    const std::uint8_t* seen_by;
    std::array<SeenEntity*, FRAME_COUNT>& ends;

    template <std::size_t N, bool FOG>
    void run() {
        std::array<usize, N> id;
        std::array<SeenEntity*, N> end;
        for (std::size_t p = 0; p < N; ++p) {
            id[p] = ids[p];
            end[p] = ends[p];
        }
        constexpr unsigned EVERYONE = (1u << N) - 1;
        const usize m = model.map_size;
        for (const Entity& entity : model.entities.iter()) {
            const usize size = sizes.at(static_cast<std::size_t>(entity.entity_type));
            const usize x = entity.position.x;
            const usize y = entity.position.y;
            const bool on_map = x < m && y < m;
            // Without fog every square on the map is seen; with it, most
            // entities are single cells.
            unsigned seen = 0;
            if (FOG && size == 1 && on_map)
                seen = seen_by[x * m + y];
            else if (size != 0 && on_map)
                seen = FOG ? square_seen_by(seen_by, m, x, y, size) : EVERYONE;
            if (entity.player_id) {
                const usize owner = *entity.player_id;
                for (std::size_t p = 0; p < N; ++p) seen |= static_cast<unsigned>(owner == id[p]) << p;
            }
            // Most of the map lies in everyone's fog, with most of the
            // resources in it.
            if (seen == 0) continue;
            const SeenEntity pick{&entity, size};
            for (std::size_t p = 0; p < N; ++p) {
                *end[p] = pick;
                end[p] += (seen >> p) & 1u;
            }
        }
        for (std::size_t p = 0; p < N; ++p) ends[p] = end[p];
    }
};

// Without fog every player sees every square on the map, so one list of
// picks serves them all, written from `out` on. Only an entity off the map or
// without a square, which no valid state holds, is seen by its owner alone:
// then there is no shared list, and the end is null.
SeenEntity* pick_all(const Model& model, const std::array<usize, ENTITY_TYPE_COUNT>& sizes, SeenEntity* out) {
    for (const Entity& entity : model.entities.iter()) {
        const usize size = sizes.at(static_cast<std::size_t>(entity.entity_type));
        if (!square_on_map(entity, size, model.map_size)) return nullptr;
        *out++ = {&entity, size};
    }
    return out;
}

// The prepared state of this thread, if any, and the room its picks take,
// which only ever grows.
thread_local const PreparedViews* prepared = nullptr;
thread_local std::array<std::vector<SeenEntity>, FRAME_COUNT> prepared_room;
thread_local std::array<std::vector<SeenEntity>, FRAME_COUNT> own_room;
thread_local CombinedSight prepared_sight;

// The start of `room`, grown to hold one pick for every entity of the game.
SeenEntity* room_for(std::vector<SeenEntity>& room, const Model& model) {
    if (room.size() < model.entities.by_id.size()) room.resize(model.entities.by_id.size());
    return room.data();
}

}  // namespace

std::array<usize, ENTITY_TYPE_COUNT> square_sizes(const Model& model) {
    std::array<usize, ENTITY_TYPE_COUNT> sizes{};
    for (const auto& [type, properties] : model.entity_properties.value)
        sizes.at(static_cast<std::size_t>(type)) = properties.size;
    return sizes;
}

PreparedViews::PreparedViews(const Model& model) {
    if (prepared != nullptr) return;
    const std::size_t count = model.players.by_id.size();
    if (count == 0 || count > FRAME_COUNT) return;
    for (const Player& player : model.players.iter())
        if (player.index >= FRAME_COUNT) return;
    for (const Player& player : model.players.iter()) player_ids_[count_++] = player.id;
    model_ = &model;
    prepared = this;
}

PreparedViews::~PreparedViews() {
    if (prepared == this) prepared = nullptr;
}

void PreparedViews::make_picks() const {
    picks_made_ = true;
    const Model& model = *model_;
    const std::array<usize, ENTITY_TYPE_COUNT> sizes = square_sizes(model);
    // One walk gathers every player's sight, and the grids land where the
    // views would have looked them up, and where the next tick will.
    std::map<usize, std::shared_ptr<const SightGrid>> grids;
    const bool fog = model.fog_of_war;
    if (fog) shared_sight_range_maps(model, grids);
    std::array<std::shared_ptr<const SightGrid>, FRAME_COUNT> sight{};
    std::array<SeenEntity*, FRAME_COUNT> ends{};
    for (std::size_t p = 0; p < count_; ++p) {
        if (fog) sight[p] = grids.at(player_ids_[p]);
        // Room for every entity: a write past the last pick lands at most on
        // the slot of the entity being walked.
        ends[p] = room_for(prepared_room[p], model);
    }
    if (!fog) {
        if (const SeenEntity* end = pick_all(model, sizes, ends[0])) {
            picks_.fill({ends[0], end});
            return;
        }
    }
    const std::uint8_t* seen_by = fog ? prepared_sight.of(std::span(sight.data(), count_)) : nullptr;
    Walk walk{model, sizes, player_ids_, seen_by, ends};
    switch (count_) {
        case 1:
            fog ? walk.run<1, true>() : walk.run<1, false>();
            break;
        case 2:
            fog ? walk.run<2, true>() : walk.run<2, false>();
            break;
        case 3:
            fog ? walk.run<3, true>() : walk.run<3, false>();
            break;
        default:
            fog ? walk.run<FRAME_COUNT, true>() : walk.run<FRAME_COUNT, false>();
            break;
    }
    for (std::size_t p = 0; p < count_; ++p) picks_[p] = {prepared_room[p].data(), ends[p]};
}

void PreparedViews::make_own() const {
    own_made_ = true;
    const Model& model = *model_;
    const std::array<usize, ENTITY_TYPE_COUNT> sizes = square_sizes(model);
    std::array<SeenEntity*, FRAME_COUNT> ends{};
    for (std::size_t p = 0; p < count_; ++p) ends[p] = room_for(own_room[p], model);
    for (const Entity& entity : model.entities.iter()) {
        if (!entity.player_id) continue;
        const usize owner = *entity.player_id;
        const SeenEntity pick{&entity, sizes.at(static_cast<std::size_t>(entity.entity_type))};
        // Written at every list's end; only the owner's moves on.
        for (std::size_t p = 0; p < count_; ++p) {
            *ends[p] = pick;
            ends[p] += owner == player_ids_[p] ? 1 : 0;
        }
    }
    for (std::size_t p = 0; p < count_; ++p) own_[p] = {own_room[p].data(), ends[p]};
}

std::optional<std::span<const SeenEntity>> PreparedViews::picks_of(const Model& model, usize player_id) const {
    const std::optional<std::size_t> at = slot_of(model, player_id);
    if (!at) return std::nullopt;
    if (!picks_made_) make_picks();
    return picks_[*at];
}

std::optional<std::span<const SeenEntity>> PreparedViews::own_of(const Model& model, usize player_id) const {
    const std::optional<std::size_t> at = slot_of(model, player_id);
    if (!at) return std::nullopt;
    if (!own_made_) make_own();
    return own_[*at];
}

std::optional<std::size_t> PreparedViews::slot_of(const Model& model, usize player_id) const {
    if (&model != model_) return std::nullopt;
    for (std::size_t at = 0; at < count_; ++at)
        if (player_ids_[at] == player_id) return at;
    return std::nullopt;
}

std::span<const SeenEntity> seen_entities(const Model& model, const Player& player) {
    if (player.index >= FRAME_COUNT) no_frame(player.index);
    if (prepared != nullptr)
        if (auto picks = prepared->picks_of(model, player.id)) return *picks;
    // The list only ever grows, to room for every entity of the game, which
    // no view sees more of.
    thread_local std::vector<SeenEntity> room;
    SeenEntity* const start = room_for(room, model);
    return {start, pick(model, player, start)};
}

std::span<const SeenEntity> own_entities(const Model& model, const Player& player) {
    if (player.index >= FRAME_COUNT) no_frame(player.index);
    if (prepared != nullptr)
        if (auto own = prepared->own_of(model, player.id)) return *own;
    thread_local std::vector<SeenEntity> room;
    SeenEntity* const start = room_for(room, model);
    SeenEntity* out = start;
    const std::array<usize, ENTITY_TYPE_COUNT> sizes = square_sizes(model);
    for (const Entity& entity : model.entities.iter())
        if (entity.player_id == player.id) *out++ = {&entity, sizes.at(static_cast<std::size_t>(entity.entity_type))};
    return {start, out};
}

}  // namespace velmora::model

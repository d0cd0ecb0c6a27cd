#pragma once
// The band across the top of the window with one line per player: its
// label, right-aligned to the left of the middle, and its figures,
// left-aligned to the right of it, in the player's colour lightened halfway
// to white. Every player is shown, whatever the filter of the views. The
// outer half of the left column is the players' log lines' (they start at
// the top left): a label wider than the inner half is shortened to it.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <kimbly/aabb.hpp>
#include <kimbly/color.hpp>
#include <kimbly/vec2.hpp>

#include "velmora/model/model.hpp"

namespace velmora::renderer::hud {

inline constexpr float TEXT_SIZE = 16;
inline constexpr kimbly::ColorF32 BAND_COLOR{0, 0, 0, 0.8f};

struct Line {
    std::string label;  // shortened to the room it has
    kimbly::Vec2F32 label_position;
    std::string stats;
    kimbly::Vec2F32 stats_position;
    kimbly::ColorF32 color;
};

struct Hud {
    kimbly::AabbF32 band;
    std::vector<Line> lines;
};

// "{i + 1}. {name}:" when the names reach index i, else "Player {i + 1}:".
std::string label(std::size_t index, const std::vector<std::string>& player_names);

// "resource = …, population = used/provided (b b, m m, r r), score = …": the
// population provided counts active entities only; the builders', melee
// and ranged units' uses count whether active or not.
std::string stats(const model::Model& game, const model::Player& player);

// The width a label's room has in a framebuffer `width` pixels wide.
float label_room(float width);

// `measure`: the width a text takes on screen at TEXT_SIZE. A player missing
// for an index below the player count, or an entity type missing from the
// properties table, stops the program.
Hud layout(const model::Model& game, const std::vector<std::string>& player_names,
           kimbly::Vec2Usize framebuffer_size, const std::function<double(std::string_view)>& measure);

}  // namespace velmora::renderer::hud

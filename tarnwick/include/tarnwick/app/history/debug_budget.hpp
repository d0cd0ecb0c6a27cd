#pragma once
// Bounds on the debug data the viewer keeps of each player: player programs
// are not trusted, every tick's data is kept for the whole match, and what
// the debug updates sent is kept until the player clears it. An item that
// would pass a bound is dropped, and the player is told of in the log once
// per tick for each map (once per match for the match's bound).
#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string_view>
#include <utility>

namespace tarnwick::app::history {

inline constexpr std::string_view LOG_TARGET = "tarnwick::app::history";

// Which of a player's two maps an item joins.
enum class DebugDataMapKind {
    // Sent while choosing the actions of a tick; kept with that tick.
    Tick,
    // Sent while answering debug updates; kept until the player clears it.
    DebugUpdates,
};

// Sizes are what the kept items cost in memory: the records and what they
// hold on the heap. The viewer keeps a copy of the shown maps besides the
// history's, so four players at every bound, with the window's own memory,
// stay below 1 GiB.
// What one player may keep for one tick, and in the debug updates' map.
inline constexpr std::uint64_t MAX_DEBUG_BYTES_PER_TICK = std::uint64_t{8} << 20;
// What one player's ticks may keep in all.
inline constexpr std::uint64_t MAX_DEBUG_BYTES_PER_MATCH = std::uint64_t{96} << 20;

class DebugDataBudget {
public:
    // Whether an item of `size` may join the `kept` bytes the player keeps
    // now in the map of `kind`. Logs the first refusal of each bound.
    bool admit(std::size_t player_index, DebugDataMapKind kind, std::uint64_t kept, std::uint64_t size);
    // The tick's map is frozen with `kept` bytes of this player.
    void keep_tick(std::size_t player_index, std::uint64_t kept);
    // A new tick begins: each bound of a tick may be reported again.
    void next_tick();

private:
    std::map<std::size_t, std::uint64_t> match_total_;
    std::set<std::pair<std::size_t, DebugDataMapKind>> told_this_tick_;
    std::set<std::size_t> told_of_match_;
};

}  // namespace tarnwick::app::history

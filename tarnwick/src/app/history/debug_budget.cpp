/*
 * Caps how much debug data each player may keep. The per-tick cap applies to both kinds of map,
 * and a per-match cap applies to all but debug updates. admit is asked before data is kept,
 * keep_tick adds what a tick kept to the player's match total, and next_tick reopens the per-tick
 * warnings. Each per-tick limit therefore warns at most once per tick for each player and kind,
 * and the match limit at most once per player per match.
 */
#include "tarnwick/app/history/debug_budget.hpp"

#include <kimbly/logger.hpp>

namespace tarnwick::app::history {

namespace {

void warn_of_map(std::size_t player_index, DebugDataMapKind kind) {
    if (kind == DebugDataMapKind::Tick) {
        kimbly::logger::warn(LOG_TARGET, "Player {} sent more than {} bytes of debug data for one tick; the rest is dropped",
                             player_index, MAX_DEBUG_BYTES_PER_TICK);
    } else {
        kimbly::logger::warn(LOG_TARGET,
                             "Player {} keeps more than {} bytes of debug data from debug updates; the rest is dropped",
                             player_index, MAX_DEBUG_BYTES_PER_TICK);
    }
}

}  // namespace

bool DebugDataBudget::admit(std::size_t player_index, DebugDataMapKind kind, std::uint64_t kept, std::uint64_t size) {
    // kept is what this map already holds. Adding size beyond the per-tick cap refuses, and the
    // warning is logged only when this player and kind first hit the cap this tick.
    if (kept + size > MAX_DEBUG_BYTES_PER_TICK) {
        if (told_this_tick_.insert({player_index, kind}).second) warn_of_map(player_index, kind);
        return false;
    }
    // Debug updates are held only to the per-tick cap and never count toward the match total.
    if (kind == DebugDataMapKind::DebugUpdates) return true;
    const auto total = match_total_.find(player_index);
    // Only totals recorded through keep_tick count toward the match limit, on top of what the
    // current tick already keeps.
    if (total != match_total_.end() && total->second + kept + size > MAX_DEBUG_BYTES_PER_MATCH) {
        if (told_of_match_.insert(player_index).second) {
            kimbly::logger::warn(LOG_TARGET,
                                 "Player {} sent more than {} bytes of debug data in this match; the rest is dropped",
                                 player_index, MAX_DEBUG_BYTES_PER_MATCH);
        }
        return false;
    }
    return true;
}

// The first call for a player creates the total at zero.
void DebugDataBudget::keep_tick(std::size_t player_index, std::uint64_t kept) { match_total_[player_index] += kept; }

void DebugDataBudget::next_tick() { told_this_tick_.clear(); }

}  // namespace tarnwick::app::history

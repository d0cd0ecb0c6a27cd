#include "velmora/keyboard_player_presence.hpp"

#include <atomic>

namespace velmora::keyboard_player {

namespace {

// Players live on the match thread, and the camera asks on the main thread.
std::atomic<int> present{0};

}  // namespace

Presence::Presence() { present.fetch_add(1); }
Presence::Presence(const Presence&) { present.fetch_add(1); }
Presence::~Presence() { present.fetch_sub(1); }

bool in_play() { return present.load() > 0; }

}  // namespace velmora::keyboard_player

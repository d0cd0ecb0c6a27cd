#pragma once
// Whether a match now has a keyboard player. The person watching then drives
// that player with the mouse, and a gesture that means something to it is
// left to it alone: the camera does not also move with it.
namespace velmora::keyboard_player {

// Held by each keyboard player of a match for as long as the player lives.
class Presence {
public:
    Presence();
    Presence(const Presence&);
    Presence& operator=(const Presence&) = default;
    ~Presence();
};

// Whether a keyboard player is in a match now; from any thread.
bool in_play();

}  // namespace velmora::keyboard_player

#pragma once
// The standard descriptors the program was started without. Start-up puts
// /dev/null in their place, so that no file opened later takes their
// numbers; a save to one of them is a save the user asked for and that
// cannot be made, never a save into /dev/null.
namespace kimbly::platform {

// Whether `fd` (0, 1 or 2) was closed when set_up_process() ran; false for
// any other number, and before it ran.
bool closed_at_start(int fd) noexcept;

}  // namespace kimbly::platform

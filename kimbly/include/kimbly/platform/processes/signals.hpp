#pragma once
// How the program meets signals: a departed peer and a full file-size limit
// are error values, never a killed process.
namespace kimbly::platform {

// Ignores SIGPIPE, so that a write to a departed peer fails with EPIPE
// (sockets also send with MSG_NOSIGNAL), and SIGXFSZ, so that a write past
// the file-size limit fails with EFBIG, and the save says so and leaves the
// old file. Which of the two the program was started ignoring is kept:
// children start with the dispositions the program was given, so only the
// ones ignored here get their default action back (Child). A signal
// that ends the program needs nothing here: the watch of each child's group
// ends the group when the program is gone, however it went. Called once,
// before any thread or child starts.
void set_up_signals();

}  // namespace kimbly::platform

#pragma once
// How the program meets signals: a departed peer and a full file-size limit
// are error values, never a killed process; and a stop from the terminal or
// by name leaves no file behind that the program made for a save not begun.
#include <functional>
#include <optional>
#include <string_view>

#include "kimbly/platform/core/file_identity.hpp"

namespace kimbly::platform {

// Ignores SIGPIPE, so that a write to a departed peer fails with EPIPE
// (sockets also send with MSG_NOSIGNAL), and SIGXFSZ, so that a write past
// the file-size limit fails with EFBIG, and the save says so and leaves the
// old file. Gives SIGCHLD its default action, whatever the program was
// started with: ignored, it has the system reap the program's children
// unseen, and a wait for one never ends. Children start with the default
// action of every signal but SIGTTOU, whatever the program was given or set
// (processes/child_signals.hpp).
//
// SIGINT, SIGTERM and SIGHUP, where the program was not started ignoring
// them, still end it as they would have, killed by that signal, once the
// files held for removal at a stop (RemovedAtStop) are removed. Nothing else
// needs to happen at a stop: the watch of each child's group ends the group
// when the program is gone, however it went. Called once, before any thread
// or child starts.
void set_up_signals();

// Sets the action of `signal` to `handler` (SIG_DFL, SIG_IGN or a
// function), with no flags and nothing blocked while it runs. Safe in a
// handler and after fork.
void set_action(int signal, void (*handler)(int)) noexcept;

// While it lives, the file `file`, named `name` in the open folder `folder`,
// is removed when SIGINT, SIGTERM or SIGHUP stops the program: a file made
// at start-up for a save that no stop lets begin, or the lock file of a
// folder a run writes. Only that file: whatever
// holds the name by then is compared with it first, so a file put in its
// place is never removed. `folder` must stay open while this lives. Without
// set_up_signals(), or where the program ignores the signal, nothing is
// removed. The slots are few; when all are taken, nothing is held. Throws
// nothing.
class RemovedAtStop {
public:
    RemovedAtStop() = default;
    RemovedAtStop(int folder, std::string_view name, FileIdentity file) noexcept;
    // Makes the file `name` in `folder` by `make`, which gives its identity
    // (none where it made nothing, which holds nothing) and throws nothing,
    // and holds it: a stop that comes meanwhile, in any thread, waits until
    // it is held, so that no file made here outlives a stop the program
    // hears of. Once a stop is under way, nothing is made, and the calling
    // thread waits for the stop to end the program.
    static RemovedAtStop made(int folder, std::string_view name,
                              const std::function<std::optional<FileIdentity>()>& make);
    ~RemovedAtStop();
    RemovedAtStop(RemovedAtStop&& other) noexcept;
    RemovedAtStop& operator=(RemovedAtStop&& other) noexcept;

private:
    int slot_ = -1;
};

}  // namespace kimbly::platform

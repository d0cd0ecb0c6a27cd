#include <kimbly/panic.hpp>
#include <kimbly/platform/processes/ended_children.hpp>
#include <kimbly/platform/this_process/start_up.hpp>
#include <kimbly/thread.hpp>
#include "velmora/client_gen/run.hpp"
#include "velmora/lib/run.hpp"

#ifdef VELMORA_WINDOW
#include "velmora/app/window.hpp"
#else
namespace velmora {
namespace {

// A build without the window's libraries reports it as unavailable, which
// ends the program with status 1.
std::optional<RunError> run_window(StartUp, const Opt&) {
    return RunError{{"The window is not available in this build; use --batch-mode with --config"}};
}

}  // namespace
}  // namespace velmora
#endif

int main(int argc, char** argv) {
    // Before any thread, child or file: a departed peer or a full limit must
    // be an error value, never a killed process, and no file may take the
    // place of a standard descriptor the program was started without.
    kimbly::platform::set_up_process();
    // Every child starts through the layer, so the program waits for none
    // of its own: whatever else ends (an orphan, a job the launcher left it)
    // is reaped as it ends. Before any thread starts, so that every thread
    // leaves SIGCHLD to the reaping.
    kimbly::Thread reaping = kimbly::platform::reap_ended_children();
    const int status =
        velmora::main(argc, argv, {.run_client_gen = velmora::client_gen::run, .run_window = velmora::run_window});
    // Every child was let go by now; the reaper's last round takes what
    // ended meanwhile. A fatal stop that ended it ends the program as any
    // other does.
    reaping.request_stop();
    return reaping.join() ? kimbly::PANIC_EXIT_STATUS : status;
}

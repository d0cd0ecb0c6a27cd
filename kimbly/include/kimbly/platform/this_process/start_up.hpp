#pragma once
// What the program sets up about its own process before anything else runs.
namespace kimbly::platform {

// Opens each of the standard descriptors 0, 1 and 2 that the program was
// started without on /dev/null, so that no file the program opens later
// takes its place (a file opened as descriptor 1 would take what is printed,
// and a save to /dev/stdout); a save to one of them is refused, as a write
// to a closed descriptor fails. Then sets up how the program meets signals:
// a departed peer and a full file-size limit are error values, never a
// killed process, SIGINT, SIGTERM and SIGHUP still end it once the files
// that start-up made for a save are removed, and SIGCHLD has its default
// action, so that the program sees its children end even where whatever
// started it ignored that signal. Called once, first thing in main, before
// any thread or child starts.
void set_up_process();

}  // namespace kimbly::platform

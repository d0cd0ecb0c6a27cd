/*
 * Reports a stop through a replaceable hook and then throws Panic, so each stop is reported once
 * however it is caught. catch_panic and the terminate handler run the hook only for exceptions
 * other than Panic, whose hook has not run yet. A thread-local flag keeps a hook that itself stops
 * from recursing. run_main turns a stop in the body, or an outlived fatal stop, into
 * PANIC_EXIT_STATUS.
 */
#include "kimbly/panic.hpp"

#include <fmt/format.h>

#include <atomic>
#include <cstdlib>

#include "kimbly/platform/this_process/standard_error.hpp"
#include "kimbly/shown_text.hpp"

namespace kimbly {
namespace {

// The stop's description for standard error.
std::string described_line(const PanicInfo& info) { return panic_description(info).text() + "\n"; }

// Until the logger installs its own hook, a stop is still worth one line.
void default_hook(const PanicInfo& info) { platform::write_standard_error(described_line(info)); }

// Never null: set_panic_hook replaces a null hook with default_hook and returns the previous one.
std::atomic<PanicHook> current_hook{&default_hook};

// Once set by outlive_fatal_stop it is never cleared, and run_main then returns PANIC_EXIT_STATUS
// whatever the body returned.
std::atomic<bool> fatal_stop_outlived{false};

// A hook that itself stops must not recurse into the hook forever.
thread_local bool in_hook = false;

// Rethrowing the current exception is how its type is found; std::_Exit then ends the process
// without running exit handlers or static destructors.
[[noreturn]] void terminate_handler() {
    if (std::exception_ptr current = std::current_exception()) {
        try {
            std::rethrow_exception(current);
        } catch (const Panic&) {
            // Its hook already ran.
        } catch (const std::exception& e) {
            run_panic_hook({fmt::format("uncaught exception: {}", e.what()), std::source_location::current()});
        } catch (...) {
            run_panic_hook({"uncaught exception of unknown type", std::source_location::current()});
        }
    } else {
        run_panic_hook({"terminate called without an active exception", std::source_location::current()});
    }
    std::_Exit(PANIC_EXIT_STATUS);
}

}  // namespace

ShownLines panic_description(const PanicInfo& info) {
    const std::string description = fmt::format("panicked at '{}', {}:{}:{}", info.message, info.location.file_name(),
                                                info.location.line(), info.location.column());
    // A message that came from ShownLines keeps its lines through own_lines; any other message is
    // added as one new line.
    return info.shown_lines ? ShownLines::own_lines(description) : ShownLines().add(description);
}

PanicHook set_panic_hook(PanicHook hook) { return current_hook.exchange(hook ? hook : &default_hook); }

void run_panic_hook(const PanicInfo& info) {
    if (in_hook) {
        platform::write_standard_error("panicked while running the panic hook: " + described_line(info));
        return;
    }
    in_hook = true;
    try {
        // Exceptions from the hook are swallowed so a failing report cannot replace the stop it
        // reports; in_hook is reset either way.
        current_hook.load()(info);
    } catch (...) {
    }
    in_hook = false;
}

void panic(std::string_view message, std::source_location location) {
    run_panic_hook({message, location});
    // The hook runs before the throw, so the stop is reported even when a caller catches Panic and
    // says nothing.
    throw Panic(std::string(message), location);
}

void panic(const ShownLines& message, std::source_location location) {
    run_panic_hook({message.text(), location, true});
    throw Panic(message.text(), location);
}

void equality_assertion_failed(std::string_view left, std::string_view right, std::string_view reason,
                               std::source_location location) {
    const std::string because = reason.empty() ? std::string() : fmt::format(": {}", reason);
    // Example: left "1", right "2" and reason "size" give three lines, the last being ` right:
    // `2`: size`; an empty reason leaves off the colon part.
    panic(ShownLines()
              .add("assertion failed: `(left == right)`")
              .add(fmt::format("  left: `{}`,", left))
              .add(fmt::format(" right: `{}`{}", right, because)),
          location);
}

void expect_failed(std::string_view message, std::string_view error, std::source_location location) {
    panic(fmt::format("{}: {}", message, error), location);
}

bool catch_panic(const std::function<void()>& fn, std::source_location location) {
    try {
        fn();
        return false;
    } catch (const Panic&) {
        return true;
    } catch (const std::exception& e) {
        run_panic_hook({e.what(), location});
        return true;
    } catch (...) {
        run_panic_hook({"exception of unknown type", location});
        return true;
    }
}

void install_terminate_handler() { std::set_terminate(&terminate_handler); }

void outlive_fatal_stop() { fatal_stop_outlived.store(true); }

int run_main(const std::function<int()>& body) {
    // Starts as PANIC_EXIT_STATUS, so a body that stops before returning leaves that status.
    int status = PANIC_EXIT_STATUS;
    catch_panic([&] { status = body(); });
    return fatal_stop_outlived.load() ? PANIC_EXIT_STATUS : status;
}

}  // namespace kimbly

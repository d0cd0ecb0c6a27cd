#pragma once
// Fatal stops. kimbly::panic runs the process's panic hook (which logs the
// stop once the logger is installed) and throws kimbly::Panic. Panic does not
// derive from std::exception, so `catch (const std::exception&)` blocks meant
// for recoverable errors never swallow a fatal stop: it travels up to main
// (exit status 101) or to the wrapper of the thread it happened on.
#include <exception>
#include <functional>
#include <source_location>
#include <string>
#include <string_view>
#include <utility>

#include "kimbly/shown_text.hpp"

namespace kimbly {

// Exit status of a process that ended by a fatal stop.
inline constexpr int PANIC_EXIT_STATUS = 101;

class Panic {
public:
    Panic(std::string message, std::source_location location)
        : message_(std::move(message)), location_(location) {}
    const std::string& message() const { return message_; }
    const std::source_location& location() const { return location_; }

private:
    std::string message_;
    std::source_location location_;
};

struct PanicInfo {
    std::string_view message;
    std::source_location location;
    // The message was laid out over lines by the program (a ShownLines).
    bool shown_lines = false;
};

// "panicked at '<message>', <file>:<line>:<column>", shown as text: one line,
// unless the message's lines are the program's own.
ShownLines panic_description(const PanicInfo& info);

// The hook runs on the stopping thread before the stop unwinds it. It must
// not throw; anything it throws is swallowed.
using PanicHook = void (*)(const PanicInfo&);

// Installs a hook and returns the previous one.
PanicHook set_panic_hook(PanicHook hook);

// Runs the current hook for a stop that did not come through panic() (an
// exception escaping a thread body, a terminating process).
void run_panic_hook(const PanicInfo& info);

[[noreturn]] void panic(std::string_view message,
                        std::source_location location = std::source_location::current());
// A stop whose message the program laid out over lines: wherever it is shown,
// they stay lines.
[[noreturn]] void panic(const ShownLines& message,
                        std::source_location location = std::source_location::current());

// Stops with "assertion failed: `(left == right)`", then a line with the left
// value, then one with the right value and, when given, ": " and the reason.
[[noreturn]] void equality_assertion_failed(std::string_view left, std::string_view right, std::string_view reason,
                                            std::source_location location = std::source_location::current());

// Stops with "<message>: <error>".
[[noreturn]] void expect_failed(std::string_view message, std::string_view error,
                                std::source_location location = std::source_location::current());

// Runs action; a std::exception escaping it becomes a fatal stop with
// "<message>: <what()>".
template <class F>
decltype(auto) expect(F&& action, std::string_view message,
                      std::source_location location = std::source_location::current()) {
    try {
        return std::forward<F>(action)();
    } catch (const std::exception& e) {
        expect_failed(message, e.what(), location);
    }
}

// Runs fn; returns true when it ended by a fatal stop or by any other
// exception (which is reported through the hook first, as if it had been a
// stop at `location`). Nothing escapes.
bool catch_panic(const std::function<void()>& fn,
                 std::source_location location = std::source_location::current());

// Makes std::terminate report the escaping exception through the hook (if it
// was not a Panic, whose hook already ran) and end the process with
// PANIC_EXIT_STATUS.
void install_terminate_handler();

// Records a fatal stop that the program outlives: one that ended a thread
// whose owner could only log it (a destructor must never stop the program).
// The process still ends as after any fatal stop: run_main then returns
// PANIC_EXIT_STATUS however its body ends.
void outlive_fatal_stop();

// Runs the body of main: a fatal stop, in it or outlived, ends it with
// PANIC_EXIT_STATUS.
int run_main(const std::function<int()>& body);

}  // namespace kimbly

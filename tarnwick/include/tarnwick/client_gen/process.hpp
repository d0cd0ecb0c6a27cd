#pragma once
// The tools that client generation runs: a command line split into a
// program and its arguments, and a run judged by its exit status.
#include <string>
#include <string_view>
#include <utility>

#include <kimbly/platform/processes/child.hpp>

namespace tarnwick::client_gen {

using kimbly::platform::Child;
using kimbly::platform::Command;
using kimbly::platform::ExitStatus;

// The first word of `line` is the program, the others its arguments; words
// are split at runs of white space. A line without words is a fault of the
// caller and stops the program.
Command command(std::string_view line);

// Gives the variable `name` the value `value` in the environment `command`
// starts with, the program's own until then, keeping every other.
void set_variable(Command& command, std::string_view name, std::string value);

// Fails with "Process exited with " and the status unless the child succeeded.
void check_status(ExitStatus status);

// Runs `start`, which starts a child, and tells a tool that is not on PATH
// to be installed: every tool client generation runs is one a contestant
// installs, so its absence gets the same hint whatever runs it.
kimbly::platform::Error with_install_hint(const kimbly::platform::ProgramNotFound& missing);
template <class Start>
decltype(auto) hinting_install(Start&& start) {
    try {
        return std::forward<Start>(start)();
    } catch (const kimbly::platform::ProgramNotFound& missing) {
        throw with_install_hint(missing);
    }
}

// Runs `command` to its end with the program's standard streams: a program
// that cannot start throws its pakko::IoError, an unsuccessful end the Error
// of check_status.
void run(const Command& command);

}  // namespace tarnwick::client_gen

#pragma once
// The program's start: command line, logging, working directory, the
// configured match, then batch mode or the window.
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <kimbly/platform/files/files.hpp>
#include <kimbly/platform/files/files_in_use.hpp>

#include "velmora/lib/opened_input.hpp"
#include "velmora/lib/opt.hpp"

namespace velmora {

// Name of the development variable naming velmora's source directory; when
// set, the program works in its "static" subfolder instead of the
// executable's folder.
inline constexpr const char* SOURCE_DIR_VARIABLE = "VELMORA_DEV_SOURCE_DIR";

// The error a run returns, with its causes from the outermost inwards.
struct RunError {
    std::vector<std::string> causes;
};

// What start-up hands on to the window, each file as start-up reached it.
struct StartUp {
    // The configured match, with its game-log and results writers; none
    // without --config.
    std::optional<GameProcessor> processor;
    // The files the match reads and writes (match_files).
    kimbly::platform::FilesInUse files;
    // A reader of its own of the game log the configured match repeats, so
    // that the window can read it through at once; none for one that a
    // second reader would take bytes from.
    std::optional<kimbly::platform::FileReader> repeated_log;
    // The replay to show, opened once the window is to be shown.
    std::optional<OpenedInput> replay;
};

// The parts of the program beyond the headless match: each is a library of
// its own that only the executable links, and hands to the start-up here.
struct FrontEnds {
    std::function<std::optional<RunError>(const ClientGenOpt& options)> run_client_gen;
    std::function<std::optional<RunError>(StartUp start, const Opt& opt)> run_window;
};

// The whole program: returns the process's exit status. A returned error is
// printed as "Error: " and its causes; a fatal stop gives status 101.
int main(int argc, const char* const* argv, const FrontEnds& front_ends);

// Parses the command line and runs; help, version and a bad command line
// end here with their status.
std::variant<std::optional<RunError>, int> run(int argc, const char* const* argv, const FrontEnds& front_ends);

std::optional<RunError> run_with(Opt opt, const FrontEnds& front_ends);

// Opens the inputs of `opt` and judges its saves, once each, and starts its
// configured match. Stops the program on every failure of the match; a
// replay that could not be opened is told when it is to be shown.
StartUp start_up(Opt& opt);

}  // namespace velmora

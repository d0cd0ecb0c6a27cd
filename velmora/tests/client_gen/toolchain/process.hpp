#pragma once
// Runs a tool chain's program without a shell and waits for it, started as
// the program starts its children.
#include <filesystem>
#include <string>
#include <vector>

#include <kimbly/platform/paths/program_lookup.hpp>
#include <pakko/io.hpp>
#include <tarnwick/client_gen/process.hpp>
#include <test_support/files.hpp>
#include <test_support/output_files.hpp>

namespace velmora::client_gen::testing {

using test_support::read_file;

// The programs that each language's round trip builds around its model.
inline const std::filesystem::path MODEL_PROGRAMS =
    std::filesystem::path(VELMORA_SOURCE_DIR) / "velmora/tests/client_gen/toolchain/model_programs";

struct ProcessResult {
    int status = -1;     // exit status; -1 when it could not start or was killed
    std::string output;  // standard output and error, interleaved
};

// Whether `program` is found on PATH, as starting it would find it.
inline bool on_path(const std::string& program) { return kimbly::platform::find_program(program).has_value(); }

inline ProcessResult run_process(const std::vector<std::string>& arguments, const std::filesystem::path& log) {
    namespace cg = tarnwick::client_gen;
    const cg::Command command{arguments.front(), {arguments.begin() + 1, arguments.end()}};
    ProcessResult result;
    try {
        cg::Child child(test_support::output_in_files(command, log, log));
        result.status = child.wait().code().value_or(-1);
    } catch (const pakko::IoError& error) {
        result.output = error.what();
        return result;
    }
    result.output = read_file(log);
    return result;
}

// `arguments` run with at most 1 GiB of address space, so that a reader that
// makes room for a length it was sent fails instead of taking the memory.
inline std::vector<std::string> with_memory_limit(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {"sh", "-c", "ulimit -v 1048576 && exec \"$0\" \"$@\""});
    return arguments;
}

}  // namespace velmora::client_gen::testing

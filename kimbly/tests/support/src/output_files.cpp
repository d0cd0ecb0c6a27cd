/*
 * Wraps a command in /bin/sh so that its output, its error or both go to files, then execs the
 * original program with its arguments unchanged.
 */
#include "test_support/output_files.hpp"

#include <string>
#include <utility>
#include <vector>

namespace test_support {

kimbly::platform::Command output_in_files(kimbly::platform::Command command,
                                          const std::optional<std::filesystem::path>& output,
                                          const std::optional<std::filesystem::path>& error) {
    // The paths go as arguments, so that no name is read as shell words.
    std::vector<std::string> files;
    std::string redirects;
    if (output) {
        files.push_back(output->string());
        redirects += " >\"$1\"";
    }
    if (error && error == output) {
        redirects += " 2>&1";
    } else if (error) {
        files.push_back(error->string());
        redirects += " 2>\"$" + std::to_string(files.size()) + "\"";
    }
    // With different output and error files the script is exec >"$1" 2>"$2" && shift 2 && exec
    // "$@", with "sh" as $0; with one shared file it is exec >"$1" 2>&1 followed by shift 1.
    std::vector<std::string> args = {"-c", "exec" + redirects + " && shift " + std::to_string(files.size()) +
                                               " && exec \"$@\"",
                                     "sh"};
    args.insert(args.end(), files.begin(), files.end());
    args.push_back(std::move(command.program));
    args.insert(args.end(), command.args.begin(), command.args.end());
    command.program = "/bin/sh";
    command.args = std::move(args);
    return command;
}

}  // namespace test_support

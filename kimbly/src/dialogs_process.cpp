/*
 * Shows file dialogs by running zenity or kdialog, found by a search of PATH, as a child process
 * and taking the chosen path from its output. save_file and open_file each pick the program (the
 * one held in program_, else the first of the two found), build its arguments and hand them to
 * run. run starts the child, reads its output, waits and decodes the raw wait status. Every
 * failure and the user's cancel alike come back as an empty result; all but the cancel log a
 * warning.
 */
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include <fmt/format.h>

#include "kimbly/dialogs/process_backend.hpp"
#include "kimbly/logger.hpp"
#include "kimbly/platform/child.hpp"

namespace kimbly::dialogs {
namespace {

constexpr std::string_view TARGET = "kimbly::dialogs";

bool has_display() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') return true;
    }
    return false;
}

// Each PATH entry in order, joined to `name`, is tested for execute permission, and the first hit
// wins. Example: PATH "/usr/bin::/bin" tries /usr/bin/zenity, ./zenity, then /bin/zenity. An unset
// PATH finds nothing.
std::optional<std::filesystem::path> find_on_path(std::string_view name) {
    const char* path = std::getenv("PATH");
    if (path == nullptr) return std::nullopt;
    std::string_view dirs(path);
    while (true) {
        const std::size_t colon = dirs.find(':');
        std::string_view dir = dirs.substr(0, colon);
        // An empty entry is the working directory.
        std::filesystem::path candidate = std::filesystem::path(dir.empty() ? "." : dir) / name;
        // access() tests the permission of the process's real user and group.
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
        // The last entry has no colon after it, so the search ends once that entry is tried.
        if (colon == std::string_view::npos) return std::nullopt;
        dirs.remove_prefix(colon + 1);
    }
}

}  // namespace

std::optional<DialogProgram> find_dialog_program() {
    // zenity is preferred when both are on PATH.
    if (auto path = find_on_path("zenity")) return DialogProgram{*path, Tool::Zenity};
    if (auto path = find_on_path("kdialog")) return DialogProgram{*path, Tool::Kdialog};
    return std::nullopt;
}

std::vector<std::string> save_arguments(Tool tool, std::string_view title,
                                        std::string_view default_name) {
    switch (tool) {
        case Tool::Zenity:
            // zenity takes the title and the name as --key=value words; --confirm-overwrite makes
            // it ask before an existing file is chosen.
            return {"--file-selection", "--save", "--confirm-overwrite",
                    fmt::format("--title={}", title), fmt::format("--filename={}", default_name)};
        case Tool::Kdialog:
            // kdialog takes each value as a word of its own, with the start name after
            // --getsavefilename.
            return {"--title", std::string(title), "--getsavefilename", std::string(default_name)};
    }
    return {};
}

std::vector<std::string> open_arguments(Tool tool, std::string_view title) {
    switch (tool) {
        case Tool::Zenity:
            return {"--file-selection", fmt::format("--title={}", title)};
        case Tool::Kdialog:
            // "." starts kdialog's open dialog in the working directory.
            return {"--title", std::string(title), "--getopenfilename", "."};
    }
    return {};
}

std::optional<DialogProgram> ProcessBackend::program() const {
    // A program held by the backend is used as it is; otherwise PATH is searched for each dialog.
    if (program_) return program_;
    return find_dialog_program();
}

std::optional<std::filesystem::path> ProcessBackend::save_file(std::string_view title,
                                                               std::string_view default_name) {
    const auto found = program();
    if (!found) {
        logger::warn(TARGET,
                     "No file dialog program (zenity or kdialog) found; the dialog counts as "
                     "cancelled");
        return std::nullopt;
    }
    return run(*found, save_arguments(found->tool, title, default_name));
}

std::optional<std::filesystem::path> ProcessBackend::open_file(std::string_view title) {
    const auto found = program();
    if (!found) {
        logger::warn(TARGET,
                     "No file dialog program (zenity or kdialog) found; the dialog counts as "
                     "cancelled");
        return std::nullopt;
    }
    return run(*found, open_arguments(found->tool, title));
}

std::optional<std::filesystem::path> ProcessBackend::run(const DialogProgram& program,
                                                         const std::vector<std::string>& arguments) {
    if (!has_display()) {
        logger::warn(TARGET, "No display for the file dialog; the dialog counts as cancelled");
        return std::nullopt;
    }
    const platform::Command command{program.path.string(), arguments, std::nullopt};
    std::string output;
    platform::ExitStatus status;
    try {
        platform::Child dialog(command, platform::Child::CapturedOutput{});
        // The output is read before the wait: a child writing into a full pipe would block while
        // the parent waited for it to end.
        output = dialog.read_output();
        status = dialog.wait();
    } catch (const pakko::IoError& error) {
        logger::warn(TARGET, "Failed to run the file dialog: {}", error.what());
        return std::nullopt;
    }
    // WIFEXITED is false when a signal ended the child, which leaves no exit code to read.
    if (!WIFEXITED(status.raw)) {
        logger::warn(TARGET, "The file dialog {:?} ended abnormally", program.path.string());
        return std::nullopt;
    }
    const int code = WEXITSTATUS(status.raw);
    if (code == 1) return std::nullopt;  // the user cancelled
    // Any other non-zero status is a failure of the tool itself, logged with its number.
    if (code != 0) {
        logger::warn(TARGET, "The file dialog {:?} failed with exit status {}",
                     program.path.string(), code);
        return std::nullopt;
    }
    // The tools end the path with a line feed that is not part of the name: "/tmp/a\n" becomes
    // "/tmp/a".
    if (!output.empty() && output.back() == '\n') output.pop_back();
    // An exit with status 0 and no output counts as no choice.
    if (output.empty()) return std::nullopt;
    return std::filesystem::path(output);
}

}  // namespace kimbly::dialogs

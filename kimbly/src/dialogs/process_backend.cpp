/*
 * Shows file dialogs by running zenity or kdialog as a child process and taking the chosen path
 * from its output. The program is the one held in program_ or, failing that, the first of the two
 * found. show picks it and builds its arguments, and run starts it, reads its output, waits and
 * checks the exit code. Every failure (no display, no program, an abnormal end) and the user's
 * cancel alike come back as an empty result; all but the cancel log a warning.
 */
#include <cstdlib>
#include <string>

#include <fmt/format.h>

#include "kimbly/dialogs/process_backend.hpp"
#include "kimbly/logger.hpp"
#include "kimbly/platform/processes/child.hpp"
#include "kimbly/platform/paths/program_lookup.hpp"
#include "pakko/io.hpp"
#include "kimbly/shown_text.hpp"

namespace kimbly::dialogs {
namespace {

constexpr std::string_view TARGET = "kimbly::dialogs";

// Either variable, set and not empty, is taken as a graphical session; without one no dialog is
// started.
bool has_display() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') return true;
    }
    return false;
}

}  // namespace

std::optional<DialogProgram> find_dialog_program() {
    // zenity is tried first, so it is the one used when both are installed.
    if (auto path = platform::find_program("zenity")) return DialogProgram{*path, Tool::Zenity};
    if (auto path = platform::find_program("kdialog")) return DialogProgram{*path, Tool::Kdialog};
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
    // Reached only for a value outside the two tools, which gets no arguments.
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
    // A program held by the backend wins; otherwise the search runs again for each dialog.
    if (program_) return program_;
    return find_dialog_program();
}

std::optional<std::filesystem::path> ProcessBackend::save_file(std::string_view title,
                                                               std::string_view default_name) {
    return show([&](Tool tool) { return save_arguments(tool, title, default_name); });
}

std::optional<std::filesystem::path> ProcessBackend::open_file(std::string_view title) {
    return show([&](Tool tool) { return open_arguments(tool, title); });
}

std::optional<std::filesystem::path> ProcessBackend::show(
    const std::function<std::vector<std::string>(Tool)>& arguments) const {
    const auto found = program();
    if (!found) {
        logger::warn(TARGET,
                     "No file dialog program (zenity or kdialog) found; the dialog counts as "
                     "cancelled");
        return std::nullopt;
    }
    return run(*found, arguments(found->tool));
}

std::optional<std::filesystem::path> ProcessBackend::run(const DialogProgram& program,
                                                         const std::vector<std::string>& arguments) {
    if (!has_display()) {
        logger::warn(TARGET, "No display for the file dialog; the dialog counts as cancelled");
        return std::nullopt;
    }
    const platform::Command command{program.path.string(), arguments};
    std::string output;
    std::optional<int> code;
    try {
        // The answer is what the dialog prints; its chatter stays out of the log.
        platform::Child dialog(command, {.output = platform::stdio::Piped{}, .error = platform::stdio::Null{}});
        // The output is read before the wait: a child writing into a full pipe would block while
        // the parent waited for it to end.
        output = dialog.read_output();
        // code() is empty when the dialog ended without an exit code.
        code = dialog.wait().code();
    } catch (const pakko::IoError& error) {
        logger::warn(TARGET, "Failed to run the file dialog: {}", error.what());
        return std::nullopt;
    }
    if (!code) {
        logger::warn(TARGET, "The file dialog {} ended abnormally", quoted_text(program.path.native()));
        return std::nullopt;
    }
    if (*code == 1) return std::nullopt;  // the user cancelled
    if (*code != 0) {
        logger::warn(TARGET, "The file dialog {} failed with exit status {}", quoted_text(program.path.native()),
                     *code);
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

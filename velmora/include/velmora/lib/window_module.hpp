#pragma once
// The window and everything that draws live in a module of their own beside
// the executable, loaded only when a window is asked for: a batch match then
// neither loads nor needs the display and OpenGL libraries.
#include <filesystem>
#include <optional>
#include <string_view>
#include <variant>

#include "velmora/lib/run.hpp"

namespace velmora {

// The module's entry: the program's window (velmora/app/window.hpp).
using WindowEntry = std::optional<RunError>(std::optional<GameProcessor> processor, const Opt& opt);

// The name of the module's one exported function, which returns its entry.
inline constexpr std::string_view WINDOW_ENTRY_SYMBOL = "velmora_window_entry";
// The module's file, beside the executable.
inline constexpr std::string_view WINDOW_MODULE_FILE = "velmora-window.so";

// Loads the module at `path` (once; it stays loaded) and returns its entry,
// or why it could not be loaded.
std::variant<WindowEntry*, RunError> load_window_module(const std::filesystem::path& path);

// Runs the window of the module beside the executable.
std::optional<RunError> run_window_module(std::optional<GameProcessor> processor, const Opt& opt);

}  // namespace velmora

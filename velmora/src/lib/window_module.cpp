#include "velmora/lib/window_module.hpp"

#include <dlfcn.h>

#include <string>
#include <system_error>
#include <utility>

#include <fmt/format.h>

namespace velmora {

namespace {

RunError cannot_load(std::string cause) {
    return RunError{{"The window is not available", std::move(cause)}};
}

}  // namespace

std::variant<WindowEntry*, RunError> load_window_module(const std::filesystem::path& path) {
    // Every symbol bound now, so that a module that does not fit this
    // executable fails here with its reason rather than in the middle of a
    // match. Never unloaded: its threads and statics live until exit.
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        const char* reason = dlerror();
        return cannot_load(reason != nullptr ? reason : fmt::format("{}: could not be loaded", path.string()));
    }
    using EntryOf = WindowEntry*();
    void* symbol = dlsym(module, std::string(WINDOW_ENTRY_SYMBOL).c_str());
    if (symbol == nullptr) {
        return cannot_load(fmt::format("{} has no {}", path.string(), WINDOW_ENTRY_SYMBOL));
    }
    return reinterpret_cast<EntryOf*>(symbol)();
}

std::optional<RunError> run_window_module(std::optional<GameProcessor> processor, const Opt& opt) {
    std::error_code error;
    const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return cannot_load(fmt::format("Could not find the executable's path: {}", error.message()));
    auto entry = load_window_module(executable.parent_path() / WINDOW_MODULE_FILE);
    if (auto* failed = std::get_if<RunError>(&entry)) return std::move(*failed);
    return std::get<WindowEntry*>(entry)(std::move(processor), opt);
}

}  // namespace velmora

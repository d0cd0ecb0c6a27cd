#include "kimbly/platform/paths/working_folder.hpp"

#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <system_error>
#include <utility>

#include "kimbly/platform/core/error.hpp"

namespace kimbly::platform {
namespace {

struct Entered {
    std::mutex mutex;
    std::filesystem::path folder;
};

Entered& entered() {
    static Entered state;
    return state;
}

}  // namespace

void enter_working_folder(const Place& folder) {
    // Named before the change, while a relative path still means what it did.
    std::filesystem::path named = as_looked_at(folder.shown);
    if (!folder.name.empty()) throw Error(Operation::ChangeFolder, folder.shown, ENOTDIR);
    if (::fchdir(folder.folder.get()) != 0) throw Error(Operation::ChangeFolder, folder.shown, errno);
    Entered& state = entered();
    const std::lock_guard lock(state.mutex);
    state.folder = std::move(named);
}

std::filesystem::path as_looked_at(const std::filesystem::path& path) {
    if (path.is_absolute()) return path;
    // "." names the working folder itself, which a "/." after its name
    // would only clutter.
    const auto below = [&](const std::filesystem::path& folder) { return path == "." ? folder : folder / path; };
    Entered& state = entered();
    {
        const std::lock_guard lock(state.mutex);
        if (!state.folder.empty()) return below(state.folder);
    }
    // A working folder that is gone has no name: the path is told as given.
    std::error_code unnamed;
    const std::filesystem::path folder = std::filesystem::current_path(unnamed);
    return unnamed ? path : below(folder);
}

}  // namespace kimbly::platform

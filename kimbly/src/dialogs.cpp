/*
 * Save and open dialogs go through one process-wide backend, a ProcessBackend unless set_backend
 * replaces it. save_file asks the backend for a path, then writes the caller's content through a
 * file replacement that takes the file's place on commit. Both the opening and the commit reword a
 * refusal with advice.
 */
#include "kimbly/dialogs.hpp"

#include <memory>
#include <mutex>

#include "kimbly/dialogs/process_backend.hpp"
#include "kimbly/platform/files/file_replacement.hpp"
#include "kimbly/platform/paths/place.hpp"
#include "kimbly/save_advice.hpp"

namespace kimbly {
namespace {

constexpr std::size_t SAVE_BUFFER_SIZE = 8192;

struct BackendSlot {
    std::mutex mutex;
    std::shared_ptr<dialogs::Backend> backend = std::make_shared<dialogs::ProcessBackend>();
};

BackendSlot& backend_slot() {
    // Made on first use. The mutex guards only swaps of the pointer; each caller holds its own
    // shared copy, so a swap never destroys a backend while a dialog still uses it.
    static BackendSlot slot;
    return slot;
}

std::shared_ptr<dialogs::Backend> current_backend() {
    auto& slot = backend_slot();
    std::lock_guard lock(slot.mutex);
    return slot.backend;
}

}  // namespace

namespace dialogs {
std::shared_ptr<Backend> set_backend(std::shared_ptr<Backend> backend) {
    // Null restores the default; the backend it replaces is handed back.
    if (!backend) backend = std::make_shared<ProcessBackend>();
    auto& slot = backend_slot();
    std::lock_guard lock(slot.mutex);
    slot.backend.swap(backend);
    return backend;
}
}  // namespace dialogs

void save_file(std::string_view title, std::string_view default_name, const ContentWriter& write,
               const platform::FilesInUse* in_use) {
    const auto path = current_backend()->save_file(title, default_name);
    // A cancelled dialog writes nothing.
    if (!path) return;
    auto file = advising([&] {
        return std::make_unique<platform::FileReplacement>(
            platform::reach_save(platform::place_of(*path, platform::PlaceFor::Saving)), SAVE_BUFFER_SIZE, in_use);
    });
    write(file->writer());
    advising([&] { file->commit(); });
}

std::optional<std::filesystem::path> select_file(std::string_view title) {
    return current_backend()->open_file(title);
}

}  // namespace kimbly

#include "kimbly/platform/live_file.hpp"

#include "save_target.hpp"

namespace kimbly::platform {

std::unique_ptr<FileWriter> create_live_file(const std::filesystem::path& path, std::size_t buffer_size,
                                             const FilesInUse* in_use, const FilesInUse::Entry* own) {
    const SaveTarget target(path);
    const PlaceCheck check = in_use ? in_use->guard(path, own) : PlaceCheck();
    target.check_place(check);
    return std::make_unique<FileWriter>(target.open_in_place(check), path, buffer_size);
}

void check_live_file(const std::filesystem::path& path, const FilesInUse* in_use, const FilesInUse::Entry* own) {
    const SaveTarget target(path);
    if (in_use) target.check_place(in_use->guard(path, own));
    target.check_in_place();
}

}  // namespace kimbly::platform

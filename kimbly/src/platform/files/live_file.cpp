/*
 * Opens a save target in place for writing and wraps the descriptor in a buffered FileWriter.
 * Where files in use are tracked, their guard checks the place; otherwise an empty check is used.
 */
#include "kimbly/platform/files/live_file.hpp"

#include "platform/files/save_target.hpp"

namespace kimbly::platform {

std::unique_ptr<FileWriter> create_live_file(const SaveTarget& target, std::size_t buffer_size,
                                             const FilesInUse* in_use, const FilesInUse::Entry* own) {
    const PlaceCheck check = in_use ? in_use->guard(target.path(), own) : PlaceCheck();
    return std::make_unique<FileWriter>(target.open(SaveWay::InPlace, SaveMode::Do, check).fd, target.path(),
                                        buffer_size);
}

}  // namespace kimbly::platform

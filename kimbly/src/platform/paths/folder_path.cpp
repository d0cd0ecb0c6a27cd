#include "kimbly/platform/paths/folder_path.hpp"

#include <fcntl.h>

#include <cerrno>

#include "platform/paths/folder_steps.hpp"
#include "kimbly/platform/core/error.hpp"
#include "platform/paths/path_walk.hpp"

namespace kimbly::platform {

namespace fs = std::filesystem;

OwnedFd open_folder_path(const fs::path& path, MissingFolders missing) {
    return open_folder_path(path, FolderWay{.missing = missing});
}

OwnedFd open_folder_path(const fs::path& path, const FolderWay& way) {
    const PathEnd end = walk_path(path, {.to_folder = true,
                                         .make_missing = way.missing == MissingFolders::Create,
                                         .before_making = way.before_making,
                                         .from = way.from ? way.from->get() : -1,
                                         .from_shown = way.from_shown});
    if (end.found == PathEnd::Found::Unreachable) throw Error(Operation::Open, path, end.error);
    // The folder the walk judged, now opened to be read.
    OwnedFd folder(::openat(end.entry.get(), ".", FOLDER_FLAGS));
    if (!folder.valid()) throw Error(Operation::Open, path, errno);
    return folder;
}

}  // namespace kimbly::platform

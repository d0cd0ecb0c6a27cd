#pragma once
// Who may open a folder's lock file: everyone who may change the folder,
// and nobody else. A lock the folder's writers cannot open could not keep
// them from writing at once; one its readers could open would let them
// hold every run back.
#include <filesystem>

#include "kimbly/platform/core/owned_fd.hpp"

namespace kimbly::platform {

// Gives the lock file `file`, which the process has just made in `folder`,
// read and write for everyone who may change `folder`, as who_may_change
// tells, by its bits where they say it all, else by an ACL, and nothing for
// anyone else. Throws Error naming `shown`, the folder.
void open_to_the_folders_changers(int file, const OwnedFd& folder, const std::filesystem::path& shown);

}  // namespace kimbly::platform

#pragma once
// Who may open a folder's lock file: everyone who may change the folder,
// and nobody else. A lock the folder's writers cannot open could not keep
// them from writing at once; one its readers could open would let them
// hold every run back.
#include <filesystem>
#include <vector>

#include "kimbly/platform/access/changers.hpp"
#include "kimbly/platform/core/owned_fd.hpp"

namespace kimbly::platform {

// Those who may change the folder `folder` (O_PATH will do), its owner
// first: who_may_change tells it, less what a default ACL gives what is
// made in it, which is no write on the folder. Throws Error naming `shown`.
std::vector<Changer> folder_changers(int folder, const std::filesystem::path& shown);

// Gives the lock file `file`, which the process has just made in `folder`
// and which no one else can have opened yet, read and write for everyone
// who may change `folder` (folder_changers), and nothing for anyone else:
// whatever a default ACL of the folder gave it, by its bits where they say
// it all, else by an ACL written whole. A folder everyone may write keeps
// no lock file. Throws Error naming `shown`, the folder.
void open_to_the_folders_changers(int file, const OwnedFd& folder, const std::filesystem::path& shown);

}  // namespace kimbly::platform

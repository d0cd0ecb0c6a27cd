#pragma once
// Open the folder a path names, judging every link on the way. The path is
// walked one part at a time, each part reached from the folder opened
// before it, so that no part can be swapped between its judgement and its
// use. A symbolic link is judged as the system judges links when it
// protects them: in a folder that every user may write to and that has the
// sticky bit, a link is followed only when it is the user's own or the
// folder owner's. Another user cannot then lead the program into a folder
// of the user's by planting a link in a shared folder.
#include <filesystem>
#include <functional>

#include "kimbly/platform/core/owned_fd.hpp"

namespace kimbly::platform {

enum class MissingFolders { Fail, Create };

// Told of the folder the first missing folder of a path is to be made in,
// and of that folder's path as the walk reached it, before anything is
// made: it refuses by throwing, and then nothing is left behind.
using BeforeMaking = std::function<void(const OwnedFd& holder, const std::filesystem::path& shown)>;

// How a folder's path is walked, beyond the rules every walk keeps.
struct FolderWay {
    MissingFolders missing = MissingFolders::Fail;
    BeforeMaking before_making = {};
    // The opened folder a relative path starts from, named `from_shown`;
    // the working folder when none.
    const OwnedFd* from = nullptr;
    std::filesystem::path from_shown = {};
};

// The folder `path` names, a link at its end followed when it passes. With
// MissingFolders::Create a missing part is made (0777 less the umask) and
// then opened like one that was there. Throws Error naming `path`: with the
// system's number (ENOENT, ENOTDIR, ELOOP, …), or a refusal naming the link
// that was not followed.
OwnedFd open_folder_path(const std::filesystem::path& path, MissingFolders missing = MissingFolders::Fail);
// The same, walked as `way` says.
OwnedFd open_folder_path(const std::filesystem::path& path, const FolderWay& way);

}  // namespace kimbly::platform

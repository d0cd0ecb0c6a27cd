#pragma once
// A save's target named once: the path is walked when the target is judged,
// and what the walk found (the folder it opened, the name, the entry) is
// what every later check and write of that save reaches, whatever is
// renamed or linked in the folder's place meanwhile. A program that judges
// its targets when it starts writes, at its end, into the folders it judged.
#include <filesystem>
#include <memory>

#include "kimbly/platform/file_identity.hpp"
#include "kimbly/platform/save_way.hpp"

namespace kimbly::platform {

class SaveTarget;
using JudgedSave = std::shared_ptr<const SaveTarget>;

// Walks `path` and holds the folder it reached. Throws Error naming `path`
// for what can be no save at all: a folder, a link another user planted in
// a shared folder, a name the system refuses, a standard descriptor that
// was closed when the program started.
JudgedSave judge_save(const std::filesystem::path& path);

// Throws the Error that a save of `target` made `way` would, and changes
// nothing: a temporary file is made and removed at once, an existing file
// is opened without emptying it, a new one is made and removed, and a
// stream is not written. A pipe the check finds a reader for stays open,
// for the save, so that its reader sees no end of the data in between.
// `check` is asked where the save lands, as the save asks it
// (FilesInUse::guard).
void check_save(const SaveTarget& target, SaveWay way, const PlaceCheck& check = {});

}  // namespace kimbly::platform

#pragma once
// The target folder of client generation: what may receive packages, what
// may be cleared first, and whether what it holds may be built and run.
// Every check throws before anything is written or removed, and every
// failure names the path it is about. A path is read as the system reads
// it: a `..` after a link leads above where the link leads.
#include <filesystem>

#include <kimbly/platform/files/folder.hpp>
#include <kimbly/platform/files/folder_emptying.hpp>
#include <kimbly/platform/files/folder_lock.hpp>

#include "tarnwick/client_gen/target_use.hpp"
#include "tarnwick/client_gen/wording.hpp"

namespace tarnwick::client_gen {

// Throws Error when `target` is empty or is something other than a folder.
// Gives what it found there, held for prepare_target: the target is walked
// from the root this once, and folders missing on the way are made from
// where that walk stopped.
kimbly::platform::FolderEmptying check_target(const std::filesystem::path& target);

// The lock of the folder check_target found at `target`, which the run
// holds from its checks to its last file, so that two runs on one folder,
// by one user or by teammates, take turns: taken at once where nobody holds
// it, else after saying whom it waits for. After a wait, `found` is what
// check_target finds there then. None where nothing was found, which
// prepare_target makes and locks, or where the file system keeps no locks.
kimbly::platform::FolderLock hold_target(kimbly::platform::FolderEmptying& found, const std::filesystem::path& target);

// The folder packages are generated into, from what check_target found at
// `target`, which it names in messages. The folder of this program, one
// that holds it and one inside it are refused in every mode: the program's
// own files are never a target. With `clean` it is emptied in place of
// everything it holds, all or nothing: the folder itself stays as its user
// set it up (owner, group, mode, ACLs, attributes), and is judged as it is,
// as the package folder, before anything goes. Otherwise it is opened, made
// when missing, and refused when its owner is not trusted. Before anything
// is removed, the target must not be the root, a folder directly under it,
// the home folder or what holds it, or what holds the current folder; nor a
// link, a mount point or what holds one, or what holds an entry the user
// may not remove or may not trust. A folder made is made in the folder that
// held what was found, and for a package that is to be built, that folder
// and those above it are checked before anything is made or removed. A
// refusal offers a way out only as ways_out() weighs it. Where `lock` is
// given and holds nothing, the lock of a folder made, or reached through a
// link, is taken into it once the folder is there.
//
// In a rehearsal, it gives the folder that the run would empty or keep, or
// none where it would make one, and changes nothing.
kimbly::platform::Folder prepare_target(kimbly::platform::FolderEmptying found, const std::filesystem::path& target,
                                        const TargetUse& use, kimbly::platform::FolderLock* lock = nullptr);

// Throws Error unless no one outside the user's trust could change the
// package folder, the folders on its way, or anything in it: a package
// another user could have changed is never built or run.
void check_package_tree(const kimbly::platform::Folder& package);

}  // namespace tarnwick::client_gen

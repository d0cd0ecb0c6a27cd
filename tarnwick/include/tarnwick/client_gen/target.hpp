#pragma once
// The target folder of client generation: what may receive packages, what
// may be cleared first, and whether what it holds may be built and run.
// Every check throws before anything is written or removed, and every
// failure names the path it is about. A path is read as the system reads
// it: a `..` after a link leads above where the link leads.
#include <filesystem>
#include <memory>

#include <kimbly/platform/files/folder.hpp>
#include <kimbly/platform/files/folder_emptying.hpp>
#include <kimbly/platform/files/run_locks.hpp>

#include "tarnwick/client_gen/target_use.hpp"
#include "tarnwick/client_gen/wording.hpp"

namespace tarnwick::client_gen {

// Throws Error when `target` is empty or is something other than a folder.
// Gives what it found there, held for prepare_target: the target is walked
// from the root this once, and folders missing on the way are made from
// where that walk stopped.
kimbly::platform::FolderEmptying check_target(const std::filesystem::path& target);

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
// refusal offers a way out only as ways_out() weighs it. A run holds the
// target's lock while it is prepared (HeldTarget); in an emptying, each
// folder below it is judged once another run that writes there is done.
//
// In a rehearsal, it gives the folder that the run would empty or keep, or
// none where it would make one, and changes nothing.
kimbly::platform::Folder prepare_target(kimbly::platform::FolderEmptying found, const std::filesystem::path& target,
                                        const TargetUse& use);

// The target of a run, held from its checks to its last file: the folder
// packages go into, prepared for `use` (as prepare_target does, never as a
// rehearsal) under its lock, and the locks of the folders the run writes
// below it, which the folder takes as it reaches them. Two runs writing one
// folder, by one user or by teammates, take turns: the second says whom it
// waits for, and judges the folder as the first left it. A folder the run
// makes is made under the lock of the folder that holds it, and judged as
// found when another run got into it first. Where a folder cannot be
// locked, the run says so and what that costs, and goes on.
class HeldTarget {
public:
    HeldTarget(kimbly::platform::FolderEmptying found, const std::filesystem::path& target, const TargetUse& use);

    // Writes through it, and through every folder reached from it, take
    // that folder's lock first.
    const kimbly::platform::Folder& folder() const { return folder_; }

private:
    std::shared_ptr<kimbly::platform::RunLocks> locks_;
    kimbly::platform::Folder folder_;
};

// Throws Error unless no one outside the user's trust could change the
// package folder, the folders on its way, or anything in it: a package
// another user could have changed is never built or run.
void check_package_tree(const kimbly::platform::Folder& package);

}  // namespace tarnwick::client_gen

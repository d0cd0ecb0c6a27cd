#pragma once
// The target folder of client generation as a run holds it: what the run
// decided to do with it (target_plan.hpp), carried out under the run's
// locks. Every check is made before anything is written or removed, and
// every failure names the path it is about.
#include <filesystem>
#include <memory>

#include <kimbly/platform/files/writing_folder.hpp>
#include <kimbly/platform/files/folder_emptying.hpp>
#include <kimbly/platform/files/run_locks.hpp>

#include "tarnwick/client_gen/target_folder/target_use.hpp"

namespace tarnwick::client_gen {

// The target of a run, held from its checks to its last file: the folder
// packages go into, made, emptied or kept for `use` as plan_target decides
// on what check_target found (`found`), under its lock, and the locks of
// the folders the run writes below it, which the folder takes as it reaches
// them. A refusal offers a way out only as refusal_words() weighs it. Two
// runs writing one folder, by one user or by teammates, take turns: the
// second says whom it waits for, and judges the folder as the first left
// it; in an emptying, each folder below it is judged once another run that
// writes there is done. A folder the run makes is made under the lock of
// the folder that holds it, and judged as found when another run got into
// it first. Where a folder cannot be locked, the run says so and what that
// costs, and goes on.
class HeldTarget {
public:
    HeldTarget(kimbly::platform::FolderEmptying found, const std::filesystem::path& target, const TargetUse& use);

    // Writes through it, and through every folder reached from it, take
    // that folder's lock first.
    const kimbly::platform::WritingFolder& folder() const { return folder_; }

private:
    std::shared_ptr<kimbly::platform::RunLocks> locks_;
    kimbly::platform::WritingFolder folder_;
};

}  // namespace tarnwick::client_gen

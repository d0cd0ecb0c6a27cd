#pragma once
// What a run of client generation does with its target folder, decided in
// one place from what the one walk to it found and what the run asks: make
// it, empty it, keep it, or refuse it, with the reasons. Deciding changes
// nothing: it makes, removes and locks nothing, so that the decision on a
// run that a refusal advises is made as the decision on the run itself. A
// path is read as the system reads it: a `..` after a link leads above
// where the link leads.
#include <filesystem>
#include <functional>
#include <memory>
#include <variant>

#include <kimbly/platform/files/folder.hpp>
#include <kimbly/platform/files/folder_emptying.hpp>
#include <kimbly/platform/files/writing_folder.hpp>

#include "tarnwick/client_gen/target_folder/refusal.hpp"
#include "tarnwick/client_gen/target_folder/target_refusals.hpp"
#include "tarnwick/client_gen/target_folder/target_use.hpp"
#include "tarnwick/client_gen/target_folder/trust.hpp"

namespace tarnwick::client_gen {

// What is at `target`, without refusing what is no folder: the target is
// walked from the root this once, and folders missing on the way are made
// from where that walk stopped. Throws Error when `target` is empty.
kimbly::platform::FolderEmptying find_target(const std::filesystem::path& target);

// The same, throwing Error when it is something other than a folder.
kimbly::platform::FolderEmptying check_target(const std::filesystem::path& target);

struct TargetPlan {
    // Made where nothing was, as `found` has it: in the folder that holds
    // its name, the folders missing on the way first, or, kept, where the
    // user's link at its name leads. The folder made is judged again
    // (plan_made), with the trust its checks left.
    struct Make {
        kimbly::platform::FolderEmptying found;
        Trust trust;
    };
    // Emptied in place of everything it holds, all or nothing: the folder
    // itself stays as its user set it up.
    struct Empty {
        kimbly::platform::FolderEmptying emptying;
        // What the emptying judged, and the judge that removes each entry.
        kimbly::platform::TreeOutcome judged;
        kimbly::platform::TreeEntryCheck may_go;
        // What kept the last entry the judge refused.
        std::shared_ptr<const Keeping> kept;
        // The folder packages go into once it is emptied.
        kimbly::platform::WritingFolder folder;
    };
    // Kept as it is, and added to.
    struct Keep {
        kimbly::platform::WritingFolder folder;
    };
    struct Refuse {
        Refusal refusal;
    };

    std::variant<Make, Empty, Keep, Refuse> step;
};

// How the tree of a folder to be emptied is judged: at once, as for a run
// weighed (FolderEmptying::check), unless the caller says otherwise.
using TreeJudging =
    std::function<kimbly::platform::TreeOutcome(kimbly::platform::FolderEmptying&, const kimbly::platform::TreeEntryCheck&)>;

// What a run of `use` does with `found`, what check_target found at
// `target`, which it names in messages. The folder of this program, one
// that holds it and one inside it are refused in every mode: the program's
// own files are never a target. To be emptied, the folder is judged as it
// stays, as the package folder, and so is everything it holds, by
// `judging`; it must not be the root, a folder directly under it, the home
// folder or what holds it, or what holds the current folder; nor a link, a
// mount point or what holds one, or what holds an entry the user may not
// remove or may not trust. Kept, its owner must be trusted. Where it is to
// be made, the folder it is made in is judged first; and for a package
// that is to be built, that folder and those above it. Throws Error where
// something cannot be looked at.
TargetPlan plan_target(kimbly::platform::FolderEmptying found, const std::filesystem::path& target,
                       const TargetUse& use, const TreeJudging& judging = {});

// What the run does with `made`, the folder it made as `make` planned:
// kept, as a folder found there is, or refused as one would be.
TargetPlan plan_made(TargetPlan::Make make, kimbly::platform::WritingFolder made,
                     const std::filesystem::path& target, const TargetUse& use);

// The folder packages would go into as `plan` has it; none for a plan
// that makes one or refuses.
const kimbly::platform::WritingFolder* planned_folder(const TargetPlan& plan);

}  // namespace tarnwick::client_gen

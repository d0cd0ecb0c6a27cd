#include "tarnwick/client_gen/target_folder/target_plan.hpp"

#include <cerrno>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <kimbly/platform/access/may_remove.hpp>
#include <kimbly/platform/access/user.hpp>
#include <kimbly/platform/core/error.hpp>
#include <kimbly/platform/paths/folder_chain.hpp>
#include <kimbly/platform/paths/place.hpp>

#include "tarnwick/client_gen/error.hpp"
#include "tarnwick/client_gen/target_folder/target_failures.hpp"
#include "tarnwick/client_gen/target_folder/target_limits.hpp"
#include "tarnwick/client_gen/target_folder/target_trust.hpp"

namespace tarnwick::client_gen {

namespace {

namespace fs = std::filesystem;
namespace platform = kimbly::platform;

using Found = platform::FolderEmptying::Found;

TargetPlan refused(Refusal refusal) { return {TargetPlan::Refuse{std::move(refusal)}}; }

Refusal not_a_folder(const fs::path& target) { return {Refusal::To::GenerateInto, target, "it is no folder"}; }

// The folders up from `folder`, the target's or the one it is made in.
Chain up_from(const platform::OwnedFd& folder, const fs::path& target) {
    return naming_the_target("Cannot look at", target, [&] { return platform::folders_up_from(folder, target); });
}

// Whether the entry may go: the user may remove what a trusted owner left
// (a teammate's build files), never what another file system holds, only
// what the system lets the user remove from its folder, and only from
// folders the user may empty. The folder walked stays: judged first, it
// must be one whose entries come and go, no flag or read-only disk keeping
// them, and the user's to empty.
Keeping keeping(const Trust& trust, const platform::TreeEntry& entry) {
    using By = Keeping::By;
    const fs::path shown = entry.shown();
    if (!entry.name.empty()) {
        if (auto removal = platform::process_may_remove(entry.folder, entry.name, shown); !removal) {
            if (removal.sticky) return {By::StickyBit, removal};
            return {By::Holder, removal, platform::facts_of(entry.folder, {}, shown.parent_path())};
        }
    } else if (auto changing = platform::process_may_change_entries(entry.folder, shown);
               changing.flagged || changing.refusal == EROFS) {
        // The folder carrying the flag is the one walked itself.
        if (changing.flagged) changing.flagged->on_the_folder = false;
        return {By::Holder, changing};
    }
    if (!trust.trusts_user(entry.owner)) {
        return {.by = By::Owner, .removable = !entry.is_folder() || platform::may_empty(entry)};
    }
    if (entry.mount_point) return {By::MountPoint};
    if (entry.is_folder() && !platform::may_empty(entry)) return {By::Emptying};
    return {};
}

// `folder` as packages are written into it: the entries of the owners the
// trust takes in are the user's own there.
platform::WritingFolder trusting(const platform::WritingFolder& folder, const Trust& trust) {
    return folder.trusting([trust](platform::UserId owner) { return trust.trusts_user(owner); });
}

// Where nothing is, a refusal must come first: after the folder is made,
// it would stay. The folder that holds its name is judged now, and folders
// missing on the way are judged again where the first is made.
TargetPlan plan_making(Trust trust, platform::FolderEmptying found, const fs::path& target, const TargetUse& use) {
    // A folder reached through "." or ".." is missing only when the way to it is.
    if (use.clean && !found.named()) {
        throw of_the_target(target, platform::Error(platform::Operation::Open, target, ENOENT), "Cannot look at");
    }
    // Kept, the groups the folder holding it shares are the team's.
    if (use.builds || (!use.clean && found.missing().empty())) {
        if (auto refusal = judge_the_holder(trust, found.holder(), target, target, use)) return refused(*refusal);
    }
    return {TargetPlan::Make{.found = std::move(found), .trust = std::move(trust)}};
}

// Emptied, the folder is judged with what its emptying would take, and as
// the package folder it stays, with the way to it, before anything goes.
// `chain` is the walk up from it, which every check of it reads.
TargetPlan plan_emptying(Trust trust, platform::FolderEmptying found, const Chain& chain, const fs::path& target,
                         const TargetUse& use, const TreeJudging& judging) {
    // Checked as a link and emptied as the folder it names, or the other way
    // round, a link target is never what the user was told.
    if (found.found() == Found::Link) {
        const platform::UserId owner = naming_the_target("Cannot look at", target, [&] {
            return platform::facts_of(found.holder().get(), found.name().native(), target).owner;
        });
        return refused(why_a_link_is_refused(found, owner, target));
    }
    if (auto refusal = removable(chain, target)) return refused(std::move(*refusal));
    if (!found.named()) {
        std::vector<AdvisedRun> runs;
        if (const auto own = platform::where_now(found.descriptor().get())) {
            runs.push_back({.words = "name it by its own name, " + quoted(*own),
                            .doing = "naming it by its own name, " + quoted(*own) + ",",
                            .target = *own});
        }
        runs.push_back(keeping_the_files(target, "its"));
        return refused({Refusal::To::Empty, target,
                        "a folder named by \".\" or \"..\" is emptied only by its own name", WaysOut{.runs = runs}});
    }
    const fs::path now = naming_the_target("Cannot look at", target,
                                           [&] { return platform::where_now(found.descriptor(), target); });
    const auto distrust = naming_the_target("Cannot look at", target, [&] {
        return trust.check_chain(chain, target, now, LastFolder::IsThePackage);
    });
    if (use.builds) {
        if (auto refusal = refusal_to_build(target, distrust)) return refused(std::move(*refusal));
    }
    if (auto refusal = judge_what_tools_read_above(use, chain, now, LastFolder::IsThePackage, target)) {
        return refused(std::move(*refusal));
    }
    const auto kept = std::make_shared<Keeping>();
    platform::TreeEntryCheck may_go = [kept, trust](const platform::TreeEntry& entry) {
        *kept = keeping(trust, entry);
        return kept->by == Keeping::By::Nothing;
    };
    const platform::TreeOutcome judged = naming_the_target("Cannot look at", target, [&] {
        return judging ? judging(found, may_go) : found.check(may_go);
    });
    if (judged.refused) return refused(why_refused(*kept, *judged.refused, target));
    platform::WritingFolder folder = trusting(platform::Folder::held(found.descriptor(), target), trust);
    return {TargetPlan::Empty{std::move(found), judged, std::move(may_go), kept, std::move(folder)}};
}

// The kept folder `folder`, `way` running up from it: its owner must be
// trusted, and for a package that is to be built, so must the way to it,
// what the tools read above it and everything it holds.
TargetPlan plan_keeping(Trust trust, const platform::WritingFolder& folder, const Chain& way, const fs::path& target,
                        const TargetUse& use) {
    const fs::path now = naming_the_target("Cannot look at", target,
                                           [&] { return platform::where_now(folder.descriptor(), target); });
    const auto distrust = naming_the_target("Cannot look at", target, [&] {
        return trust.check_chain(way, target, now, LastFolder::IsThePackage);
    });
    if (const auto owner = folder.handle().owner(); !trust.trusts_user(owner)) {
        return refused({Refusal::To::GenerateInto, target,
                        "it is owned by " + platform::describe_user(owner) + "; generate into a folder of your own"});
    }
    if (use.builds) {
        if (auto refusal = refusal_to_build(target, distrust)) return refused(std::move(*refusal));
    }
    if (auto refusal = judge_what_tools_read_above(use, way, now, LastFolder::IsThePackage, target)) {
        return refused(std::move(*refusal));
    }
    platform::WritingFolder kept = trusting(folder, trust);
    if (use.builds) {
        if (auto refusal = judge_the_package_tree(kept.handle())) return refused(std::move(*refusal));
    }
    return {TargetPlan::Keep{std::move(kept)}};
}

// Kept where the user's link leads: the folder there, or, where the walk
// through the link stops short of it, one made there, the folders missing
// on the way judged where the first is made. Where it leads is judged once
// it is known.
TargetPlan plan_keeping_linked(Trust trust, platform::FolderEmptying found, const fs::path& target,
                               const TargetUse& use) {
    platform::Place place;
    try {
        place = platform::place_of(
            found.name(), platform::PlaceFor::Folder,
            {.missing = platform::MissingFolders::Stop,
             .from = &found.holder(),
             .from_shown = (target.has_filename() ? target : target.parent_path()).parent_path()});
    } catch (const platform::Error& error) {
        throw of_the_target(target, error, "Cannot create the folder");
    }
    if (!place.missing.empty()) {
        if (auto refusal = judge_where_made(trust, place.folder, place.folder_shown, target, use)) {
            return refused(std::move(*refusal));
        }
        return {TargetPlan::Make{.found = std::move(found), .trust = std::move(trust)}};
    }
    place.shown = target;
    platform::Folder folder;
    try {
        folder = platform::Folder::at(place);
    } catch (const platform::Error& error) {
        throw of_the_target(target, error, "Cannot create the folder");
    }
    const Chain way = up_from(folder.descriptor(), target);
    if (auto refusal = outside_the_program(way, target, ChainOf::TheTarget)) return refused(std::move(*refusal));
    return plan_keeping(std::move(trust), folder, way, target, use);
}

}  // namespace

platform::FolderEmptying find_target(const fs::path& target) {
    if (target.empty()) throw Error("Refusing an empty target path; name the folder to generate into");
    // The one walk from the root: where it stops, at the target or at the
    // first folder missing on the way, is where the target is made.
    platform::Place place;
    try {
        place = platform::place_of(platform::without_trailing_separators(target), platform::PlaceFor::Making,
                                   {.missing = platform::MissingFolders::Stop});
    } catch (const platform::Error& error) {
        // What holds it is no folder: it could not be made either.
        if (error.error_number() == ENOTDIR) throw of_the_target(target, error, "Cannot create the folder");
        throw failed_on_the_target("Cannot look at", target, error);
    }
    place.shown = target;
    return naming_the_target("Cannot look at", target, [&] { return platform::FolderEmptying(std::move(place)); });
}

platform::FolderEmptying check_target(const fs::path& target) {
    platform::FolderEmptying found = find_target(target);
    if (found.found() == Found::NotAFolder) {
        const Refusal refusal = not_a_folder(target);
        throw Error(opening(refusal) + refusal.reason);
    }
    return found;
}

TargetPlan plan_target(platform::FolderEmptying found, const fs::path& target, const TargetUse& use,
                       const TreeJudging& judging) {
    if (found.found() == Found::NotAFolder) return refused(not_a_folder(target));
    // The one walk up from a folder found: every check of it reads it.
    Chain chain;
    if (found.found() == Found::Folder) {
        chain = up_from(found.descriptor(), target);
        // Emptied, it is judged with what its emptying would take.
        if (!use.clean) {
            if (auto refusal = outside_the_program(chain, target, ChainOf::TheTarget)) return refused(*refusal);
        }
    } else if (found.found() == Found::Nothing) {
        if (auto refusal = outside_the_program(up_from(found.holder(), target), target, ChainOf::WhereItIsMade)) {
            return refused(*refusal);
        }
    }
    Trust trust;
    if (found.found() == Found::Nothing) return plan_making(std::move(trust), std::move(found), target, use);
    if (use.clean) return plan_emptying(std::move(trust), std::move(found), chain, target, use, judging);
    if (found.found() == Found::Link) return plan_keeping_linked(std::move(trust), std::move(found), target, use);
    return plan_keeping(std::move(trust), platform::Folder::held(found.descriptor(), target), chain, target, use);
}

TargetPlan plan_made(TargetPlan::Make make, platform::WritingFolder made, const fs::path& target,
                     const TargetUse& use) {
    if (use.clean) {
        if (use.builds) {
            if (auto refusal = judge_the_way(make.trust, made.descriptor(), target, target)) {
                return refused(std::move(*refusal));
            }
        }
        return {TargetPlan::Keep{trusting(made, make.trust)}};
    }
    const Chain way = up_from(made.descriptor(), target);
    // Where the user's link led is judged once it is known.
    if (make.found.found() == Found::Link) {
        if (auto refusal = outside_the_program(way, target, ChainOf::TheTarget)) return refused(std::move(*refusal));
    }
    return plan_keeping(std::move(make.trust), made, way, target, use);
}

const platform::WritingFolder* planned_folder(const TargetPlan& plan) {
    if (const auto* empty = std::get_if<TargetPlan::Empty>(&plan.step)) return &empty->folder;
    if (const auto* keep = std::get_if<TargetPlan::Keep>(&plan.step)) return &keep->folder;
    return nullptr;
}

}  // namespace tarnwick::client_gen

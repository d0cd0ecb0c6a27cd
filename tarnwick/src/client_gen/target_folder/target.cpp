#include "tarnwick/client_gen/target_folder/target.hpp"

#include <cerrno>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include <kimbly/logger.hpp>
#include <kimbly/platform/access/user.hpp>
#include <kimbly/platform/core/error.hpp>
#include <kimbly/platform/core/file_identity.hpp>
#include <kimbly/platform/files/folder_lock.hpp>
#include <kimbly/platform/paths/folder_chain.hpp>
#include <kimbly/platform/paths/place.hpp>

#include "tarnwick/client_gen/error.hpp"
#include "tarnwick/client_gen/target_folder/target_failures.hpp"
#include "tarnwick/client_gen/target_folder/target_plan.hpp"
#include "tarnwick/client_gen/target_folder/target_refusals.hpp"
#include "tarnwick/client_gen/target_folder/target_trust.hpp"
#include "tarnwick/client_gen/target_folder/ways_out.hpp"
#include "tarnwick/client_gen/wording.hpp"

namespace tarnwick::client_gen {

namespace {

namespace fs = std::filesystem;
namespace platform = kimbly::platform;

// Said at every level that shows warnings: a run that waits says nothing
// else meanwhile.
void say_waiting(const fs::path& folder, const platform::LockHolder& holder) {
    // "Waiting for process 4242, run by bob (uid 1002), to finish with …"
    kimbly::logger::warn(LOG_TARGET, "Waiting for {}{} to finish with {}", platform::holder_words(holder),
                         holder.user ? "," : "", quoted(folder));
}

// Said once a folder: `lockless`, where the file system keeps no locks,
// once for every folder the run writes on it.
void say_unlocked(const fs::path& folder, std::string_view why, bool lockless = false) {
    kimbly::logger::warn(LOG_TARGET,
                         "Cannot lock {}: {}; another run on it{} meanwhile would not wait for this one to finish",
                         quoted(folder), why, lockless ? ", or on any folder this run writes on that file system," : "");
}

std::optional<platform::FileIdentity> identity(const platform::OwnedFd& folder) {
    return platform::identity_of_descriptor(folder.get());
}

// Whether the folder holds nothing but lock files.
bool holds_nothing(const platform::Folder& folder, const fs::path& target) {
    return naming_the_target("Cannot look at", target, [&] {
               return platform::check_tree(folder, [](const platform::TreeEntry&) { return true; }).entries;
           }) == 0;
}

// Thrown where the target was made by another hand since it was found
// missing: it is judged as a folder found.
struct MadeMeanwhile {};

// Makes the target folder where the plan found nothing: in the folder that
// held it, never by its path again, so that a folder on the way swapped
// meanwhile does not move where the packages land. When the folders on the
// way were missing too, they are made from the deepest one there was, each
// judged before anything is made in it. Kept, a folder there by then is
// kept as one found there is: the walk makes what is missing, through the
// user's link where one is, and opens what is there.
platform::WritingFolder make_target(TargetPlan::Make& make, const fs::path& target, const TargetUse& use) {
    const platform::FolderEmptying& found = make.found;
    const platform::BeforeMaking before_making = [&](const platform::OwnedFd& holder, const fs::path& shown) {
        if (auto refusal = judge_where_made(make.trust, holder, shown, target, use)) {
            throw Error(refusal_words(*refusal, use));
        }
    };
    try {
        const bool in_the_holder = found.found() == platform::FolderEmptying::Found::Nothing;
        if (in_the_holder && found.missing().empty()) {
            return platform::WritingFolder::make_in(found.holder(), found.name(), target);
        }
        if (use.clean) return platform::WritingFolder::make(found.place(), before_making);
        platform::PlaceWay way{.missing = platform::MissingFolders::Create,
                               .before_making = before_making,
                               .from = &found.holder()};
        fs::path walked = found.missing() / found.place().name;
        if (in_the_holder) {
            way.from_shown = found.place().folder_shown == "." ? fs::path() : found.place().folder_shown;
        } else {
            way.from_shown = (target.has_filename() ? target : target.parent_path()).parent_path();
            walked = found.name();
        }
        platform::Place place = platform::place_of(walked, platform::PlaceFor::Folder, way);
        place.shown = target;
        return platform::Folder::at(place);
    } catch (const platform::Error& error) {
        // Made since it was found missing: judged as whoever made it left it.
        if (error.error_number() == EEXIST) throw MadeMeanwhile{};
        throw of_the_target(target, error, "Cannot create the folder");
    }
}

// Empties the folder as the plan judged it, and says how much goes; the
// folder itself stays as its user set it up. Each entry is judged again
// as it goes.
void empty_target(TargetPlan::Empty& empty, const fs::path& target, const TargetUse& use) {
    const std::size_t entries = empty.judged.entries;
    if (entries == 0) return;
    // Said once nothing is left to refuse the emptying before it begins.
    const auto beginning = [&] {
        kimbly::logger::info(LOG_TARGET, "Removing the {} {} below {}", entries, entries == 1 ? "entry" : "entries",
                             quoted(target));
    };
    const auto emptied = naming_the_target(
        "Cannot remove", target, [&] { return empty.emptying.empty(empty.may_go, say_waiting, beginning); });
    if (emptied.refused) {
        std::string words = refusal_words(why_refused(*empty.kept, *emptied.refused, target), use);
        // Found before anything went, it is refused as the check would have.
        if (emptied.entries > 0) {
            words += "; " + std::to_string(emptied.entries) + " of the " + std::to_string(entries) +
                     " entries below it were removed before it was found";
        }
        throw Error(words);
    }
}

// The folder packages go into, as `plan` has it: refused, made, emptied or
// kept. Throws MadeMeanwhile where another made it first.
platform::WritingFolder carry_out(TargetPlan plan, const fs::path& target, const TargetUse& use) {
    if (auto* refuse = std::get_if<TargetPlan::Refuse>(&plan.step)) throw Error(refusal_words(refuse->refusal, use));
    if (auto* make = std::get_if<TargetPlan::Make>(&plan.step)) {
        platform::WritingFolder made = make_target(*make, target, use);
        return carry_out(plan_made(std::move(*make), std::move(made), target, use), target, use);
    }
    if (auto* empty = std::get_if<TargetPlan::Empty>(&plan.step)) {
        empty_target(*empty, target, use);
        return empty->folder;
    }
    return std::get<TargetPlan::Keep>(plan.step).folder;
}

// The run itself judges a folder it empties once the runs writing below
// it are done, holding their locks for the emptying.
platform::TreeOutcome judged_when_free(platform::FolderEmptying& emptying, const platform::TreeEntryCheck& may_go) {
    return emptying.check_to_empty(may_go, say_waiting);
}

std::shared_ptr<platform::RunLocks> run_locks() {
    return std::make_shared<platform::RunLocks>(
        say_waiting,
        [](const platform::Error& error) { say_unlocked(error.path(), error.cause(), error.error_number() == ENOLCK); });
}

// The first folder above `folder` whose lock another run holds that could
// write the way down to this target, and the folder it holds on that way.
// None where no other run holds one, as far as the user can tell.
std::optional<std::pair<platform::ChainFolder, platform::ChainFolder>> written_above(
    const platform::OwnedFd& folder, const fs::path& target, const platform::RunLocks& locks) {
    auto chain =
        naming_the_target("Cannot look at", target, [&] { return platform::folders_up_from(folder, target); });
    for (std::size_t i = 1; i < chain.size(); ++i) {
        const platform::ChainFolder& above = chain[i];
        const platform::ChainFolder& below = chain[i - 1];
        if (above.opened && below.opened && !locks.holds(above.identity) &&
            platform::FolderLock::held_above(*above.opened, *below.opened)) {
            return std::pair{std::move(chain[i]), std::move(chain[i - 1])};
        }
    }
    return std::nullopt;
}

}  // namespace

HeldTarget::HeldTarget(platform::FolderEmptying found, const fs::path& target, const TargetUse& use)
    : locks_(run_locks()) {
    using Found = platform::FolderEmptying::Found;
    using Taken = platform::RunLocks::Taken;
    // The target's own lock, where it cannot be had, is told of once the
    // target is prepared: an emptying may remove what stood in its way.
    const auto take = [&](const platform::OwnedFd& folder, const fs::path& shown, bool telling = true) {
        return naming_the_target("Cannot lock", target, [&] { return locks_->hold(folder, shown, telling); });
    };
    // A run writing a folder above the target goes first, whichever began
    // first: this one lets go of all it holds, so that the other never
    // waits for it, waits, and begins again.
    const auto behind_a_run_above = [&](const platform::OwnedFd& folder) {
        const auto above = written_above(folder, target, *locks_);
        if (!above) return false;
        locks_ = run_locks();
        const auto& [holder, below] = *above;
        const fs::path shown = platform::where_now(*holder.opened, target.parent_path());
        naming_the_target("Cannot lock", target, [&] {
            platform::FolderLock::wait_above(*holder.opened, *below.opened, shown, say_waiting);
        });
        return true;
    };
    // The lock a pass took of the folder at the target's name, which the
    // next pass may no longer find there: held on, it would hold back the
    // runs of a folder this one no longer writes.
    std::optional<platform::FileIdentity> taken_before;
    const auto let_go_unless = [&](const std::optional<platform::FileIdentity>& found_now) {
        if (taken_before && taken_before != found_now) locks_->let_go(*taken_before);
        taken_before.reset();
    };
    // What the run decides on what is there now, carried out.
    const auto carried_out = [&](platform::FolderEmptying found_now) {
        return carry_out(plan_target(std::move(found_now), target, use, judged_when_free), target, use);
    };
    Taken target_lock = Taken::AtOnce;
    for (;;) {
        if (found.found() == Found::Folder) {
            const auto judged = identity(found.descriptor());
            let_go_unless(judged);
            target_lock = take(found.descriptor(), target, false);
            if (target_lock == Taken::AfterAWait) {
                // What the other run left is judged as it is now; a folder
                // that took the name meanwhile is another, with its own lock.
                platform::FolderEmptying again = check_target(target);
                const bool same = again.found() == Found::Folder && identity(again.descriptor()) == judged;
                found = std::move(again);
                if (!same) {
                    taken_before = judged;
                    continue;
                }
            }
            if (behind_a_run_above(found.descriptor())) {
                found = check_target(target);
                continue;
            }
            folder_ = carried_out(std::move(found));
            break;
        }
        if (found.found() == Found::Nothing) {
            // Made in the folder that holds it, whose lock keeps two runs
            // from making it at once: the second finds the first's.
            let_go_unless(std::nullopt);
            const auto holder = identity(found.holder());
            const fs::path holder_shown = found.missing().empty() ? target.parent_path() : found.place().folder_shown;
            if (take(found.holder(), holder_shown) == Taken::AfterAWait) {
                found = check_target(target);
                if (found.found() != Found::Nothing) {
                    if (holder) locks_->let_go(*holder);
                    continue;
                }
            }
            platform::WritingFolder made;
            try {
                made = carried_out(std::move(found));
            } catch (const MadeMeanwhile&) {
            }
            if (made.valid()) target_lock = take(made.descriptor(), target, false);
            if (holder) locks_->let_go(*holder);
            if (made.valid() && behind_a_run_above(made.descriptor())) {
                found = check_target(target);
                continue;
            }
            // Another run may have found it first, written into it and gone,
            // whether this one waited or not: what it left is judged.
            if (made.valid() && holds_nothing(made.handle(), target)) {
                folder_ = std::move(made);
                break;
            }
            if (made.valid()) taken_before = identity(made.descriptor());
            found = check_target(target);
            continue;
        }
        // A link, followed where the files are kept: the folder it leads to
        // is judged again once it is locked.
        platform::WritingFolder reached;
        try {
            reached = carried_out(std::move(found));
        } catch (const MadeMeanwhile&) {
            found = check_target(target);
            continue;
        }
        const auto led_to = identity(reached.descriptor());
        // Its lock taken, or found not to be had, on the pass before: where
        // it could not be had, the folder is judged again all the same.
        const bool taken = led_to && taken_before == led_to;
        let_go_unless(led_to);
        target_lock = take(reached.descriptor(), target, false);
        if (taken && !behind_a_run_above(reached.descriptor())) {
            folder_ = std::move(reached);
            break;
        }
        taken_before = led_to;
        found = check_target(target);
    }
    // Told only now: a run the checks refuse writes nothing there anyway.
    if (target_lock == Taken::Unlocked) target_lock = take(folder_.descriptor(), target);
    if (target_lock == Taken::OpenToEveryone) {
        say_unlocked(target, "everyone may write it, and so anyone could hold its lock");
    } else if (target_lock == Taken::AddsNothing) {
        say_unlocked(target, "you may not add its lock file to it");
    }
    folder_ = folder_.locking(locks_);
}

}  // namespace tarnwick::client_gen

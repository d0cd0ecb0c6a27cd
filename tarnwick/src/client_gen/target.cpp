#include "tarnwick/client_gen/target.hpp"

#include <algorithm>
#include <cerrno>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <kimbly/logger.hpp>
#include <kimbly/platform/core/error.hpp>
#include <kimbly/platform/paths/executable.hpp>
#include <kimbly/platform/paths/folder_chain.hpp>
#include <kimbly/platform/paths/place.hpp>
#include <kimbly/platform/files/folder_emptying.hpp>
#include <kimbly/platform/files/folder_lock.hpp>
#include <kimbly/platform/files/run_locks.hpp>
#include <kimbly/platform/core/file_identity.hpp>
#include <kimbly/platform/access/may_remove.hpp>
#include <kimbly/platform/access/user.hpp>
#include <kimbly/shell_quote.hpp>

#include "tarnwick/client_gen/error.hpp"
#include "tarnwick/client_gen/link_advice.hpp"
#include "tarnwick/client_gen/target_refusals.hpp"
#include "tarnwick/client_gen/trust.hpp"
#include "tarnwick/client_gen/trust_advice.hpp"
#include "tarnwick/client_gen/ways_out.hpp"

namespace tarnwick::client_gen {

namespace {

namespace fs = std::filesystem;
namespace platform = kimbly::platform;

using Chain = std::vector<platform::ChainFolder>;

// A file error of a step that looks at or removes files of the target,
// told as `what` of the target.
pakko::IoError failed_on_the_target(const std::string& what, const fs::path& target, const platform::Error& error) {
    return pakko::IoError(error.kind(), what + " " + quoted(target) + ": " + with_way_out(error).what());
}

// Runs such a step.
template <class Step>
auto naming_the_target(const std::string& what, const fs::path& target, Step step) {
    try {
        return step();
    } catch (const platform::Error& error) {
        throw failed_on_the_target(what, target, error);
    }
}

// The target folder `path` names, walked from `way`'s folder (the working
// folder by default) and opened to be read, as what is written into it is
// listed and locked; messages name it `shown`.
platform::Folder folder_at(const fs::path& path, const fs::path& shown, const platform::PlaceWay& way = {}) {
    platform::Place place = platform::place_of(path, platform::PlaceFor::Folder, way);
    place.shown = shown;
    return platform::Folder::at(place);
}

// `error` of the target, told as `words` ("Cannot create the folder"), its
// operation and number kept.
platform::Error of_the_target(const fs::path& target, const platform::Error& error, std::string_view words) {
    return platform::Error::of_file(target, with_way_out(error)).worded_quoting(words);
}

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

bool holds(const Chain& chain, const platform::FileIdentity& folder) {
    return std::any_of(chain.begin(), chain.end(), [&](const auto& link) { return link.identity == folder; });
}

// The folder `path` and those above it; none when it cannot be reached.
// Only compared by what they are: each is opened only to pass through, so
// that a folder the user may search but not list takes part.
std::optional<Chain> chain_of(const fs::path& path) {
    try {
        return platform::folders_up_from(platform::place_of(path, platform::PlaceFor::Folder).folder, path);
    } catch (const platform::Error&) {
        return std::nullopt;
    }
}

// The folder this program runs from, with the files it runs with, and
// those above it, and the program's path; none when the system cannot tell.
std::optional<std::pair<Chain, fs::path>> program_chain() {
    fs::path program;
    try {
        program = platform::executable_path();
    } catch (const platform::Error&) {
        return std::nullopt;
    }
    auto chain = chain_of(program.parent_path());
    if (!chain) return std::nullopt;
    return std::pair{std::move(*chain), std::move(program)};
}

// Refuses a target that would take this program's own files with it, or
// write among them: the folder it runs from (its assets, its configuration,
// and for a package built there a client named as the program), a folder
// that holds it, and one inside it. `chain` is the target and the folders
// above it, or with `made_in` the folder the target is to be made in and
// those above it. Judged by the folders themselves, by whatever path, link
// or mount they were named, never by how their paths read.
void check_outside_the_program(const Chain& chain, const fs::path& target, bool made_in) {
    const auto program = program_chain();
    if (!program) return;
    const auto& [program_folder, path] = *program;
    const std::string refusing = "Refusing to generate into " + quoted(target) + ": ";
    const platform::FileIdentity& folder = program_folder.front().identity;
    if (!made_in && chain.front().identity == folder) {
        throw Error(refusing + "it holds this program, " + quoted(path) +
                    ", and the files it runs with; name a folder outside it");
    }
    if (holds(chain, folder)) {
        throw Error(refusing + "it lies in the folder of this program, " + quoted(path) +
                    ", among the files it runs with; name a folder outside it");
    }
    if (!made_in && holds(program_folder, chain.front().identity)) {
        throw Error(refusing + "it holds the folder of this program, " + quoted(path) +
                    "; name a folder that neither holds it nor lies in it");
    }
}

// Refuses a folder whose removal would take the system's, the home
// folder's, this program's or the current folder's files with it. Judged
// by the folders themselves, as the system links them, never by how their
// paths read.
void check_removable(const Chain& chain, const fs::path& target, const TargetUse& use) {
    const std::string refusing = "Refusing to empty " + quoted(target) + ": ";
    const platform::FileIdentity folder = chain.front().identity;
    // Any folder right inside it lies directly under it, which is refused too.
    if (chain.size() == 1) throw Error(refusing + "it is the root folder; name a new folder in a folder of your own");
    std::vector<Chain> homes;
    std::vector<fs::path> walked;
    for (const fs::path& home : platform::home_folders()) {
        // HOME and the password database mostly agree: one walk does for both.
        if (std::find(walked.begin(), walked.end(), home) != walked.end()) continue;
        walked.push_back(home);
        if (auto home_chain = chain_of(home)) homes.push_back(std::move(*home_chain));
    }
    for (const Chain& home : homes) {
        if (home.front().identity == folder) throw Error(refusing + "it is the home folder; name a folder inside it");
    }
    check_outside_the_program(chain, target, false);
    if (auto current = chain_of("."); current && holds(*current, folder)) {
        throw Error(refusing + "it holds the current directory; " +
                    ways_out(use, {"name a folder inside it"}, {keeping_the_files(target, "its")}));
    }
    for (const Chain& home : homes) {
        if (holds(home, folder)) throw Error(refusing + "it holds the home folder; name a folder inside that");
    }
    // Such a folder (/tmp, /home, /srv) is shared or the system's own.
    if (chain.size() == 2) throw Error(refusing + "it lies directly under the root folder; name a folder inside it");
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

void refuse_to_build(const fs::path& target, const std::optional<Distrust>& distrust) {
    if (distrust) throw Error("Refusing to build " + quoted(target) + ": " + distrust_text(*distrust));
}

// Checks the folders on the way to what `folder` holds, for a package that
// is to be built or run there.
void check_way(Trust& trust, const platform::OwnedFd& folder, const fs::path& shown, const fs::path& target) {
    refuse_to_build(target, naming_the_target("Cannot look at", target, [&] { return trust.check_way_to(folder, shown); }));
}

// Refuses to build packages whose tools look for their settings above them
// (`use.reads_above`) where `chain` (with the last folder `last` to the
// package, named `now`) lets someone outside the user's trust add to it,
// or holds what any of them looks for that such a one could change.
void check_reads_above_target(const TargetUse& use, std::span<const platform::ChainFolder> chain, const fs::path& now,
                              LastFolder last, const fs::path& target) {
    if (!use.builds) return;
    for (const ReadsAbove& reads : use.reads_above) {
        naming_the_target("Cannot look at", target, [&] { refuse_reads_above(chain, now, last, target, reads); });
    }
}

// Checks the folder `holder`, shown as `shown`, in which `target` or the
// first missing folder above it is made (again), by what it holds, as
// every folder on the way is, and by what it gives what is made in it,
// and the folders up from it by who may add to them where the tools read
// there: refused for a package that is to be built, before anything is
// made or removed. The groups it shares are the team's either way.
void check_holder(Trust& trust, const platform::OwnedFd& holder, const fs::path& shown, const fs::path& target,
                  const TargetUse& use) {
    const auto [chain, now] = naming_the_target("Cannot look at", target, [&] {
        return std::pair{platform::folders_up_from(holder, shown), platform::where_now(holder, shown)};
    });
    const auto distrust = naming_the_target("Cannot look at", target, [&] {
        return trust.check_chain(chain, now, now, LastFolder::HoldsThePackage);
    });
    if (!use.builds) return;
    refuse_to_build(target, distrust);
    check_reads_above_target(use, chain, now, LastFolder::HoldsThePackage, target);
}

void check_holder(Trust& trust, const platform::FolderEmptying& found, const fs::path& target, const TargetUse& use) {
    check_holder(trust, found.holder(), target, target, use);
}

// For a folder on the way to `target` that is missing, told before it is
// made: it must not be made among this program's files, and for a package
// to be built, it must be made where such a package may lie.
platform::BeforeMaking checking_where_made(Trust& trust, const fs::path& target, const TargetUse& use) {
    return [&trust, &use, target](const platform::OwnedFd& holder, const fs::path& shown) {
        check_outside_the_program(naming_the_target("Cannot look at", target,
                                                    [&] { return platform::folders_up_from(holder, shown); }),
                                  target, true);
        if (use.builds) check_holder(trust, holder, shown, target, use);
    };
}

// Empties the folder `found` found at `target` of everything below it, if
// it is there, after the checks prepare_target names, and logs how much
// goes; the folder itself stays as its user set it up. `chain` is the walk
// up from a folder found, which the checks of its emptying and of the way
// there all read.
void empty_target(Trust& trust, platform::FolderEmptying& found, const Chain& chain, const fs::path& target,
                  const TargetUse& use) {
    using platform::FolderEmptying;
    const std::string refusing = "Refusing to empty " + quoted(target) + ": ";
    if (found.found() == FolderEmptying::Found::Nothing) {
        // A folder reached through "." or ".." is missing only when the way to it is.
        if (!found.named()) throw of_the_target(target, platform::Error(platform::Operation::Open, target, ENOENT),
                                                "Cannot look at");
        // Where it is to be made, a refusal must come first: after it, the
        // folder would stay. The folders missing on the way are judged
        // where the first is made, which a rehearsal, making nothing, does
        // here.
        if (use.builds && (found.missing().empty() || use.rehearsal)) check_holder(trust, found, target, use);
        return;
    }
    // Checked as a link and emptied as the folder it names, or the other way
    // round, a link target is never what the user was told.
    if (found.found() == FolderEmptying::Found::Link) {
        const platform::UserId owner = naming_the_target("Cannot look at", target, [&] {
            return platform::facts_of(found.holder().get(), found.name().native(), target).owner;
        });
        throw Error(refusing + why_a_link_is_refused(found, owner, target, use));
    }
    if (found.found() == FolderEmptying::Found::NotAFolder) throw Error(refusing + "it is no folder");
    check_removable(chain, target, use);
    if (!found.named()) {
        std::vector<AdvisedRun> runs;
        if (const auto own = platform::where_now(found.descriptor().get())) {
            runs.push_back({.words = "name it by its own name, " + quoted(*own),
                            .doing = "naming it by its own name, " + quoted(*own) + ",",
                            .target = *own});
        }
        runs.push_back(keeping_the_files(target, "its"));
        throw Error(refusing + "a folder named by \".\" or \"..\" is emptied only by its own name; " +
                    ways_out(use, {}, runs));
    }
    // It stays as it is: judged as the package it will hold, with the way
    // to it, before anything goes.
    const fs::path now = naming_the_target("Cannot look at", target,
                                           [&] { return platform::where_now(found.descriptor(), target); });
    const auto distrust = naming_the_target("Cannot look at", target, [&] {
        return trust.check_chain(chain, target, now, LastFolder::IsThePackage);
    });
    if (use.builds) refuse_to_build(target, distrust);
    check_reads_above_target(use, chain, now, LastFolder::IsThePackage, target);
    Keeping kept;
    const auto may_go = [&](const platform::TreeEntry& entry) {
        kept = keeping(trust, entry);
        return kept.by == Keeping::By::Nothing;
    };
    const auto checked =
        naming_the_target("Cannot look at", target, [&] {
            // A rehearsal waits for nobody: the run weighing it holds locks of its own.
            return use.rehearsal ? found.check(may_go) : found.check_to_empty(may_go, say_waiting);
        });
    if (checked.refused) throw Error(refusing + why_refused(kept, *checked.refused, target, use));
    if (use.rehearsal || checked.entries == 0) return;
    // Said once nothing is left to refuse the emptying before it begins.
    const auto beginning = [&] {
        kimbly::logger::info(LOG_TARGET, "Removing the {} {} below {}", checked.entries,
                             checked.entries == 1 ? "entry" : "entries", quoted(target));
    };
    const auto emptied =
        naming_the_target("Cannot remove", target, [&] { return found.empty(may_go, say_waiting, beginning); });
    if (emptied.refused) {
        std::string words = refusing + why_refused(kept, *emptied.refused, target, use);
        // Found before anything went, it is refused as the check would have.
        if (emptied.entries > 0) {
            words += "; " + std::to_string(emptied.entries) + " of the " + std::to_string(checked.entries) +
                     " entries below it were removed before it was found";
        }
        throw Error(words);
    }
}

}  // namespace

platform::FolderEmptying check_target(const fs::path& target) {
    if (target.empty()) throw Error("Refusing an empty target path; name the folder to generate into");
    using platform::FolderEmptying;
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
    FolderEmptying found =
        naming_the_target("Cannot look at", target, [&] { return FolderEmptying(std::move(place)); });
    if (found.found() == FolderEmptying::Found::NotAFolder) {
        throw Error("Refusing to generate into " + quoted(target) + ": it is no folder");
    }
    return found;
}

namespace {

// Thrown where the target was made by another hand since it was found
// missing: it is judged as a folder found.
struct MadeMeanwhile {};

// Makes the target folder where `found` found nothing: in the folder that
// held it, never by its path again, so that a folder on the way swapped
// meanwhile does not move where the packages land. When the folders on the
// way were missing too, they are made from the deepest one there was,
// which is checked first.
platform::Folder make_target(Trust& trust, const platform::FolderEmptying& found, const fs::path& target,
                             const TargetUse& use) {
    try {
        if (found.missing().empty()) return platform::Folder::make_in(found.holder(), found.name(), target);
        return platform::Folder::make(found.place(), checking_where_made(trust, target, use));
    } catch (const platform::Error& error) {
        // Made since it was found missing: judged as whoever made it left it.
        if (error.error_number() == EEXIST) throw MadeMeanwhile{};
        throw of_the_target(target, error, "Cannot create the folder");
    }
}

// The kept target: the folder found, or, where nothing was, one made as
// make_target makes it; a link is followed from the folder that holds it,
// as the walk's rule lets it, and missing folders on the way, and the
// target itself, are made from the deepest folder there was. A rehearsal
// judges where the first folder would be made, and gives none.
platform::Folder open_kept_target(Trust& trust, const platform::FolderEmptying& found,
                                  const fs::path& target, const TargetUse& use) {
    using platform::FolderEmptying;
    if (found.found() == FolderEmptying::Found::Folder) return platform::Folder::held(found.descriptor(), target);
    if (found.found() == FolderEmptying::Found::Nothing && found.missing().empty()) {
        check_holder(trust, found, target, use);
        if (use.rehearsal) return {};
        return make_target(trust, found, target, use);
    }
    const platform::BeforeMaking before_making = checking_where_made(trust, target, use);
    platform::PlaceWay way{.missing = use.rehearsal ? platform::MissingFolders::Stop : platform::MissingFolders::Create,
                           .before_making = use.rehearsal ? platform::BeforeMaking() : before_making,
                           .from = &found.holder()};
    fs::path walked = found.missing() / found.place().name;
    if (found.found() == FolderEmptying::Found::Link) {
        way.from_shown = (target.has_filename() ? target : target.parent_path()).parent_path();
        walked = found.name();
    } else {
        way.from_shown = found.place().folder_shown == "." ? fs::path() : found.place().folder_shown;
    }
    try {
        if (!use.rehearsal) return folder_at(walked, target, way);
        const platform::Place place = platform::place_of(walked, platform::PlaceFor::Folder, way);
        if (place.missing.empty()) return platform::Folder::held(place.folder, target);
        before_making(platform::Folder::held(place.folder, place.folder_shown).descriptor(), place.folder_shown);
        return {};
    } catch (const platform::Error& error) {
        throw of_the_target(target, error, "Cannot create the folder");
    }
}

}  // namespace

platform::Folder prepare_target(platform::FolderEmptying found, const fs::path& target, const TargetUse& use) {
    using platform::Folder;
    using Found = platform::FolderEmptying::Found;
    const auto up_from = [&](const platform::OwnedFd& folder) {
        return naming_the_target("Cannot look at", target, [&] { return platform::folders_up_from(folder, target); });
    };
    // The one walk up from a folder found: every check of it reads it.
    Chain chain;
    if (found.found() == Found::Folder) {
        chain = up_from(found.descriptor());
        // Emptied, it is judged with what its emptying would take.
        if (!use.clean) check_outside_the_program(chain, target, false);
    } else if (found.found() == Found::Nothing) {
        check_outside_the_program(up_from(found.holder()), target, true);
    }
    Folder folder;
    Trust trust;
    if (use.clean) {
        empty_target(trust, found, chain, target, use);
        if (found.found() == Found::Folder) {
            folder = Folder::held(found.descriptor(), target);
        } else if (!use.rehearsal) {
            folder = make_target(trust, found, target, use);
            if (use.builds) check_way(trust, folder.descriptor(), target, target);
        }
    } else {
        folder = open_kept_target(trust, found, target, use);
        // Only a rehearsal gives none: the folder would be made, where it was judged.
        if (!folder.valid()) return folder;
        // The folder found is the one walked up from already.
        const Chain way = found.found() == Found::Folder ? chain : up_from(folder.descriptor());
        // Where the user's link led is judged once it is known.
        if (found.found() == Found::Link) check_outside_the_program(way, target, false);
        const fs::path now = naming_the_target("Cannot look at", target,
                                               [&] { return platform::where_now(folder.descriptor(), target); });
        const auto distrust = naming_the_target("Cannot look at", target, [&] {
            return trust.check_chain(way, target, now, LastFolder::IsThePackage);
        });
        if (const auto owner = folder.owner(); !trust.trusts_user(owner)) {
            throw Error("Refusing to generate into " + quoted(target) + ": it is owned by " +
                        platform::describe_user(owner) + "; generate into a folder of your own");
        }
        if (use.builds) refuse_to_build(target, distrust);
        check_reads_above_target(use, way, now, LastFolder::IsThePackage, target);
    }
    if (!folder.valid()) return folder;
    folder = folder.trusting([trust](platform::UserId owner) { return trust.trusts_user(owner); });
    if (use.builds && !use.clean) check_package_tree(folder);
    return folder;
}

namespace {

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
            folder_ = prepare_target(std::move(found), target, use);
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
            platform::Folder made;
            try {
                made = prepare_target(std::move(found), target, use);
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
            if (made.valid() && holds_nothing(made, target)) {
                folder_ = std::move(made);
                break;
            }
            if (made.valid()) taken_before = identity(made.descriptor());
            found = check_target(target);
            continue;
        }
        // A link, followed where the files are kept: the folder it leads to
        // is judged again once it is locked.
        platform::Folder reached = prepare_target(std::move(found), target, use);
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

void check_package_tree(const platform::Folder& package) {
    refuse_to_build(package.path(),
                    naming_the_target("Cannot look at", package.path(), [&] { return distrust_in_package(package); }));
}

}  // namespace tarnwick::client_gen

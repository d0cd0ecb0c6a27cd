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
#include <kimbly/platform/files/folder_removal.hpp>
#include <kimbly/platform/files/folder_replacement.hpp>
#include <kimbly/platform/access/may_remove.hpp>
#include <kimbly/platform/access/user.hpp>
#include <kimbly/shell_quote.hpp>
#include <kimbly/shown_text.hpp>

#include "tarnwick/client_gen/error.hpp"
#include "tarnwick/client_gen/harness.hpp"
#include "tarnwick/client_gen/link_advice.hpp"
#include "tarnwick/client_gen/trust.hpp"
#include "tarnwick/client_gen/trust_advice.hpp"
#include "tarnwick/client_gen/ways_out.hpp"

namespace tarnwick::client_gen {

namespace {

namespace fs = std::filesystem;
namespace platform = kimbly::platform;

using Chain = std::vector<platform::ChainFolder>;

// What the target made again never gives, whatever the folder removed gave.
constexpr std::uint32_t WRITE_FOR_EVERYONE = 0002;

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

// The folder `path` names, walked from `way`'s folder (the working folder
// by default) and opened to be looked into; messages name it `shown`.
platform::Folder folder_at(const fs::path& path, const fs::path& shown, const platform::PlaceWay& way = {}) {
    return platform::Folder::held(platform::place_of(path, platform::PlaceFor::Folder, way).folder, shown);
}

// `error` of the target, told as `words` ("Cannot create the folder"), its
// operation and number kept.
platform::Error of_the_target(const fs::path& target, const platform::Error& error, std::string_view words) {
    return platform::Error::of_file(target, with_way_out(error)).worded_quoting(words);
}

bool holds(const Chain& chain, const platform::FileIdentity& folder) {
    return std::any_of(chain.begin(), chain.end(), [&](const auto& link) { return link.identity == folder; });
}

// The folder `path` and those above it; none when it cannot be reached.
std::optional<Chain> chain_of(const fs::path& path) {
    try {
        return platform::folders_up_from(folder_at(path, path).descriptor(), path);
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
    const std::string refusing = "Refusing to remove " + quoted(target) + ": ";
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

// What keeps an entry of the target from going, as the judge found it.
struct Keeping {
    enum class By {
        Nothing,
        Owner,       // one the user does not trust
        StickyBit,   // of the folder holding it, which lets only the two owners remove it
        Holder,      // the folder holding it, or a flag, which the system will not pass now
        MountPoint,  // a busy mount would stop the removal half-way
        Emptying,    // a folder the user may not empty
    };
    By by = By::Nothing;
    platform::RemovalAnswer removal = {};
    // For Holder: the folder holding it, as it was then.
    platform::EntryFacts holder = {};
    // For Owner: whether the user could remove it all the same.
    bool removable = true;
};

// Whether the entry may go: the user may remove what a trusted owner left
// (a teammate's build files), never what another file system holds, only
// what the system lets the user remove from its folder, and only from
// folders the user may empty. The folder walked is asked about as it lies
// in the folder holding it, before the walk.
Keeping keeping(const Trust& trust, const platform::TreeEntry& entry) {
    using By = Keeping::By;
    if (!entry.name.empty()) {
        const fs::path shown = entry.shown();
        if (auto removal = platform::process_may_remove(entry.folder, entry.name, shown); !removal) {
            if (removal.sticky) return {By::StickyBit, removal};
            return {By::Holder, removal, platform::facts_of(entry.folder, {}, shown.parent_path())};
        }
    }
    if (!trust.trusts_user(entry.owner)) {
        return {.by = By::Owner, .removable = !entry.is_folder() || platform::may_empty(entry)};
    }
    if (entry.mount_point) return {By::MountPoint};
    if (entry.is_folder() && !platform::may_empty(entry)) return {By::Emptying};
    return {};
}

// Who the sticky bit of `folder` lets remove an entry: its owner and the
// folder's, and what to ask of them.
struct StickyKeepers {
    std::string who;  // "owned by …, who owns "f" too, whose sticky bit lets only them remove it"
    std::string ask;  // "ask them to"
};
StickyKeepers sticky_keepers(const platform::RemovalAnswer::Keepers& keepers, const fs::path& folder) {
    const std::string owner = platform::describe_user(keepers.entry_owner);
    if (keepers.entry_owner == keepers.folder_owner) {
        return {"owned by " + owner + ", who owns " + quoted(folder) + " too, whose sticky bit lets only them remove it",
                "ask them to"};
    }
    return {"owned by " + owner + "; the sticky bit of " + quoted(folder) + " lets only them or its owner, " +
                platform::describe_user(keepers.folder_owner) + ", remove it",
            "ask one of them to"};
}

// Why a flag keeps `subject` ("it", or "it holds "x", which"), the entry at
// `path` in the folder `holder`, and who may take the flag away.
std::string flagged_text(const platform::RemovalAnswer::Flagged& flagged, const std::string& subject,
                         const fs::path& path, const fs::path& holder) {
    using Flag = platform::RemovalAnswer::Flagged::Flag;
    const bool immutable = flagged.flag == Flag::Immutable;
    const std::string words = immutable ? "immutable" : "append-only";
    const fs::path& carrier = flagged.on_the_folder ? holder : path;
    const std::string command =
        fmt::format("`chattr -{} {}`", immutable ? 'i' : 'a', kimbly::shell_quoted(carrier.string()));
    // No permission passes such a flag, and only root's power clears it.
    const std::string remedy =
        platform::may_change_file_flags() ? "run " + command : "only root may clear it: ask root to run " + command;
    if (flagged.on_the_folder) return subject + " lies in " + quoted(holder) + ", which is " + words + "; " + remedy;
    return subject + " is " + words + "; " + remedy;
}

// Why the system will not let the user remove the entry at `path` (the
// folder walked, when `top`) from the folder `holder`, whose facts are
// `holding`, as `removal` tells when no sticky bit refuses.
std::string kept_by_the_system(const platform::RemovalAnswer& removal, bool top, const fs::path& path,
                               const fs::path& holder, const platform::EntryFacts& holding) {
    const std::string subject = top ? "it" : "it holds " + quoted(path) + ", which";
    if (removal.flagged) return flagged_text(*removal.flagged, subject, path, holder);
    if (removal.refusal == EROFS) {
        return subject + " lies on a read-only file system; generate into a folder on one you may write";
    }
    if (top) {
        return fmt::format("the folder holding it, with {}, keeps you from removing it; generate into a folder of your "
                           "own",
                           holding.access.empty() ? fmt::format("the mode {:04o}", holding.mode & 07777)
                                                  : std::string("its ACL"));
    }
    const KeptOut kept = kept_out(holding, holder);
    return subject + " the folder holding it, with " + kept.what + ", keeps you from removing; " + kept.remedy;
}

// Why the entry `refused` of the target stopped the removal, and the ways
// out of a run of `use`. Keeping the files is weighed as that run: a
// package to be built is judged whole, so what keeps the removal mostly
// refuses it too.
std::string why_refused(const Keeping& keeping, const platform::RefusedEntry& refused, const fs::path& target,
                        const TargetUse& use) {
    using By = Keeping::By;
    const bool top = refused.relative_path.empty();
    const fs::path path = top ? target : target / refused.relative_path;
    const std::string inner = "it holds " + quoted(path) + ", ";
    const std::string subject = top ? "it" : inner + "which";
    const auto or_keeping = [&](std::string_view whose, std::string way) {
        return ways_out(use, {std::move(way)}, {keeping_the_files(target, whose)});
    };
    const platform::TreeEntry& entry = refused.entry;
    const KeptOut kept = kept_out(entry, path);
    if (refused.not_empty) {
        return subject + " is not empty, and " + kept.what + " keeps you from listing what it holds; " + kept.remedy;
    }
    switch (keeping.by) {
        case By::Owner: {
            const std::string owner = platform::describe_user(entry.owner);
            if (top) return "it is owned by " + owner + "; ask them to remove it, or use a folder of your own";
            const std::string remove = keeping.removable ? "remove it first (or ask its owner to)"
                                                         : "ask its owner to remove it first";
            return inner + "owned by " + owner + "; " + or_keeping("the", remove);
        }
        case By::StickyBit: {
            const StickyKeepers keepers = sticky_keepers(*keeping.removal.sticky, path.parent_path());
            return inner + keepers.who + "; " + or_keeping("the", keepers.ask);
        }
        case By::Holder:
            return kept_by_the_system(keeping.removal, top, path, path.parent_path(), keeping.holder);
        case By::MountPoint:
            return top ? "it is a mount point; " + or_keeping("its", "name a folder inside it")
                       : "it holds the mount point " + quoted(path) + "; " + or_keeping("the", "unmount it first");
        case By::Nothing:
        case By::Emptying:
            break;
    }
    return subject + " cannot be emptied: " + kept.what + " keeps you from removing what it holds; " + kept.remedy;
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

void check_holder(Trust& trust, const platform::FolderRemoval& found, const fs::path& target, const TargetUse& use) {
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

// Refuses to remove `target`, before anything goes, since the folder made
// again could not keep what `what` names and why.
Error keeping_refused(const fs::path& target, const std::string& what, const TargetUse& use) {
    return Error("Refusing to remove " + quoted(target) + ": " + what + "; " +
                 ways_out(use, {}, {keeping_the_files(target, "its")}));
}

// Whether the group of `folder` lets in nobody but its owner (their own
// group) and root, who needs no group to reach it (root's group, given a
// folder that root made and gave away); not a group the database cannot
// tell the members of.
bool group_lets_in_nobody_else(const platform::EntryFacts& folder) {
    if (platform::group_entry(folder.group).found != platform::GroupEntry::Found::Entry) return false;
    const std::vector<platform::UserId> members = platform::members_of(folder.group);
    return std::all_of(members.begin(), members.end(),
                       [&](platform::UserId member) { return member == folder.owner || member == 0; });
}

// The access of the folder made again at `target` in place of the folder
// of `folder`'s facts, in the folder of `holder`'s: its group and mode, less
// write for everyone. A group the user may not give goes with the folder's
// owner where it lets nobody else in, as the folder does: the folder made
// again is the user's, with the group it gets. Any other is refused, before
// anything is removed: its members would lose what it gave them.
platform::FolderAccess access_made_again(const platform::EntryFacts& folder, const platform::EntryFacts& holder,
                                         const fs::path& target, const TargetUse& use) {
    platform::FolderAccess access{folder.mode & 07777 & ~WRITE_FOR_EVERYONE, folder.group};
    if (platform::may_give_group(folder.group, holder)) return access;
    if (group_lets_in_nobody_else(folder)) {
        access.group = platform::group_of_new_entry(holder);
        return access;
    }
    throw keeping_refused(target,
                          "its group, " + platform::describe_group(folder.group) +
                              ", cannot be kept on the folder made again, since you are not in it",
                          use);
}

// The facts of the folder `target` once made again in `holder` by
// prepare_target with `access`: the user's, with that group and mode, and
// the ACLs it has.
platform::EntryFacts made_again(platform::EntryFacts target, const platform::EntryFacts& holder,
                                const platform::FolderAccess& access) {
    target.owner = platform::effective_user_id();
    target.group = access.group;
    target.mode = (target.mode & ~07777u) | access.mode;
    target.mounted_giving_group = holder.mounted_giving_group;
    return target;
}

// The folder to be put in the place of the one `removal` found at
// `target`, made with `access` and all else it has: refused, before
// anything is removed, where something cannot be kept.
platform::FolderReplacement replacing(const platform::FolderRemoval& removal, const platform::FolderAccess& access,
                                      const fs::path& target, const TargetUse& use) {
    try {
        return platform::FolderReplacement(removal.holder(), removal.name().native(), removal.descriptor(), access,
                                           target);
    } catch (const platform::Error& error) {
        if (error.operation() != platform::Operation::KeepAttributes) {
            throw of_the_target(target, error, "Cannot create the folder");
        }
        throw keeping_refused(target, error.cause(), use);
    }
}

// Where the link found at `target` leads, as the system has it now, to be
// named by that path: the folder, or where it would be made; none when the
// way there cannot be walked.
std::optional<fs::path> where_the_link_leads(const platform::FolderRemoval& removal) {
    try {
        const platform::Place place = platform::place_of(
            removal.name(), platform::PlaceFor::Folder,
            {.missing = platform::MissingFolders::Stop, .from = &removal.holder()});
        const std::optional<fs::path> reached = platform::where_now(place.folder.get());
        if (!reached) return std::nullopt;
        return place.missing.empty() ? *reached : *reached / place.missing;
    } catch (const platform::Error&) {
        return std::nullopt;
    }
}

// Why the link found at `target` is not removed: the user's own (or root's)
// may be named by what it leads to; another user's is theirs. The ways out
// are weighed as runs of `use`.
std::string why_a_link_is_refused(const platform::FolderRemoval& removal, const fs::path& target,
                                  const TargetUse& use) {
    const platform::UserId owner = naming_the_target("Cannot look at", target, [&] {
        return platform::facts_of(removal.holder().get(), removal.name().native(), target).owner;
    });
    if (owner != platform::effective_user_id() && owner != 0) {
        return "it is another user's link, owned by " + platform::describe_user(owner) +
               "; remove it, or name another folder";
    }
    std::vector<AdvisedRun> runs;
    if (const auto led_to = where_the_link_leads(removal)) {
        runs.push_back({.words = "name the folder it leads to, " + quoted(*led_to),
                        .doing = "naming the folder it leads to, " + quoted(*led_to) + ",",
                        .target = *led_to});
    }
    runs.push_back(keeping_the_files(target, "its"));
    return "it is a symbolic link; " + ways_out(use, {}, runs);
}

// Removes the folder `removal` found at `target` with everything below it,
// if it is there, after the checks prepare_target names, and logs how much
// goes. `chain` is the walk up from a folder found, which the checks of its
// removal, of the folder that holds it and of the way there all read.
// Gives the folder made, before anything was removed, to take its place;
// none when nothing was there, and in a rehearsal.
platform::FolderReplacement clear_target(Trust& trust, platform::FolderRemoval& removal, const Chain& chain,
                                         const fs::path& target, const TargetUse& use) {
    using platform::FolderRemoval;
    const std::string refusing = "Refusing to remove " + quoted(target) + ": ";
    if (removal.found() == FolderRemoval::Found::Nothing) {
        // A folder reached through "." or ".." is missing only when the way to it is.
        if (!removal.named()) throw of_the_target(target, platform::Error(platform::Operation::Open, target, ENOENT),
                                                  "Cannot look at");
        // Where it is to be made, a refusal must come first: after it, the
        // folder would stay. The folders missing on the way are judged
        // where the first is made, which a rehearsal, making nothing, does
        // here.
        if (use.builds && (removal.missing().empty() || use.rehearsal)) check_holder(trust, removal, target, use);
        return {};
    }
    // Checked as a link and removed as the folder it names, or the other way
    // round, a link target is never what the user was told.
    if (removal.found() == FolderRemoval::Found::Link) {
        throw Error(refusing + why_a_link_is_refused(removal, target, use));
    }
    if (removal.found() == FolderRemoval::Found::NotAFolder) throw Error(refusing + "it is no folder");
    check_removable(chain, target, use);
    if (!removal.named()) {
        std::vector<AdvisedRun> runs;
        if (const auto own = platform::where_now(removal.descriptor().get())) {
            runs.push_back({.words = "name it by its own name, " + quoted(*own),
                            .doing = "naming it by its own name, " + quoted(*own) + ",",
                            .target = *own});
        }
        runs.push_back(keeping_the_files(target, "its"));
        throw Error(refusing + "a folder named by \".\" or \"..\" cannot be removed and made again; " +
                    ways_out(use, {}, runs));
    }
    const fs::path holder_now = platform::where_now(removal.descriptor(), target).parent_path();
    const auto above = std::span(chain).subspan(1);
    const auto distrust = naming_the_target("Cannot look at", target, [&] {
        return trust.check_chain(above, holder_now, holder_now, LastFolder::HoldsThePackage);
    });
    if (use.builds) refuse_to_build(target, distrust);
    check_reads_above_target(use, above, holder_now, LastFolder::HoldsThePackage, target);
    // Made again, it shares what it shares now.
    trust.trust_groups_shared_by(chain.front().facts);
    const platform::EntryFacts& holding = chain[1].facts;
    const platform::RemovalAnswer going = naming_the_target("Cannot look at", target, [&] {
        return platform::process_may_remove(removal.holder(), removal.name().native(), target);
    });
    if (going.sticky) {
        const StickyKeepers keepers = sticky_keepers(*going.sticky, holder_now);
        throw Error(refusing + "it is " + keepers.who + "; " + keepers.ask + ", or generate into a folder of your own");
    }
    if (!going) throw Error(refusing + kept_by_the_system(going, true, target, holder_now, holding));
    Keeping kept;
    const auto may_go = [&](const platform::TreeEntry& entry) {
        kept = keeping(trust, entry);
        return kept.by == Keeping::By::Nothing;
    };
    const auto checked = naming_the_target("Cannot look at", target, [&] { return removal.check(may_go); });
    if (checked.refused) throw Error(refusing + why_refused(kept, *checked.refused, target, use));
    const platform::FolderAccess access = access_made_again(chain.front().facts, holding, target, use);
    // Judged once the folder is known to go: what it would be made again
    // from is the folder the user has now, whose owner mends it.
    if (use.builds) {
        auto made = trust.check_made_in(made_again(chain.front().facts, holding, access), target);
        if (made) made->facts.owner = chain.front().facts.owner;
        refuse_to_build(target, made);
    }
    if (use.rehearsal) return {};
    // Made first, so that what it cannot keep stops the run while the old
    // one is whole.
    platform::FolderReplacement replacement = replacing(removal, access, target, use);
    kimbly::logger::info(LOG_TARGET, "Removing {} with the {} {} below it", quoted(target), checked.entries,
                         checked.entries == 1 ? "entry" : "entries");
    const auto removed = naming_the_target("Cannot remove", target, [&] { return removal.remove(may_go); });
    if (removed.refused) {
        throw Error(refusing + why_refused(kept, *removed.refused, target, use) + "; " +
                    std::to_string(removed.entries) + " of the " + std::to_string(checked.entries) +
                    " entries below it were removed before it was found");
    }
    return replacement;
}

}  // namespace

std::string quoted(const fs::path& path) { return kimbly::quoted_text(path.native()); }

platform::FolderRemoval check_target(const fs::path& target) {
    if (target.empty()) throw Error("Refusing an empty target path; name the folder to generate into");
    using platform::FolderRemoval;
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
    FolderRemoval found =
        naming_the_target("Cannot look at", target, [&] { return FolderRemoval(std::move(place)); });
    if (found.found() == FolderRemoval::Found::NotAFolder) {
        throw Error("Refusing to generate into " + quoted(target) + ": it is no folder");
    }
    return found;
}

namespace {

// Makes the target folder where `found` found nothing, or nothing any more:
// in the folder that held it, never by its path again, so that a folder on
// the way swapped meanwhile does not move where the packages land. A folder
// removed gives its place to `replacement`, made there beforehand. When the
// folders on the way were missing too, they are made from the deepest one
// there was, which is checked first.
platform::Folder make_target(Trust& trust, const platform::FolderRemoval& found, const fs::path& target,
                             const TargetUse& use, platform::FolderReplacement replacement = {}) {
    try {
        if (replacement.valid()) return replacement.put_in_place();
        if (found.missing().empty()) return platform::Folder::make_in(found.holder(), found.name(), target);
        return platform::Folder::make(found.place(), checking_where_made(trust, target, use));
    } catch (const platform::Error& error) {
        // Made between the removal and now, or since it was found missing:
        // whoever made it may have planted anything in it.
        if (error.error_number() == EEXIST) {
            throw Error("Refusing to generate into " + quoted(target) +
                        ": something else made it first; look at what it holds and remove it, or name another folder");
        }
        throw of_the_target(target, error, "Cannot create the folder");
    }
}

// The kept target: the folder found, or, where nothing was, one made as
// make_target makes it; a link is followed from the folder that holds it,
// as the walk's rule lets it, and missing folders on the way, and the
// target itself, are made from the deepest folder there was. A rehearsal
// judges where the first folder would be made, and gives none.
platform::Folder open_kept_target(Trust& trust, const platform::FolderRemoval& found,
                                  const fs::path& target, const TargetUse& use) {
    using platform::FolderRemoval;
    if (found.found() == FolderRemoval::Found::Folder) return platform::Folder::held(found.descriptor(), target);
    if (found.found() == FolderRemoval::Found::Nothing && found.missing().empty()) {
        check_holder(trust, found, target, use);
        if (use.rehearsal) return {};
        return make_target(trust, found, target, use);
    }
    const platform::BeforeMaking before_making = checking_where_made(trust, target, use);
    platform::PlaceWay way{.missing = use.rehearsal ? platform::MissingFolders::Stop : platform::MissingFolders::Create,
                           .before_making = use.rehearsal ? platform::BeforeMaking() : before_making,
                           .from = &found.holder()};
    fs::path walked = found.missing() / found.place().name;
    if (found.found() == FolderRemoval::Found::Link) {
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

platform::Folder prepare_target(platform::FolderRemoval found, const fs::path& target, const TargetUse& use) {
    using platform::Folder;
    using Found = platform::FolderRemoval::Found;
    const auto up_from = [&](const platform::OwnedFd& folder) {
        return naming_the_target("Cannot look at", target, [&] { return platform::folders_up_from(folder, target); });
    };
    // The one walk up from a folder found: every check of it reads it.
    Chain chain;
    if (found.found() == Found::Folder) {
        chain = up_from(found.descriptor());
        // Removed, it is judged with what its removal would take.
        if (!use.clean) check_outside_the_program(chain, target, false);
    } else if (found.found() == Found::Nothing) {
        check_outside_the_program(up_from(found.holder()), target, true);
    }
    Folder folder;
    Trust trust;
    if (use.clean) {
        platform::FolderReplacement replacement = clear_target(trust, found, chain, target, use);
        if (use.rehearsal) {
            if (found.found() == Found::Folder) folder = Folder::held(found.descriptor(), target);
        } else {
            // The folder comes back as the user had set it up: a group's
            // shared folder stays the group's, but nobody else's to write.
            folder = make_target(trust, found, target, use, std::move(replacement));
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

void check_package_tree(const platform::Folder& package) {
    refuse_to_build(package.path(),
                    naming_the_target("Cannot look at", package.path(), [&] { return distrust_in_package(package); }));
}

}  // namespace tarnwick::client_gen

#include "tarnwick/client_gen/target_folder/target_refusals.hpp"

#include <cerrno>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <kimbly/platform/access/changers.hpp>
#include <kimbly/platform/core/error.hpp>
#include <kimbly/platform/paths/place.hpp>
#include <kimbly/platform/paths/folder_chain.hpp>
#include <kimbly/shell_quote.hpp>

#include "tarnwick/client_gen/target_folder/trust_advice.hpp"
#include "tarnwick/client_gen/wording.hpp"

namespace tarnwick::client_gen {

namespace {

namespace fs = std::filesystem;
namespace platform = kimbly::platform;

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

// Why the system will not let the user remove the entry at `path` ("it",
// or "it holds "x", which" as `subject`) from the folder `holder`, whose
// facts are `holding` and whose `fate` tells what its owner may be asked,
// as `removal` tells when no sticky bit refuses; or, for the folder walked,
// change what it holds: a flag or a read-only disk.
std::string kept_by_the_system(const platform::RemovalAnswer& removal, const std::string& subject,
                               const fs::path& path, const fs::path& holder, const platform::EntryFacts& holding,
                               Fate fate) {
    if (removal.flagged) return flagged_text(*removal.flagged, subject, path, holder);
    if (removal.refusal == EROFS) {
        return subject + " lies on a read-only file system; generate into a folder on one you may write";
    }
    const KeptOut kept = kept_out(holding, holder, fate);
    return subject + " the folder holding it, with " + kept.what + ", keeps you from removing; " + kept.remedy;
}

// Where the link found at `target` leads, as the system has it now, to be
// named by that path: the folder, or where it would be made; none when the
// way there cannot be walked.
std::optional<fs::path> where_the_link_leads(const platform::FolderEmptying& removal) {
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

// Why another user's link found at `target`, owned by `owner`, is not
// removed: naming where it leads would write where they chose, so it goes
// first, at the hand of whoever the system lets remove it, or another
// folder is named. The folder holding it stays whatever the run does.
std::string why_another_users_link(const platform::FolderEmptying& removal, platform::UserId owner,
                                   const fs::path& target) {
    const std::string elsewhere = ", or name another folder";
    const std::string whose = "it is another user's link, owned by " + platform::describe_user(owner);
    const fs::path named = platform::without_trailing_separators(target);
    const fs::path holder = named.has_parent_path() ? named.parent_path() : fs::path(".");
    platform::RemovalAnswer answer;
    platform::EntryFacts holding;
    try {
        answer = platform::process_may_remove(removal.holder(), removal.name().native(), target);
        if (!answer) holding = platform::facts_of(removal.holder(), holder);
    } catch (const platform::Error&) {
        // Who may remove it is not known: only another folder surely does.
        return whose + "; name another folder";
    }
    if (answer) return whose + "; remove it" + elsewhere;
    if (answer.sticky) {
        const StickyKeepers keepers = sticky_keepers(*answer.sticky, holder);
        return "it is another user's link, " + keepers.who + "; " + keepers.ask + elsewhere;
    }
    if (answer.flagged) return whose + "; " + flagged_text(*answer.flagged, "it", target, holder) + elsewhere;
    if (answer.refusal == EROFS) {
        return whose + "; it lies on a read-only file system; generate into a folder on one you may write";
    }
    // Let in, the user may remove it and make the folder in its place.
    const KeptOut kept = kept_out(holding, holder, Fate::Stays);
    return whose + "; the folder holding it, " + quoted(holder) + ", with " + kept.what +
           ", keeps you from removing it; " + kept.remedy + elsewhere;
}

}  // namespace

// Why the entry `refused` of the target stopped the removal, and the ways
// out. Keeping the files is weighed as that run: a package to be built is
// judged whole, so what keeps the removal mostly refuses it too.
Refusal why_refused(const Keeping& keeping, const platform::RefusedEntry& refused, const fs::path& target) {
    using By = Keeping::By;
    const bool top = refused.relative_path.empty();
    const fs::path path = top ? target : target / refused.relative_path;
    const std::string inner = "it holds " + quoted(path) + ", ";
    const std::string subject = top ? "it" : inner + "which";
    const auto refusing = [&](std::string reason, std::optional<WaysOut> ways_out = std::nullopt) {
        return Refusal{Refusal::To::Empty, target, std::move(reason), std::move(ways_out)};
    };
    const auto or_keeping = [&](std::string_view whose, std::string way) {
        return WaysOut{.given = {std::move(way)}, .runs = {keeping_the_files(target, whose)}};
    };
    const platform::TreeEntry& entry = refused.entry;
    // The target is the user's to have generated again, never removed;
    // what it holds goes with the emptying anyway.
    const KeptOut kept = kept_out(entry, path, top ? Fate::TheTarget : Fate::Emptied);
    if (refused.not_empty) {
        return refusing(subject + " is not empty, and " + kept.what + " keeps you from listing what it holds; " +
                        kept.remedy);
    }
    switch (keeping.by) {
        case By::Owner: {
            const std::string owner = platform::describe_user(entry.owner);
            if (top) {
                return refusing("it is owned by " + owner +
                                "; generate into a folder of your own, or ask them to regenerate it");
            }
            const std::string remove = keeping.removable ? "remove it first (or ask its owner to)"
                                                         : "ask its owner to remove it first";
            return refusing(inner + "owned by " + owner, or_keeping("the", remove));
        }
        case By::StickyBit: {
            const StickyKeepers keepers = sticky_keepers(*keeping.removal.sticky, path.parent_path());
            return refusing(inner + keepers.who, or_keeping("the", keepers.ask));
        }
        case By::Holder: {
            const bool in_the_target = !top && !refused.relative_path.has_parent_path();
            return refusing(kept_by_the_system(keeping.removal, subject, path, path.parent_path(), keeping.holder,
                                               in_the_target ? Fate::TheTarget : Fate::Emptied));
        }
        case By::MountPoint:
            return top ? refusing("it is a mount point", or_keeping("its", "name a folder inside it"))
                       : refusing("it holds the mount point " + quoted(path), or_keeping("the", "unmount it first"));
        case By::Nothing:
        case By::Emptying:
            break;
    }
    return refusing(subject + " cannot be emptied: " + kept.what + " keeps you from removing what it holds; " +
                    kept.remedy);
}

// Why the link found at `target` is not removed: the user's own (or root's)
// may be named by what it leads to; another user's is theirs.
Refusal why_a_link_is_refused(const platform::FolderEmptying& removal, platform::UserId owner, const fs::path& target) {
    if (owner != platform::effective_user_id() && owner != 0) {
        return {Refusal::To::Empty, target, why_another_users_link(removal, owner, target)};
    }
    std::vector<AdvisedRun> runs;
    if (const auto led_to = where_the_link_leads(removal)) {
        runs.push_back({.words = "name the folder it leads to, " + quoted(*led_to),
                        .doing = "naming the folder it leads to, " + quoted(*led_to) + ",",
                        .target = *led_to});
    }
    runs.push_back(keeping_the_files(target, "its"));
    return {Refusal::To::Empty, target, "it is a symbolic link", WaysOut{.runs = std::move(runs)}};
}

}  // namespace tarnwick::client_gen

#include "tarnwick/client_gen/target_folder/trust.hpp"

#include <algorithm>
#include <cerrno>
#include <utility>

#include <kimbly/platform/access/may_remove.hpp>
#include <kimbly/platform/paths/folder_chain.hpp>
#include <kimbly/platform/paths/link_way.hpp>

namespace tarnwick::client_gen {

namespace {

namespace fs = std::filesystem;
namespace platform = kimbly::platform;

using Kind = platform::Changer::Kind;

// Thrown by a walk's look at an entry that the trust leaves out.
struct Distrusted {
    Distrust distrust;
};

// How messages name the folders of a chain of `size` folders: the first
// `shown`, and those above it as the system has the first now, at `now`.
std::vector<fs::path> names_of_chain(std::size_t size, const fs::path& shown, const fs::path& now) {
    std::vector<fs::path> names(size);
    fs::path above = now;
    for (std::size_t i = 0; i < size; ++i) {
        names[i] = i == 0 ? shown : above;
        above = above.parent_path();
    }
    return names;
}

// Whether the user may remove `entry`, which the walk stands at, as the
// system will judge it: from the folder holding it, and for a folder, what
// it holds; and where not, who could: the sticky bit's keepers, root past a
// flag, the owner of the folder holding it (who may open it up), or the
// owner of a folder the user may not empty. Nobody, on a read-only disk.
void judge_removal(const platform::TreeEntry& entry, Distrust& distrust) {
    const fs::path shown = entry.shown();
    const platform::RemovalAnswer answer = platform::process_may_remove(entry.folder, entry.name, shown);
    std::vector<platform::UserId> removers;
    if (answer) {
        distrust.removable = !entry.is_folder() || platform::may_empty(entry);
        if (!distrust.removable) removers = {entry.owner};
    } else if (answer.sticky) {
        removers = {answer.sticky->entry_owner, answer.sticky->folder_owner};
    } else if (answer.flagged) {
        removers = {0};
    } else if (answer.refusal != EROFS) {
        removers = {platform::facts_of(entry.folder, {}, shown.parent_path()).owner};
    }
    // The user is no one to ask, and each is asked once.
    for (const platform::UserId remover : removers) {
        if (remover == platform::effective_user_id()) continue;
        if (std::find(distrust.removers.begin(), distrust.removers.end(), remover) != distrust.removers.end()) continue;
        distrust.removers.push_back(remover);
    }
}

}  // namespace

bool names_a_group(const platform::Changer& changer) {
    return changer.kind == Kind::OwningGroup || changer.kind == Kind::Group;
}

Trust::Trust() : user_(platform::effective_user_id()) {}

bool Trust::trusts_user(platform::UserId user) const {
    if (user == user_ || user == 0) return true;
    auto known = users_.find(user);
    if (known != users_.end()) return known->second;
    const bool trusted = std::any_of(shared_.begin(), shared_.end(),
                                     [&](platform::GroupId group) { return platform::is_member(user, group); });
    users_[user] = trusted;
    return trusted;
}

bool Trust::trusts_group(platform::GroupId group) const {
    if (shared_.contains(group)) return true;
    auto known = groups_.find(group);
    if (known != groups_.end()) return known->second;
    // A group the database cannot tell the members of could hold anyone.
    bool trusted = platform::group_name(group).has_value();
    if (trusted) {
        // A group of trusted users alone (as each user's own group is) gives
        // no one else a way in. One that lists nobody is no one's to vouch
        // for but its own: a program set-group-id to it writes as it.
        const std::vector<platform::UserId> members = platform::members_of(group);
        trusted = (!members.empty() || platform::process_is_in_group(group)) &&
                  std::all_of(members.begin(), members.end(),
                              [&](platform::UserId member) { return trusts_user(member); });
    }
    groups_[group] = trusted;
    return trusted;
}

std::vector<platform::Changer> Trust::untrusted(const std::vector<platform::Changer>& changers) const {
    std::vector<platform::Changer> left_out;
    for (const platform::Changer& changer : changers) {
        const bool trusted = changer.kind == Kind::Everyone ? false
                             : names_a_group(changer)            ? trusts_group(changer.id)
                                                            : trusts_user(changer.id);
        if (!trusted) left_out.push_back(changer);
    }
    return left_out;
}

bool Trust::trust_groups_shared_by(const platform::EntryFacts& folder) {
    bool shares = false;
    bool more = false;
    for (const platform::Changer& changer : platform::who_may_change(folder, platform::Stake::TheEntry)) {
        if (!names_a_group(changer) || changer.inherited) continue;
        const platform::GroupId group = changer.id;
        if (!platform::group_name(group)) continue;
        // A team is a group the user is in, whose folder root, the user or
        // a teammate made; a group of others is theirs, whoever made the
        // folder.
        const bool shared = platform::is_member(user_, group) &&
                            (folder.owner == 0 || folder.owner == user_ || platform::is_member(folder.owner, group));
        if (!shared) continue;
        shares = true;
        more = shared_.insert(group).second || more;
    }
    if (more) {
        users_.clear();
        groups_.clear();
    }
    return shares;
}

bool Trust::changed_by_its_owner_alone(const platform::EntryFacts& facts, platform::Stake stake) const {
    const platform::UserId owner = facts.owner;
    const std::vector<platform::Changer> changers = untrusted(platform::who_may_change(facts, stake));
    return std::all_of(changers.begin(), changers.end(), [&](const platform::Changer& changer) {
        if (changer.kind == Kind::Everyone) return false;
        if (!names_a_group(changer)) return changer.id == owner;
        // A group of the owner's alone, as the owner's own group mostly is.
        if (!platform::group_name(changer.id)) return false;
        const std::vector<platform::UserId> members = platform::members_of(changer.id);
        return std::all_of(members.begin(), members.end(),
                           [&](platform::UserId member) { return member == owner || trusts_user(member); });
    });
}

std::optional<Distrust> Trust::check_entry(const platform::EntryFacts& facts, platform::Stake stake, Place place,
                                           const fs::path& shown) const {
    std::vector<platform::Changer> changers = untrusted(platform::who_may_change(facts, stake));
    if (changers.empty()) return std::nullopt;
    // An owner who is not trusted is what matters: no command of the user's takes them away.
    if (changers.front().kind == Kind::Owner) changers.resize(1);
    return Distrust{.path = shown, .place = place, .facts = facts, .changers = std::move(changers)};
}

std::optional<Distrust> Trust::check_way_to(const platform::OwnedFd& folder, const fs::path& shown,
                                            LastFolder last) {
    return check_chain(platform::folders_up_from(folder, shown), shown, platform::where_now(folder, shown), last);
}

std::optional<Distrust> Trust::check_chain(std::span<const platform::ChainFolder> chain, const fs::path& shown,
                                           const fs::path& now, LastFolder last, WayJudgement judged) {
    const std::vector<fs::path> names = names_of_chain(chain.size(), shown, now);
    // Folders on the way that only their owner, whom the trust leaves out,
    // could change, in the order met. The owner of a team folder further
    // down can change all that the package is anyway: such a folder of
    // theirs above it gives them nothing more. Any other is refused.
    std::vector<Distrust> waiting;
    const auto first_refused = [&](std::optional<Distrust> otherwise) {
        return waiting.empty() ? std::move(otherwise) : std::optional<Distrust>(std::move(waiting.front()));
    };
    for (std::size_t i = chain.size(); i-- > 0;) {
        const platform::ChainFolder& at = chain[i];
        // What a folder shares with the user is the team's, from here down.
        if (trust_groups_shared_by(at.facts)) {
            std::erase_if(waiting, [&](const Distrust& above) { return above.facts.owner == at.facts.owner; });
        }
        // A folder on the way is checked by what it holds, one that the
        // package is made in also by what it gives what is made in it,
        // and the package itself by all that it is and all it gives what is
        // made in it. Judged by additions, each folder above the package is
        // checked by who may add to it: what a tool looks for there is not
        // there yet, as far as anyone may rely on, so those who may make it
        // are what counts.
        const bool package = i == 0 && last == LastFolder::IsThePackage;
        const bool additions = judged == WayJudgement::Additions;
        if (package && additions) continue;
        const platform::Stake stake = additions                             ? platform::Stake::TheEntry
                                      : i != 0                              ? platform::Stake::WhatItHolds
                                      : last == LastFolder::HoldsThePackage ? platform::Stake::WhatIsMadeInIt
                                                                            : platform::Stake::TheEntry;
        std::optional<Distrust> distrust = check_entry(at.facts, stake, Place::OnTheWay, names[i]);
        if (!distrust && package) {
            distrust = check_entry(at.facts, platform::Stake::WhatIsMadeInIt, Place::OnTheWay, names[i]);
        }
        if (!distrust) continue;
        distrust->missing = additions;
        if (i != 0 && changed_by_its_owner_alone(at.facts, stake)) {
            waiting.push_back(std::move(*distrust));
            continue;
        }
        return first_refused(std::move(distrust));
    }
    return first_refused(std::nullopt);
}

std::optional<Distrust> Trust::check_tree_entry(const platform::TreeEntry& entry, Place place) {
    // The walk read the entry's facts, its ACLs included, as it found it.
    if (auto distrust = check_entry(entry, platform::Stake::TheEntry, place, {})) return distrust;
    // What a build makes in a folder is the package's too.
    if (entry.is_folder()) {
        if (auto distrust = check_entry(entry, platform::Stake::WhatIsMadeInIt, place, {})) return distrust;
    }
    return entry.is_link() ? check_link(entry) : std::nullopt;
}

// Checks each folder a name of the link's way is looked up in by what it
// holds and each link on the way by its owner, then the entry it ends at by
// all that it is (a folder with all it holds): whoever could change any of
// them could change what the link gives the package.
std::optional<Distrust> Trust::check_link(const platform::TreeEntry& link) {
    const auto refuse = [](std::optional<Distrust> distrust) {
        if (distrust) throw Distrusted{std::move(*distrust)};
    };
    try {
        platform::LinkEnd end = platform::follow_link(link.folder, link.name, [&](const platform::LinkStep& step) {
            const bool folder = step.kind == platform::LinkStep::Kind::Folder;
            refuse(check_entry(step.facts, folder ? platform::Stake::WhatItHolds : platform::Stake::TheEntry,
                               Place::BehindALink, step.shown));
        });
        if (!end.found) {
            // Nothing there yet: whoever may make it could give the package anything.
            auto distrust = check_entry(end.facts, platform::Stake::TheEntry, Place::BehindALink, end.shown);
            if (distrust) distrust->missing = true;
            return distrust;
        }
        refuse(check_entry(end.facts, platform::Stake::TheEntry, Place::BehindALink, end.shown));
        if (!end.facts.is_folder()) return std::nullopt;
        if (std::find(linked_folders_.begin(), linked_folders_.end(), end.identity) != linked_folders_.end()) {
            return std::nullopt;
        }
        linked_folders_.push_back(end.identity);
        return check_all_below(end.entry, Place::BehindALink, end.shown);
    } catch (Distrusted& distrusted) {
        return std::move(distrusted.distrust);
    }
}

std::optional<Distrust> Trust::check_all_below(const platform::OwnedFd& folder, Place place, const fs::path& shown) {
    return check_walk(place, shown, [&](const platform::TreeEntryCheck& judge) {
        return platform::check_tree(folder, shown, judge);
    });
}

std::optional<Distrust> Trust::check_walk(Place place, const fs::path& shown, const Walk& walk) {
    std::optional<Distrust> found;
    const platform::TreeOutcome outcome = walk([&](const platform::TreeEntry& entry) {
        // The folder itself was checked already: on the way, or as where a link leads.
        if (entry.name.empty()) return true;
        found = check_tree_entry(entry, place);
        if (!found) return true;
        // Found here, through a link or not, what helps is the entry the
        // walk stands at, which the system is asked about now that the walk
        // can reach it; behind a link, the walk that met the link asks.
        // Above the package, what a link there leads to is above it too.
        if (place == Place::AboveThePackage) found->place = place;
        if (place != Place::BehindALink) judge_removal(entry, *found);
        return false;
    });
    if (!outcome.refused || !found) return found;
    // Named only now: the walk knows an entry's path once it stopped there.
    const fs::path entry = shown / outcome.refused->relative_path;
    if (found->path.empty()) {
        found->path = entry;
    } else {
        // Found through a link: the link in this package is what the user can see and remove.
        found->link = entry;
    }
    return found;
}

std::optional<Distrust> Trust::check_tree_below(const platform::OwnedFd& folder, const fs::path& shown) {
    if (const auto identity = platform::identity_of_descriptor(folder.get())) linked_folders_.push_back(*identity);
    return check_all_below(folder, Place::InThePackage, shown);
}

std::optional<Distrust> Trust::check_entries_above(std::span<const platform::ChainFolder> chain, const fs::path& now,
                                                   LastFolder last, std::span<const std::string_view> names) {
    const std::vector<fs::path> shown = names_of_chain(chain.size(), now, now);
    // What the package itself holds is the package tree's to judge.
    const std::size_t above = last == LastFolder::IsThePackage ? 1 : 0;
    for (std::size_t i = chain.size(); i-- > above;) {
        const platform::ChainFolder& at = chain[i];
        if (!at.opened) continue;
        std::optional<Distrust> distrust = check_walk(Place::AboveThePackage, shown[i], [&](const auto& judge) {
            return platform::check_entries(*at.opened, shown[i], names, judge);
        });
        if (distrust) {
            distrust->looked_in = shown[i];
            return distrust;
        }
    }
    return std::nullopt;
}

std::optional<Distrust> distrust_in_package(const platform::Folder& folder) {
    Trust trust;
    if (auto distrust = trust.check_way_to(folder.descriptor(), folder.path())) return distrust;
    return trust.check_tree_below(folder.descriptor(), folder.path());
}

}  // namespace tarnwick::client_gen

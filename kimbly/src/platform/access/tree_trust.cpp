#include "kimbly/platform/access/tree_trust.hpp"

#include <algorithm>
#include <vector>

#include <fmt/format.h>

#include "kimbly/platform/paths/folder_chain.hpp"
#include "kimbly/shell_quote.hpp"
#include "platform/paths/path_walk.hpp"
#include "platform/files/stat_identity.hpp"
#include "kimbly/shown_text.hpp"

namespace kimbly::platform {

namespace {

using Kind = Changer::Kind;

std::string quoted(const std::filesystem::path& path) { return kimbly::quoted_text(path.native()); }

// How a command names the user or group of an ACL entry: by name where the
// database knows one.
std::string acl_qualifier(const Changer& changer) {
    const bool user = changer.kind == Kind::User;
    const auto name = user ? user_name(changer.id) : group_name(changer.id);
    return shell_word(fmt::format("{}:{}", user ? 'u' : 'g', name.value_or(std::to_string(changer.id))));
}

// The command that takes away what lets `changer` write, without the path;
// none for the owner, whom only the entry's removal takes away.
std::string mending_command(const Changer& changer) {
    const std::string defaults = changer.inherited ? "-d " : "";
    switch (changer.kind) {
        case Kind::Owner:
            return {};
        case Kind::OwningGroup:
            return changer.inherited ? "setfacl -d -m g::r-x" : "chmod g-w";
        case Kind::User:
        case Kind::Group:
            return "setfacl " + defaults + "-x " + acl_qualifier(changer);
        case Kind::Everyone:
            return changer.inherited ? "setfacl -d -m o::r-x" : "chmod o-w";
    }
    return {};
}

// Whom `changer` names, for a refusal.
std::string whom(const Changer& changer) {
    switch (changer.kind) {
        case Kind::Owner:
        case Kind::User:
            return describe_user(changer.id);
        case Kind::OwningGroup:
        case Kind::Group:
            return "the group " + describe_group(changer.id) + ", whose members may not change it";
        case Kind::Everyone:
            return "everyone";
    }
    return {};
}

std::string why_for(const Changer& changer, const EntryFacts& facts) {
    if (changer.kind == Kind::Owner) {
        // A folder someone else owns is theirs to change whatever its bits say.
        const std::string owned = "is owned by " + describe_user(changer.id);
        return facts.is_folder() ? owned + ", who could replace what it holds" : owned;
    }
    if (changer.inherited) return "gives write on every entry made in it, through its default ACL, to " + whom(changer);
    const bool named = changer.kind == Kind::User || changer.kind == Kind::Group;
    return (named ? "is writable through its ACL by " : "is writable by ") + whom(changer);
}

std::string otherwise_for(Standing standing) {
    switch (standing) {
        case Standing::Way:
            return "use a folder owned by root or by you";
        case Standing::Tree:
            return "remove it";
        case Standing::Link:
            return "remove the link";
    }
    return {};
}

Distrust distrust_of(const Changer& changer, const EntryFacts& facts, Standing standing,
                     const std::filesystem::path& shown) {
    Distrust distrust{.path = shown, .why = why_for(changer, facts), .otherwise = otherwise_for(standing)};
    if (changer.kind == Kind::Owner) return distrust;
    distrust.owner = describe_user(facts.owner);
    distrust.command = mending_command(changer);
    // Only the owner, and the superuser, may change who may write an entry.
    if (facts.owner != effective_user_id() && !is_superuser()) distrust.asked = distrust.owner;
    return distrust;
}

// Thrown by a walk's look at an entry that the trust leaves out.
struct Distrusted {
    Distrust distrust;
};

}  // namespace

std::string Distrust::text() const {
    std::string named = quoted(path);
    if (!link.empty()) named = quoted(link) + " leads to " + named + ", which";
    if (!owner.empty()) named += ", owned by " + owner + ",";
    std::string remedy = otherwise;
    if (!command.empty()) {
        const std::string run = fmt::format("run `{} {}`", command, shell_quoted(path.string()));
        remedy = asked.empty() ? run : "ask its owner, " + asked + ", to " + run + ", or " + otherwise;
    }
    return named + " " + why + "; " + remedy;
}

Trust::Trust() : user_(effective_user_id()) {}

bool Trust::trusts_user(UserId user) const {
    if (user == user_ || user == 0) return true;
    auto known = users_.find(user);
    if (known != users_.end()) return known->second;
    const bool trusted =
        std::any_of(given_.begin(), given_.end(), [&](GroupId group) { return is_member(user, group); });
    users_[user] = trusted;
    return trusted;
}

bool Trust::trusts_group(GroupId group) const {
    if (given_.contains(group)) return true;
    auto known = groups_.find(group);
    if (known != groups_.end()) return known->second;
    // A group of trusted users alone (as each user's own group is) gives no
    // one else a way in; nor does one with no members.
    const std::vector<UserId> members = members_of(group);
    const bool trusted = std::all_of(members.begin(), members.end(), [&](UserId member) { return trusts_user(member); });
    groups_[group] = trusted;
    return trusted;
}

std::optional<Changer> Trust::outsider(const std::vector<Changer>& changers) const {
    for (const Changer& changer : changers) {
        switch (changer.kind) {
            case Kind::Owner:
            case Kind::User:
                if (!trusts_user(changer.id)) return changer;
                break;
            case Kind::OwningGroup:
            case Kind::Group:
                if (!trusts_group(changer.id)) return changer;
                break;
            case Kind::Everyone:
                return changer;
        }
    }
    return std::nullopt;
}

void Trust::take_in(const EntryFacts& folder) {
    if (folder.owner != user_ && folder.owner != 0) return;
    const std::vector<Changer> changers = who_may_change(folder, Stake::Itself);
    const bool given = std::any_of(changers.begin(), changers.end(), [](const Changer& changer) {
        return changer.kind == Kind::OwningGroup && !changer.inherited;
    });
    if (given && given_.insert(folder.group).second) {
        users_.clear();
        groups_.clear();
    }
}

std::optional<Distrust> Trust::judge_facts(const EntryFacts& facts, Stake stake, Standing standing,
                                           const std::filesystem::path& shown) const {
    if (const auto changer = outsider(who_may_change(facts, stake))) return distrust_of(*changer, facts, standing, shown);
    return std::nullopt;
}

std::optional<Distrust> Trust::judge_way_to(const OwnedFd& folder, const std::filesystem::path& shown, WayEnd end) {
    const std::vector<ChainFolder> chain = folders_up_from(folder, shown);
    std::filesystem::path above = where_now(folder, shown);
    std::vector<std::filesystem::path> names(chain.size());
    for (std::size_t i = 0; i < chain.size(); ++i) {
        names[i] = i == 0 ? shown : above;
        above = above.parent_path();
    }
    for (std::size_t i = chain.size(); i-- > 0;) {
        const ChainFolder& at = chain[i];
        // What the user or root gave its group is the team's, from here down.
        take_in(at.facts);
        // A folder on the way is judged by what it holds, one that holds the
        // tree made again also by what it gives what is made in it, and the
        // tree itself by all that it is.
        const Stake stake = i != 0 ? Stake::Held : end == WayEnd::Holder ? Stake::Made : Stake::Itself;
        if (auto distrust = judge_facts(at.facts, stake, Standing::Way, names[i])) return distrust;
    }
    return std::nullopt;
}

std::optional<Distrust> Trust::judge_in_tree(const TreeEntry& entry, Standing standing) {
    const EntryFacts facts = facts_of(entry.folder, entry.name, {});
    if (auto distrust = judge_facts(facts, Stake::Itself, standing, {})) return distrust;
    return facts.is_link() ? judge_link(entry) : std::nullopt;
}

// Walks the link as the system would follow it, judging each folder a name
// is looked up in by what it holds and each link by its owner, then the
// entry it ends at by all that it is (a folder with all it holds): whoever
// could change any of them could change what the link gives the tree.
std::optional<Distrust> Trust::judge_link(const TreeEntry& link) {
    const auto refuse = [](std::optional<Distrust> distrust) {
        if (distrust) throw Distrusted{std::move(*distrust)};
    };
    const WalkRules rules{
        .to_any = true,
        .links = LinkRule::Judged,
        .from = link.folder,
        .from_shown = where_now(link.folder, "."),
        .looked_up = [&](const WayStep& step) {
            // Named where the system has them now: the link's own text may wind through "..".
            const std::filesystem::path folder = where_now(step.folder, step.shown);
            refuse(judge_facts(facts_of(step.folder, folder), Stake::Held, Standing::Link, folder));
            if (!S_ISLNK(step.status.st_mode)) return;
            const EntryFacts facts{step.status.st_uid, step.status.st_gid, static_cast<std::uint32_t>(step.status.st_mode)};
            refuse(judge_facts(facts, Stake::Itself, Standing::Link, folder / step.name));
        }};
    try {
        const PathEnd end = walk_path(std::string(link.name), rules);
        const std::filesystem::path folder = where_now(end.found == PathEnd::Found::Entry && end.name.empty()
                                                           ? end.entry
                                                           : end.folder,
                                                       end.shown_folder);
        if (end.found != PathEnd::Found::Entry) {
            // Nothing there yet: whoever may make it could give the tree anything.
            return judge_facts(facts_of(end.folder, folder), Stake::Itself, Standing::Link, folder);
        }
        const std::filesystem::path reached = end.name.empty() ? folder : folder / end.name;
        const EntryFacts facts = facts_of(end.entry, reached);
        refuse(judge_facts(facts, Stake::Itself, Standing::Link, reached));
        if (!facts.is_folder()) return std::nullopt;
        const FileIdentity identity = identity_of(end.status);
        if (std::find(linked_folders_.begin(), linked_folders_.end(), identity) != linked_folders_.end()) {
            return std::nullopt;
        }
        linked_folders_.push_back(identity);
        return judge_below(end.entry, Standing::Link, reached);
    } catch (Distrusted& distrusted) {
        return std::move(distrusted.distrust);
    }
}

std::optional<Distrust> Trust::judge_below(const OwnedFd& folder, Standing standing,
                                           const std::filesystem::path& shown) {
    std::optional<Distrust> found;
    const TreeOutcome outcome = judge_tree(folder, shown, [&](const TreeEntry& entry) {
        // The folder itself was judged already: on the way, or as where a link leads.
        if (entry.name.empty()) return true;
        found = judge_in_tree(entry, standing);
        return !found;
    });
    if (!outcome.refused || !found) return found;
    // Named only now: the walk knows an entry's path once it stopped there.
    const std::filesystem::path entry = shown / outcome.refused->relative_path;
    if (found->path.empty()) {
        found->path = entry;
    } else {
        // Found through a link: the link in this tree is what the user can see and remove.
        found->link = entry;
    }
    return found;
}

std::optional<Distrust> Trust::judge_tree_below(const OwnedFd& folder, const std::filesystem::path& shown) {
    if (const auto identity = identity_of_descriptor(folder.get())) linked_folders_.push_back(*identity);
    return judge_below(folder, Standing::Tree, shown);
}

std::optional<Distrust> judge_package_tree(const Folder& folder) {
    Trust trust;
    if (auto distrust = trust.judge_way_to(folder.descriptor(), folder.path())) return distrust;
    return trust.judge_tree_below(folder.descriptor(), folder.path());
}

}  // namespace kimbly::platform

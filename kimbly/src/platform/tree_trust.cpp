#include "kimbly/platform/tree_trust.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <vector>

#include <fmt/format.h>

#include "kimbly/platform/folder_chain.hpp"

namespace kimbly::platform {

namespace {

std::string quoted(const std::filesystem::path& path) { return fmt::format("{:?}", path.string()); }

std::string command_for(std::string_view change, const std::filesystem::path& path) {
    return fmt::format("run `chmod {} {}`", change, quoted(path));
}

constexpr std::string_view ELSEWHERE = "generate into a folder of your own";

// What the permission bits `mode` of an entry owned by `owner` in the group
// `group` let others do, judged by `trust`; `sticky_helps` when the entry is
// a folder on the way, whose sticky bit keeps others from renaming what it
// holds.
std::optional<Distrust> judge_bits(const Trust& trust, UserId owner, GroupId group, std::uint32_t mode,
                                   bool sticky_helps, const std::filesystem::path& shown) {
    if (!trust.trusts_user(owner)) {
        return Distrust{shown, "is owned by " + describe_user(owner), std::string(ELSEWHERE)};
    }
    const bool sticky = sticky_helps && (mode & S_ISVTX) != 0;
    if ((mode & S_IWOTH) != 0 && !sticky) {
        return Distrust{shown, "is writable by everyone", command_for("o-w", shown), describe_user(owner)};
    }
    if ((mode & S_IWGRP) != 0 && !sticky && !trust.trusts_group(group)) {
        return Distrust{shown,
                        "is writable by the group " + describe_group(group) + ", whose members may not change it",
                        command_for("g-w", shown), describe_user(owner)};
    }
    return std::nullopt;
}

}  // namespace

std::string Distrust::text() const {
    const std::string named = owner.empty() ? quoted(path) : quoted(path) + ", owned by " + owner + ",";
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
    // A group of the user's alone (as each user's own group is) gives no one else a way in.
    const std::vector<UserId> members = members_of(group);
    const bool trusted =
        std::all_of(members.begin(), members.end(), [&](UserId member) { return member == user_ || member == 0; });
    groups_[group] = trusted;
    return trusted;
}

std::optional<Distrust> Trust::judge_way_to(const OwnedFd& folder, const std::filesystem::path& shown) {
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
        take_in(at.owner, at.group, at.mode);
        if (auto distrust = judge_bits(*this, at.owner, at.group, at.mode, i != 0, names[i])) {
            // A folder someone else owns is theirs to change whatever its bits say.
            if (!trusts_user(at.owner)) distrust->why += ", who could replace what it holds";
            return distrust;
        }
    }
    return std::nullopt;
}

void Trust::take_in(UserId owner, GroupId group, std::uint32_t mode) {
    const bool given = (mode & S_IWGRP) != 0 && (owner == user_ || owner == 0);
    if (given && given_.insert(group).second) users_.clear();
}

std::optional<Distrust> Trust::judge_entry(const TreeEntry& entry, const std::filesystem::path& shown) const {
    // A link's own bits give nothing: only its owner and folder could change it.
    const std::uint32_t bits = entry.is_link() ? 0 : entry.mode & 07777;
    return judge_bits(*this, entry.owner, entry.group, bits, false, shown);
}

std::optional<Distrust> judge_package_tree(const Folder& folder) {
    Trust trust;
    if (auto distrust = trust.judge_way_to(folder.descriptor(), folder.path())) return distrust;
    const TreeOutcome outcome = judge_tree(folder, [&](const TreeEntry& entry) {
        // The folder itself was judged on the way.
        return !trust.judge_entry(entry, {});
    });
    if (!outcome.refused) return std::nullopt;
    return trust.judge_entry(outcome.refused->entry, folder.path() / outcome.refused->relative_path);
}

}  // namespace kimbly::platform

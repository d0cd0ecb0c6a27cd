#pragma once
// Who could change a tree of files, judged before the program builds or
// runs what it holds. The user and root may, always; so may the group of a
// folder that the user (or root) gave group write, since a team chose to
// share it. Nobody else may: a folder on the way that someone else owns, or
// that someone else may write without the sticky bit protecting what it
// holds, or an entry of the tree that someone else owns or may write, means
// that what the program would run is not the user's to vouch for.
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "kimbly/platform/folder.hpp"
#include "kimbly/platform/folder_removal.hpp"
#include "kimbly/platform/owned_fd.hpp"
#include "kimbly/platform/user.hpp"

namespace kimbly::platform {

// Why an entry puts a tree out of the user's trust, and what to do.
struct Distrust {
    std::filesystem::path path;  // the entry, as shown to the user
    std::string why;             // "is owned by nobody (uid 65534)"
    std::string remedy;          // "run `chmod o-w \"/shared\"`"
    // Its owner, named where `why` does not name them: "root (uid 0)".
    std::string owner = {};

    // "\"/shared\", owned by root (uid 0), is writable by everyone; run
    // `chmod o-w \"/shared\"`".
    std::string text() const;
};

class Trust {
public:
    // The user and root alone, until folders give their groups.
    Trust();

    // Judges each folder from the root down to `folder`, itself included,
    // as the way to what `folder` holds, and takes in the group each of them
    // gives write where the user or root owns it. Names the folder `shown`
    // and those above it as the system has them now. The first folder that
    // would let someone outside the trust change what lies below it, if any.
    // Throws Error when a folder on the way cannot be looked at.
    std::optional<Distrust> judge_way_to(const OwnedFd& folder, const std::filesystem::path& shown);

    // One entry within a tree whose way was judged, its link not followed.
    std::optional<Distrust> judge_entry(const TreeEntry& entry, const std::filesystem::path& shown) const;

    // Takes in the group that a folder owned by `owner` with the permission
    // bits `mode` gives write, when the user or root owns it.
    void take_in(UserId owner, GroupId group, std::uint32_t mode);

    bool trusts_user(UserId user) const;
    bool trusts_group(GroupId group) const;

private:
    UserId user_;
    std::set<GroupId> given_;  // groups given write on the way
    mutable std::map<UserId, bool> users_;
    mutable std::map<GroupId, bool> groups_;
};

// Judges the way to `folder` and every entry below it: the first one that
// someone outside the trust could change, if any. Throws Error when an
// entry cannot be looked at.
std::optional<Distrust> judge_package_tree(const Folder& folder);

}  // namespace kimbly::platform

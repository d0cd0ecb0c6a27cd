#pragma once
// Whom the program trusts with a tree of files that it builds or runs, and
// the judgement of who could change that tree. The user and root always;
// the group of a folder on the way that the user or root gave group write,
// since a team chose to share it; nobody else. Who could change an entry
// is who_may_change()'s answer: a folder on the way, an entry of the tree
// or where a link in it leads that someone outside the trust could change
// means that what the program would run is not the user's to vouch for.
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "kimbly/platform/access/changers.hpp"
#include "kimbly/platform/files/file_identity.hpp"
#include "kimbly/platform/files/folder.hpp"
#include "kimbly/platform/files/folder_removal.hpp"
#include "kimbly/platform/core/owned_fd.hpp"
#include "kimbly/platform/access/user.hpp"

namespace kimbly::platform {

// Why an entry puts a tree out of the user's trust, and what to do.
struct Distrust {
    std::filesystem::path path;  // the entry, as shown to the user
    // The link in the tree that leads to it, when it lies elsewhere.
    std::filesystem::path link = {};
    std::string why;    // "is owned by nobody (uid 65534)"
    // Its owner, named where `why` does not name them: "root (uid 0)".
    std::string owner = {};
    // The command that would mend it, without the entry's path ("chmod
    // o-w"); empty when none would.
    std::string command = {};
    // Who must run it: empty for the user, who may; else its owner.
    std::string asked = {};
    // What the user may do instead: "remove it".
    std::string otherwise = {};

    // "\"/shared\", owned by root (uid 0), is writable by everyone; run
    // `chmod o-w '/shared'`".
    std::string text() const;
};

// Where an entry stands in what is judged, which tells what would help.
enum class Standing {
    Way,   // a folder on the way to the tree: another folder would do
    Tree,  // an entry of the tree: removing it would do
    Link,  // an entry a link of the tree leads to, or on the way there: removing the link would do
};

// What the folder at the end of a judged way is to what is built.
enum class WayEnd {
    Tree,    // the tree itself
    Holder,  // the folder that holds the tree, which is made again in it
};

class Trust {
public:
    // The user and root alone, until folders give their groups.
    Trust();

    // Judges each folder from the root down to `folder`, itself included,
    // and takes in the group each of them gives write where the user or
    // root owns it. Names the folder `shown` and those above it as the
    // system has them now. The first folder that would let someone outside
    // the trust change what lies below it, if any. Throws Error when a
    // folder on the way cannot be looked at.
    std::optional<Distrust> judge_way_to(const OwnedFd& folder, const std::filesystem::path& shown,
                                         WayEnd end = WayEnd::Tree);

    // Every entry below `folder`, whose way was judged, `shown` naming it.
    // A link is judged by its owner, then by the way to what it leads to
    // and that entry, with all it holds.
    std::optional<Distrust> judge_tree_below(const OwnedFd& folder, const std::filesystem::path& shown);

    // Takes in the group that a folder gives write, when the user or root
    // owns it.
    void take_in(const EntryFacts& folder);

    // Whether everyone in `changers` is someone the trust takes in; the
    // first one it does not, if any.
    std::optional<Changer> outsider(const std::vector<Changer>& changers) const;
    bool trusts_user(UserId user) const;
    bool trusts_group(GroupId group) const;

private:
    std::optional<Distrust> judge_facts(const EntryFacts& facts, Stake stake, Standing standing,
                                        const std::filesystem::path& shown) const;
    // An entry of a tree as judge_below() finds it; what is refused for
    // the entry itself is left unnamed, for the walk names it only then.
    std::optional<Distrust> judge_in_tree(const TreeEntry& entry, Standing standing);
    std::optional<Distrust> judge_link(const TreeEntry& link);
    std::optional<Distrust> judge_below(const OwnedFd& folder, Standing standing, const std::filesystem::path& shown);

    UserId user_;
    std::set<GroupId> given_;  // groups given write on the way
    mutable std::map<UserId, bool> users_;
    mutable std::map<GroupId, bool> groups_;
    // Folders that links led to and whose trees were judged, or are being.
    std::vector<FileIdentity> linked_folders_;
};

// Judges the way to `folder` and every entry below it: the first one that
// someone outside the trust could change, if any. Throws Error when an
// entry cannot be looked at.
std::optional<Distrust> judge_package_tree(const Folder& folder);

}  // namespace kimbly::platform

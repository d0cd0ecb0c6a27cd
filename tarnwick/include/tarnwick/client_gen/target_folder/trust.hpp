#pragma once
// Whom client generation trusts with a package it builds or runs, and the
// checks of who could change that package. The user and root always; the
// members of a group that a folder on the way shares with the user; nobody
// else. Who could change an entry is the layer's who_may_change(): a folder
// on the way, an entry of the package or where a link in it leads that
// someone outside the trust could change means that what the program would
// run is not the user's to vouch for.
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string_view>
#include <vector>

#include <kimbly/platform/access/changers.hpp>
#include <kimbly/platform/access/user.hpp>
#include <kimbly/platform/core/owned_fd.hpp>
#include <kimbly/platform/core/file_identity.hpp>
#include <kimbly/platform/files/folder.hpp>
#include <kimbly/platform/files/folder_emptying.hpp>
#include <kimbly/platform/paths/folder_chain.hpp>

namespace tarnwick::client_gen {

// Where an entry that others could change lies, which tells what helps.
enum class Place {
    OnTheWay,     // a folder on the way to the package: another folder would do
    // An entry of the package: removing it would do, where the user may.
    InThePackage,
    // Where a link of the package leads, or on the way there: removing the
    // link would do, where the user may.
    BehindALink,
    // What a tool reads in a folder above the package, or where a link
    // there leads: removing it (the link) would do, where the user may.
    AboveThePackage,
};

// Why an entry puts a package out of the user's trust: the facts alone,
// which distrust_text() words.
struct Distrust {
    std::filesystem::path path;  // the entry, as shown to the user
    // The link in the package that leads to it, when it lies elsewhere.
    std::filesystem::path link = {};
    Place place = Place::InThePackage;
    kimbly::platform::EntryFacts facts;
    // Its owner alone when the owner is not trusted; else everyone else
    // who could change it and is not trusted.
    std::vector<kimbly::platform::Changer> changers;
    // Nothing is there yet: `path` and `facts` are the folder it would be
    // made in, and the changers those who could make it.
    bool missing = false;
    // In the package or above it: whether the system lets the user remove
    // the entry (or the link that leads to it), and where it does not, those
    // it would let, whom to ask (none on a read-only disk).
    bool removable = false;
    std::vector<kimbly::platform::UserId> removers = {};
    // Above the package: the folder the tool finds it in, which a package
    // outside it would not have above it.
    std::filesystem::path looked_in = {};
};

// Whether `changer` is a group: the entry's own, or one its ACL names.
bool names_a_group(const kimbly::platform::Changer& changer);

// What the last folder of a checked way is to the package.
enum class LastFolder {
    IsThePackage,
    HoldsThePackage,  // the folder the package is made in, where none was
};

// What the folders of a checked way are judged by.
enum class WayJudgement {
    // What each holds: whoever could rename, replace or remove the next one.
    WhatTheyHold,
    // Who may add an entry to each above the package (a sticky bit keeps
    // no one from adding): for a package whose tools look for their
    // settings in every folder above it. The package itself is the package
    // judgement's.
    Additions,
};

class Trust {
public:
    // The user and root alone, until folders share their groups.
    Trust();

    // Checks each folder from the root down to `folder`, itself included,
    // trusting on the way the groups they share with the user. Names the
    // folder `shown` and those above it as the system has them now. The
    // first folder that would let someone outside the trust change what
    // lies below it, if any; but a folder that only its owner could change
    // passes when a folder further down is a team folder of that owner's
    // (one that shares a group with the user), since its owner may change
    // all that the package is anyway. The package folder is checked also by
    // what it gives what is made in it. Throws Error when a folder cannot be
    // looked at.
    std::optional<Distrust> check_way_to(const kimbly::platform::OwnedFd& folder, const std::filesystem::path& shown,
                                         LastFolder last = LastFolder::IsThePackage);
    // The same for a way already walked up: `chain` from the folder itself
    // to the root, as folders_up_from() gives it; `now` is where the system
    // has the folder, which names those above it. By `judged`, the folders
    // are judged by what they hold or by who may add to them; the same
    // trust, team folders and their owners' folders above them included,
    // decides either way.
    std::optional<Distrust> check_chain(std::span<const kimbly::platform::ChainFolder> chain,
                                        const std::filesystem::path& shown, const std::filesystem::path& now,
                                        LastFolder last, WayJudgement judged = WayJudgement::WhatTheyHold);

    // Every entry below `folder`, whose way was checked, `shown` naming it.
    // A link is checked by its owner, then by the way to what it leads to
    // and that entry, with all it holds.
    std::optional<Distrust> check_tree_below(const kimbly::platform::OwnedFd& folder,
                                             const std::filesystem::path& shown);

    // The entries `names` in each folder of `chain` above the package (for
    // `LastFolder::HoldsThePackage`, the first folder too), as each folder
    // was walked and kept open, judged as the package's entries are: the
    // first, from the root down, that someone outside the trust could
    // change. `chain` and `now` are as check_chain() takes them, whose walk
    // of the same chain decides whom the trust takes in. A folder the chain
    // keeps no descriptor of is not looked into.
    std::optional<Distrust> check_entries_above(std::span<const kimbly::platform::ChainFolder> chain,
                                                const std::filesystem::path& now, LastFolder last,
                                                std::span<const std::string_view> names);

    // Decides which groups `folder` shares with the user and trusts their
    // members from then on: a group the user belongs to (the groups the
    // process runs with) that it gives write (by its bits or an ACL entry)
    // when its owner is root, the user or a member. A group the user is not
    // in is never shared, whoever owns the folder, and a group the database
    // does not know is never trusted. Whether it shares any, trusted
    // already or not.
    bool trust_groups_shared_by(const kimbly::platform::EntryFacts& folder);

    bool trusts_user(kimbly::platform::UserId user) const;
    bool trusts_group(kimbly::platform::GroupId group) const;
    // Those of `changers` the trust leaves out.
    std::vector<kimbly::platform::Changer> untrusted(const std::vector<kimbly::platform::Changer>& changers) const;

private:
    std::optional<Distrust> check_entry(const kimbly::platform::EntryFacts& facts, kimbly::platform::Stake stake,
                                        Place place, const std::filesystem::path& shown) const;
    // Whether no one but the entry's owner, among those the trust leaves
    // out, could change it at `stake`: by owning it, by an ACL entry of
    // theirs, or through a group of theirs alone.
    bool changed_by_its_owner_alone(const kimbly::platform::EntryFacts& facts, kimbly::platform::Stake stake) const;
    // An entry of a tree as the walk finds it; what is refused for the entry
    // itself is left unnamed, for the walk names it only then.
    std::optional<Distrust> check_tree_entry(const kimbly::platform::TreeEntry& entry, Place place);
    std::optional<Distrust> check_link(const kimbly::platform::TreeEntry& link);
    std::optional<Distrust> check_all_below(const kimbly::platform::OwnedFd& folder, Place place,
                                            const std::filesystem::path& shown);
    // What `walk` finds below the folder `shown`, given the judge to walk
    // with, each entry judged as an entry of `place` and the first refused
    // named.
    using Walk = std::function<kimbly::platform::TreeOutcome(const kimbly::platform::TreeEntryCheck&)>;
    std::optional<Distrust> check_walk(Place place, const std::filesystem::path& shown, const Walk& walk);

    kimbly::platform::UserId user_;
    std::set<kimbly::platform::GroupId> shared_;  // groups a folder on the way shares with the user
    mutable std::map<kimbly::platform::UserId, bool> users_;
    mutable std::map<kimbly::platform::GroupId, bool> groups_;
    // Folders that links led to and whose trees were checked, or are being.
    std::vector<kimbly::platform::FileIdentity> linked_folders_;
};

// Checks the way to `folder` and every entry below it: the first one that
// someone outside the trust could change, if any. Throws Error when an
// entry cannot be looked at.
std::optional<Distrust> distrust_in_package(const kimbly::platform::Folder& folder);

}  // namespace tarnwick::client_gen

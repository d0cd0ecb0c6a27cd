#pragma once
// Who could change an entry, answered once from everything the system keeps
// about it: its owner; its group; each entry of its access ACL, under the
// mask; for a folder, its default ACL, which what is made in it inherits;
// everyone else; and the sticky bit, which keeps a folder's writers from
// replacing what they do not own. The walk, the package judgement and the
// saves all ask who_may_change() and judge its answer, each by its own trust.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "kimbly/platform/core/owned_fd.hpp"
#include "kimbly/platform/access/user.hpp"

namespace kimbly::platform {

// One entry of a POSIX ACL as the system keeps it.
struct AclEntry {
    enum class Tag : std::uint16_t {
        Owner = 0x01,
        User = 0x02,
        OwningGroup = 0x04,
        Group = 0x08,
        Mask = 0x10,
        Others = 0x20,
    };
    Tag tag = Tag::Owner;
    std::uint16_t permissions = 0;  // read 4, write 2, search 1
    std::uint32_t id = 0;           // the named user or group; nothing for the other tags
    bool operator==(const AclEntry&) const = default;
};

// Empty for an entry with no ACL beyond its permission bits.
using Acl = std::vector<AclEntry>;

// An ACL in the binary form of its extended attribute. Throws Error naming
// `shown` when the bytes are not one, or not a valid ACL: one that has not
// exactly one owner, owning group and others entry, names a user or group
// twice, names any without a mask or has more than one mask, gives more
// than read, write and search, or has no entry at all. The system never
// keeps such an ACL; one found is not the system's to have judged.
Acl parse_acl(std::string_view bytes, const std::filesystem::path& shown);
// The binary form of `acl`, which parse_acl reads back.
std::string acl_bytes(const Acl& acl);

// What the system keeps about an entry that tells who may change it.
struct EntryFacts {
    UserId owner = 0;
    GroupId group = 0;
    std::uint32_t mode = 0;  // its type and permission bits, set-id and sticky bits included
    Acl access = {};
    Acl defaults = {};  // a folder's default ACL
    // A folder on a file system mounted to give what is made in any folder
    // that folder's group, as the set-group-id bit does for one folder.
    bool mounted_giving_group = false;

    bool is_folder() const;
    bool is_link() const;
};

// The group an entry made in the folder `folder` by this process will
// have: the folder's under its set-group-id bit (or a mount that gives
// it), else the process's effective group.
GroupId group_of_new_entry(const EntryFacts& folder);

// The process's umask: the permission bits the system takes away from
// what the process makes where no default ACL decides them. Read, never set
// and set back, which would change it for every thread meanwhile; where the
// system cannot tell it, 0, which takes nothing away.
std::uint32_t creation_mask();

// The facts of an entry opened by itself (O_PATH will do), or of the entry
// `name` in the folder `folder` (the folder itself for an empty name), a
// link there not followed; a link has no ACL. Throws Error naming `shown`.
EntryFacts facts_of(const OwnedFd& entry, const std::filesystem::path& shown);
EntryFacts facts_of(int folder, std::string_view name, const std::filesystem::path& shown);

// Someone the system lets change an entry, and what lets them.
struct Changer {
    enum class Kind {
        Owner,       // the owner, who may change its permissions too
        OwningGroup, // the entry's group, by its bits or its ACL
        User,        // a user the ACL names
        Group,       // a group the ACL names
        Everyone,
    };
    // What gives them write.
    enum class Through {
        Owning,      // owning it
        Bits,        // the group's or everyone's permission bits
        AclEntry,    // an entry of its ACL (of a folder's default ACL when inherited), under the mask
        // The bits the process's umask leaves what it makes in a folder
        // without a default ACL: inherited, as the group's or everyone's.
        CreationMask,
        // The write a team's folder (a set-group-id folder its group, one
        // the process runs with, may write, without a default ACL) has the
        // process give its group on what it makes there, whatever the umask:
        // inherited, as the group's.
        TeamFolder,
    };
    Kind kind = Kind::Owner;
    std::uint32_t id = 0;  // the user or group; 0 for everyone
    // From a folder's default ACL: write that what is made in it takes.
    bool inherited = false;
    Through through = Through::Owning;
    // Write on a folder that reaches what others own in it, since the
    // folder has no sticky bit to keep its writers to their own entries.
    bool no_sticky_bit = false;
    bool operator==(const Changer&) const = default;
};

// What a change would reach.
enum class Stake {
    // The entry itself: a file's content, a folder's entries, new ones and
    // what they inherit included. A link's text is its owner's alone: no
    // one rewrites a link, and one put in its place is a new entry.
    TheEntry,
    // What a folder on the way holds that is not the changer's own, which
    // its writers may rename, replace or remove unless its sticky bit keeps
    // them to their own entries.
    WhatItHolds,
    // An entry to be made in a folder by this process: what WhatItHolds
    // tells, and the write that the folder's default ACL gives what is made
    // in it, its owning group's entry given to the group the entry will have
    // (group_of_new_entry); without a default ACL, the write the process's
    // umask leaves that group and everyone, and in a team's folder the
    // write the process gives its group whatever the umask.
    WhatIsMadeInIt,
};

// Everyone who could change `entry` at `stake`, its owner first; the
// superuser, who may change anything, goes unsaid.
std::vector<Changer> who_may_change(const EntryFacts& entry, Stake stake);

// Whether `user` is one of `changers`: by id, as a member of a group among
// them, or as anyone when everyone is.
bool is_among(UserId user, const std::vector<Changer>& changers);

}  // namespace kimbly::platform

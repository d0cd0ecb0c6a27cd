#include "kimbly/platform/access/changers.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <fstream>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include <fmt/format.h>

#include "kimbly/platform/core/error.hpp"
#include "platform/access/team_folder.hpp"

namespace kimbly::platform {
namespace {

constexpr std::uint32_t ACL_VERSION = 2;
constexpr std::size_t HEADER_SIZE = 4;
constexpr std::size_t ENTRY_SIZE = 8;
constexpr std::uint16_t WRITE = 2;
constexpr std::uint16_t READ_WRITE_SEARCH = 7;

// The system keeps the numbers little-endian, whatever the machine.
std::uint32_t little_endian(std::string_view bytes, std::size_t at, std::size_t size) {
    std::uint32_t value = 0;
    for (std::size_t i = size; i-- > 0;) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

bool known_tag(std::uint32_t tag) {
    switch (static_cast<AclEntry::Tag>(tag)) {
        case AclEntry::Tag::Owner:
        case AclEntry::Tag::User:
        case AclEntry::Tag::OwningGroup:
        case AclEntry::Tag::Group:
        case AclEntry::Tag::Mask:
        case AclEntry::Tag::Others:
            return true;
    }
    return false;
}

// Why `acl` is not one the system would keep, or nothing when it is.
std::string invalid(const Acl& acl) {
    if (acl.empty()) return "it has no entry";
    std::size_t owners = 0, owning_groups = 0, others = 0, masks = 0;
    std::set<std::pair<AclEntry::Tag, std::uint32_t>> named;
    for (const AclEntry& entry : acl) {
        if ((entry.permissions & ~READ_WRITE_SEARCH) != 0) {
            return fmt::format("an entry gives the permissions {:#x}, more than read, write and search",
                               entry.permissions);
        }
        switch (entry.tag) {
            case AclEntry::Tag::Owner: ++owners; break;
            case AclEntry::Tag::OwningGroup: ++owning_groups; break;
            case AclEntry::Tag::Others: ++others; break;
            case AclEntry::Tag::Mask: ++masks; break;
            case AclEntry::Tag::User:
            case AclEntry::Tag::Group:
                if (!named.insert({entry.tag, entry.id}).second) {
                    return fmt::format("it names the {} {} twice", entry.tag == AclEntry::Tag::User ? "user" : "group",
                                       entry.id);
                }
                break;
        }
    }
    if (owners != 1) return fmt::format("it has {} owner entries, not one", owners);
    if (owning_groups != 1) return fmt::format("it has {} owning group entries, not one", owning_groups);
    if (others != 1) return fmt::format("it has {} entries for everyone else, not one", others);
    if (masks > 1) return fmt::format("it has {} masks", masks);
    if (masks == 0 && !named.empty()) return "it names users or groups without a mask";
    return {};
}

// Those `acl` lets write, besides the owner and everyone else (whom the
// permission bits tell): with a mask, only as far as the mask lets them.
// What a default ACL gives its owning group goes to the group a new entry
// will have.
void acl_writers(const Acl& acl, const EntryFacts& entry, bool inherited, std::vector<Changer>& changers) {
    const auto mask =
        std::find_if(acl.begin(), acl.end(), [](const AclEntry& one) { return one.tag == AclEntry::Tag::Mask; });
    const bool mask_writes = mask == acl.end() || (mask->permissions & WRITE) != 0;
    const auto add = [&](Changer::Kind kind, std::uint32_t id) {
        changers.push_back({kind, id, inherited, Changer::Through::AclEntry});
    };
    for (const AclEntry& one : acl) {
        if ((one.permissions & WRITE) == 0) continue;
        switch (one.tag) {
            case AclEntry::Tag::User:
                if (mask_writes) add(Changer::Kind::User, one.id);
                break;
            case AclEntry::Tag::Group:
                if (mask_writes) add(Changer::Kind::Group, one.id);
                break;
            case AclEntry::Tag::OwningGroup:
                if (mask_writes) add(Changer::Kind::OwningGroup, inherited ? group_of_new_entry(entry) : entry.group);
                break;
            case AclEntry::Tag::Others:
                // The permission bits tell it for the entry's own ACL.
                if (inherited) add(Changer::Kind::Everyone, 0);
                break;
            case AclEntry::Tag::Owner:
            case AclEntry::Tag::Mask:
                break;
        }
    }
}

// Those the umask leaves write on what the process makes in `folder`,
// which has no default ACL: the group the entry will have, and everyone.
// In a team's folder its group gets the write the umask leaves the owner,
// whatever the umask takes from the group.
void mask_writers(const EntryFacts& folder, std::vector<Changer>& changers) {
    const std::uint32_t mask = creation_mask();
    if ((mask & S_IWUSR) == 0 && is_team_folder(folder)) {
        changers.push_back({Changer::Kind::OwningGroup, folder.group, true, Changer::Through::TeamFolder});
    } else if ((mask & S_IWGRP) == 0) {
        changers.push_back({Changer::Kind::OwningGroup, group_of_new_entry(folder), true, Changer::Through::CreationMask});
    }
    if ((mask & S_IWOTH) == 0) changers.push_back({Changer::Kind::Everyone, 0, true, Changer::Through::CreationMask});
}

}  // namespace

Acl parse_acl(std::string_view bytes, const std::filesystem::path& shown) {
    if (bytes.size() < HEADER_SIZE || (bytes.size() - HEADER_SIZE) % ENTRY_SIZE != 0 ||
        little_endian(bytes, 0, 4) != ACL_VERSION) {
        throw Error(Operation::LookAt, shown, EINVAL, "its ACL is in a form this program does not know");
    }
    Acl acl;
    for (std::size_t at = HEADER_SIZE; at < bytes.size(); at += ENTRY_SIZE) {
        const std::uint32_t tag = little_endian(bytes, at, 2);
        if (!known_tag(tag)) {
            throw Error(Operation::LookAt, shown, EINVAL, "its ACL holds an entry this program does not know");
        }
        acl.push_back({static_cast<AclEntry::Tag>(tag), static_cast<std::uint16_t>(little_endian(bytes, at + 2, 2)),
                       little_endian(bytes, at + 4, 4)});
    }
    // Only named entries keep their ids: the system leaves junk in the others'.
    for (AclEntry& entry : acl) {
        if (entry.tag != AclEntry::Tag::User && entry.tag != AclEntry::Tag::Group) entry.id = 0;
    }
    if (const std::string why = invalid(acl); !why.empty()) {
        throw Error(Operation::LookAt, shown, EINVAL, "its ACL is not valid: " + why);
    }
    return acl;
}

std::string acl_bytes(const Acl& acl) {
    std::string bytes;
    const auto put = [&](std::uint32_t value, std::size_t size) {
        for (std::size_t i = 0; i < size; ++i) bytes.push_back(static_cast<char>(value >> (8 * i) & 0xff));
    };
    put(ACL_VERSION, HEADER_SIZE);
    for (const AclEntry& entry : acl) {
        put(static_cast<std::uint32_t>(entry.tag), 2);
        put(entry.permissions, 2);
        // The system takes an id of all bits set for the entries that name nobody.
        const bool named = entry.tag == AclEntry::Tag::User || entry.tag == AclEntry::Tag::Group;
        put(named ? entry.id : 0xffffffffU, 4);
    }
    return bytes;
}

bool EntryFacts::is_folder() const { return S_ISDIR(mode); }

bool EntryFacts::is_link() const { return S_ISLNK(mode); }

GroupId group_of_new_entry(const EntryFacts& folder) {
    return (folder.mode & S_ISGID) != 0 || folder.mounted_giving_group ? folder.group : ::getegid();
}

std::uint32_t creation_mask() {
    std::ifstream status("/proc/self/status");
    constexpr std::string_view FIELD = "Umask:";
    for (std::string line; std::getline(status, line);) {
        if (!line.starts_with(FIELD)) continue;
        try {
            return static_cast<std::uint32_t>(std::stoul(line.substr(FIELD.size()), nullptr, 8)) & 0777;
        } catch (const std::logic_error&) {
            return 0;
        }
    }
    return 0;
}

std::vector<Changer> who_may_change(const EntryFacts& entry, Stake stake) {
    std::vector<Changer> changers{{Changer::Kind::Owner, entry.owner}};
    if (entry.is_link()) return changers;
    // The sticky bit keeps a folder's writers to their own entries.
    if (stake == Stake::TheEntry || (entry.mode & S_ISVTX) == 0) {
        const std::size_t writers = changers.size();
        if (entry.access.empty()) {
            if ((entry.mode & S_IWGRP) != 0) {
                changers.push_back({Changer::Kind::OwningGroup, entry.group, false, Changer::Through::Bits});
            }
        } else {
            // With an ACL the group bits are its mask: its entries tell who writes.
            acl_writers(entry.access, entry, false, changers);
        }
        if ((entry.mode & S_IWOTH) != 0) changers.push_back({Changer::Kind::Everyone, 0, false, Changer::Through::Bits});
        if (stake != Stake::TheEntry && entry.is_folder()) {
            for (std::size_t i = writers; i < changers.size(); ++i) changers[i].no_sticky_bit = true;
        }
    }
    if (stake != Stake::WhatItHolds && entry.is_folder()) acl_writers(entry.defaults, entry, true, changers);
    // A default ACL decides what is made in the folder, whatever the umask says.
    if (stake == Stake::WhatIsMadeInIt && entry.is_folder() && entry.defaults.empty()) mask_writers(entry, changers);
    return changers;
}

bool is_among(UserId user, const std::vector<Changer>& changers) {
    return std::any_of(changers.begin(), changers.end(), [&](const Changer& changer) {
        switch (changer.kind) {
            case Changer::Kind::Owner:
            case Changer::Kind::User:
                return changer.id == user;
            case Changer::Kind::OwningGroup:
            case Changer::Kind::Group:
                return is_member(user, changer.id);
            case Changer::Kind::Everyone:
                return true;
        }
        return false;
    });
}

}  // namespace kimbly::platform

#include "kimbly/platform/access/changers.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>

#include "kimbly/platform/core/error.hpp"

namespace kimbly::platform {
namespace {

constexpr std::uint32_t ACL_VERSION = 2;
constexpr std::size_t HEADER_SIZE = 4;
constexpr std::size_t ENTRY_SIZE = 8;
constexpr std::uint16_t WRITE = 2;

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

// Those `acl` lets write, besides the owner and everyone else (whom the
// permission bits tell): with a mask, only as far as the mask lets them.
void acl_writers(const Acl& acl, GroupId owning_group, bool inherited, std::vector<Changer>& changers) {
    bool mask_writes = true;
    for (const AclEntry& entry : acl) {
        if (entry.tag == AclEntry::Tag::Mask) mask_writes = (entry.permissions & WRITE) != 0;
    }
    for (const AclEntry& entry : acl) {
        if ((entry.permissions & WRITE) == 0) continue;
        switch (entry.tag) {
            case AclEntry::Tag::User:
                if (mask_writes) changers.push_back({Changer::Kind::User, entry.id, inherited});
                break;
            case AclEntry::Tag::Group:
                if (mask_writes) changers.push_back({Changer::Kind::Group, entry.id, inherited});
                break;
            case AclEntry::Tag::OwningGroup:
                if (mask_writes) changers.push_back({Changer::Kind::OwningGroup, owning_group, inherited});
                break;
            case AclEntry::Tag::Others:
                // The permission bits tell it for the entry's own ACL.
                if (inherited) changers.push_back({Changer::Kind::Everyone, 0, true});
                break;
            case AclEntry::Tag::Owner:
            case AclEntry::Tag::Mask:
                break;
        }
    }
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
    return acl;
}

bool EntryFacts::is_folder() const { return S_ISDIR(mode); }

bool EntryFacts::is_link() const { return S_ISLNK(mode); }

std::vector<Changer> who_may_change(const EntryFacts& entry, Stake stake) {
    std::vector<Changer> changers{{Changer::Kind::Owner, entry.owner}};
    if (entry.is_link()) return changers;
    // The sticky bit keeps a folder's writers to their own entries.
    if (stake == Stake::Itself || (entry.mode & S_ISVTX) == 0) {
        if (entry.access.empty()) {
            if ((entry.mode & S_IWGRP) != 0) changers.push_back({Changer::Kind::OwningGroup, entry.group});
        } else {
            // With an ACL the group bits are its mask: its entries tell who writes.
            acl_writers(entry.access, entry.group, false, changers);
        }
        if ((entry.mode & S_IWOTH) != 0) changers.push_back({Changer::Kind::Everyone, 0});
    }
    if (stake != Stake::Held && entry.is_folder()) acl_writers(entry.defaults, entry.group, true, changers);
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

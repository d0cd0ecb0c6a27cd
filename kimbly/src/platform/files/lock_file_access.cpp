#include "platform/files/lock_file_access.hpp"

#include <sys/stat.h>
#include <sys/xattr.h>

#include <cerrno>
#include <set>
#include <string>

#include "kimbly/platform/core/error.hpp"
#include "platform/access/entry_facts.hpp"

namespace kimbly::platform {

namespace {

constexpr std::uint16_t READ_WRITE = 6;

// The mode that gives the file's owner, and its group where asked, read
// and write.
mode_t mode_for(bool owning_group) { return S_IRUSR | S_IWUSR | (owning_group ? S_IRGRP | S_IWGRP : 0); }

}  // namespace

std::vector<Changer> folder_changers(int folder, const std::filesystem::path& shown) {
    std::vector<Changer> changers = who_may_change(facts_of(folder, {}, shown), Stake::TheEntry);
    std::erase_if(changers, [](const Changer& changer) { return changer.inherited; });
    return changers;
}

void open_to_the_folders_changers(int file, const OwnedFd& folder, const std::filesystem::path& shown) {
    struct stat status {};
    if (::fstat(file, &status) != 0) throw Error(Operation::LookAt, shown, errno);
    // The file is the maker's and in the group the folder gives what is
    // made in it: the folder's own owner and group may be others.
    std::set<UserId> users;
    std::set<GroupId> groups;
    bool owning_group = false;
    for (const Changer& changer : folder_changers(folder.get(), shown)) {
        switch (changer.kind) {
            case Changer::Kind::Owner:
            case Changer::Kind::User:
                if (changer.id != status.st_uid) users.insert(changer.id);
                break;
            case Changer::Kind::OwningGroup:
            case Changer::Kind::Group:
                if (changer.id == status.st_gid) {
                    owning_group = true;
                } else {
                    groups.insert(changer.id);
                }
                break;
            case Changer::Kind::Everyone:
                // None: a folder everyone may write keeps no lock file.
                break;
        }
    }
    if (users.empty() && groups.empty()) {
        // The entries a default ACL gave it go first: with them, the mode's
        // group bits would be their mask, and would let them in.
        if (::fremovexattr(file, ACCESS_ACL) != 0 && errno != ENODATA && errno != ENOTSUP) {
            throw Error(Operation::ChangeMode, shown, errno);
        }
        if (::fchmod(file, mode_for(owning_group)) != 0) throw Error(Operation::ChangeMode, shown, errno);
        return;
    }
    // Written whole, it leaves nothing of what a default ACL gave.
    Acl acl{{AclEntry::Tag::Owner, READ_WRITE}};
    for (const UserId user : users) acl.push_back({AclEntry::Tag::User, READ_WRITE, user});
    acl.push_back({AclEntry::Tag::OwningGroup, owning_group ? READ_WRITE : std::uint16_t{0}});
    for (const GroupId group : groups) acl.push_back({AclEntry::Tag::Group, READ_WRITE, group});
    acl.push_back({AclEntry::Tag::Mask, READ_WRITE});
    acl.push_back({AclEntry::Tag::Others, 0});
    const std::string bytes = acl_bytes(acl);
    if (::fsetxattr(file, ACCESS_ACL, bytes.data(), bytes.size(), 0) == 0) return;
    // Where the file system keeps no ACLs, the folder has none either: the
    // others it names are its owner, or its group seen from another group.
    if (errno != ENOTSUP) throw Error(Operation::ChangeMode, shown, errno);
    if (::fchmod(file, mode_for(owning_group)) != 0) throw Error(Operation::ChangeMode, shown, errno);
}

}  // namespace kimbly::platform

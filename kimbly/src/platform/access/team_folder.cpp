#include "platform/access/team_folder.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "kimbly/platform/access/user.hpp"
#include "kimbly/platform/core/error.hpp"

namespace kimbly::platform {

bool is_team_folder(const EntryFacts& folder) {
    if (!folder.is_folder() || (folder.mode & S_ISGID) == 0 || !folder.defaults.empty()) return false;
    if (!process_is_in_group(folder.group)) return false;
    // Its group's write, by its bits or, under an access ACL, by its entry there.
    const std::vector<Changer> changers = who_may_change(folder, Stake::TheEntry);
    return std::any_of(changers.begin(), changers.end(), [&](const Changer& changer) {
        return changer.kind == Changer::Kind::OwningGroup && changer.id == folder.group;
    });
}

std::uint32_t shared_with_team(std::uint32_t mode) { return mode | (mode & S_IRWXU) >> 3; }

bool tools_share_with_team(const EntryFacts& folder) {
    if (!is_team_folder(folder)) return false;
    const GroupId own = ::getegid();
    if (group_entry(own).found != GroupEntry::Found::Entry) return false;
    const std::vector<UserId> members = members_of(own);
    const UserId user = effective_user_id();
    return std::all_of(members.begin(), members.end(), [&](UserId member) { return member == user; });
}

std::uint32_t team_creation_mask(std::uint32_t mask) {
    return (mask & ~static_cast<std::uint32_t>(S_IRWXG)) | (mask & S_IRWXU) >> 3;
}

void leave_to_team(int holder, int made, const std::filesystem::path& shown) {
    struct stat status {};
    if (::fstat(made, &status) != 0) throw Error(Operation::LookAt, shown, errno);
    const auto mode = static_cast<std::uint32_t>(status.st_mode & 07777);
    // Mostly made under the team's umask already: nothing to ask the holder.
    if (shared_with_team(mode) == mode || status.st_uid != ::geteuid()) return;
    // Only its status first: most folders are no team's, and their ACLs
    // and mount need not be read for every entry made in them.
    struct stat above {};
    if (::fstat(holder, &above) != 0) throw Error(Operation::LookAt, shown.parent_path(), errno);
    if ((above.st_mode & S_ISGID) == 0 || above.st_gid != status.st_gid) return;
    if (!is_team_folder(facts_of(holder, {}, shown.parent_path()))) return;
    // A member of the group keeps a folder's set-group-id bit through the change.
    if (::fchmod(made, static_cast<mode_t>(shared_with_team(mode))) != 0) {
        throw Error(Operation::ChangeMode, shown, errno);
    }
}

}  // namespace kimbly::platform

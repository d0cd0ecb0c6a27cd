#include "platform/access/entry_facts.hpp"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/xattr.h>

#include <cerrno>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>

#include "kimbly/platform/core/error.hpp"
#include "platform/access/sized_read.hpp"
#include "platform/core/descriptor_name.hpp"

namespace kimbly::platform {
namespace {

// The ACL `attribute` of the file `file` names. A descriptor opened only to
// look at its file takes no attribute calls of its own, but its name in the
// process folders leads to that very file; a name below it is not followed.
Acl read_acl(const std::string& file, bool follow, const char* attribute, const std::filesystem::path& shown) {
    int error = 0;
    const auto bytes = read_sized(
        [&](char* out, std::size_t size) {
            return follow ? ::getxattr(file.c_str(), attribute, out, size)
                          : ::lgetxattr(file.c_str(), attribute, out, size);
        },
        error);
    if (bytes) return parse_acl(*bytes, shown);
    // None, or a file system that keeps none: the bits tell it all.
    if (error == ENODATA || error == ENOTSUP) return {};
    throw Error(Operation::LookAt, shown, error);
}

// Whether the super options of the mount `mount` (an id of the mount table)
// give what is made in any folder that folder's group.
bool mount_gives_group(std::uint64_t mount) {
    std::ifstream table("/proc/self/mountinfo");
    std::string line;
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::uint64_t id = 0;
        if (!(fields >> id) || id != mount) continue;
        const std::size_t separator = line.find(" - ");
        if (separator == std::string::npos) return false;
        std::istringstream after(line.substr(separator + 3));
        std::string type, source, options;
        after >> type >> source >> options;
        std::istringstream each(options);
        for (std::string option; std::getline(each, option, ',');) {
            if (option == "grpid" || option == "bsdgroups") return true;
        }
        return false;
    }
    return false;
}

// Whether the folder `file` names lies on a mount that gives what is made
// in it its group. Only the file systems that have such a mount option are
// looked up in the mount table, and the last mount looked up is kept: the
// folders of a tree mostly share one.
bool on_mount_giving_group(const std::string& file) {
    struct statx found {};
    if (::statx(AT_FDCWD, file.c_str(), 0, STATX_MNT_ID, &found) != 0 || (found.stx_mask & STATX_MNT_ID) == 0) {
        return false;
    }
    thread_local std::optional<std::pair<std::uint64_t, bool>> last;
    if (last && last->first == found.stx_mnt_id) return last->second;
    struct statfs about {};
    bool gives = false;
    if (::statfs(file.c_str(), &about) == 0 && (about.f_type == EXT4_SUPER_MAGIC || about.f_type == XFS_SUPER_MAGIC)) {
        gives = mount_gives_group(found.stx_mnt_id);
    }
    last = {found.stx_mnt_id, gives};
    return gives;
}

}  // namespace

EntryFacts facts_at(int folder, std::string_view name, UserId owner, GroupId group, std::uint32_t mode,
                    const std::filesystem::path& shown) {
    EntryFacts facts{owner, group, mode};
    // A link has no ACL, and its bits give nobody anything.
    if (facts.is_link()) return facts;
    std::string file = descriptor_name(folder);
    if (!name.empty()) {
        file += '/';
        file += name;
    }
    const bool follow = name.empty();
    facts.access = read_acl(file, follow, ACCESS_ACL, shown);
    if (facts.is_folder()) {
        facts.defaults = read_acl(file, follow, DEFAULT_ACL, shown);
        // Under its set-group-id bit the folder's group is given anyway.
        if ((mode & S_ISGID) == 0) facts.mounted_giving_group = on_mount_giving_group(file);
    }
    return facts;
}

EntryFacts facts_of(const OwnedFd& entry, const std::filesystem::path& shown) {
    struct stat status {};
    if (::fstat(entry.get(), &status) != 0) throw Error(Operation::LookAt, shown, errno);
    return facts_at(entry.get(), {}, status, shown);
}

EntryFacts facts_of(int folder, std::string_view name, const std::filesystem::path& shown) {
    const std::string named = name.empty() ? "." : std::string(name);
    struct stat status {};
    if (::fstatat(folder, named.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
        throw Error(Operation::LookAt, shown, errno);
    }
    return facts_at(folder, name, status, shown);
}

}  // namespace kimbly::platform

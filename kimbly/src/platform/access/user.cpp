/*
 * Wraps the system's user and group databases and the process's own credentials. It resolves names
 * for messages, decides group membership for the process and for other users, and reads the
 * process's Linux capabilities. Every lookup goes through looked_up, which retries a reentrant
 * call with a growing buffer and tells a missing entry apart from a failed lookup. The records it
 * returns point into a buffer the caller owns, so each public function keeps its own buffer alive
 * while it reads them.
 */
#include "kimbly/platform/access/user.hpp"

#include <grp.h>
#include <linux/capability.h>
#include <pwd.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <optional>

namespace kimbly::platform {

namespace {

// A record of the user or group database, or why there is none.
template <class Record>
struct LookedUp {
    std::optional<Record> record;
    int error = 0;  // 0 when the database has no such entry
};

// Calls `look_up(record, buffer, size, found)` with a buffer that grows
// until the record fits.
template <class Record, class LookUp>
LookedUp<Record> looked_up(std::vector<char>& buffer, LookUp look_up) {
    Record record{};
    Record* found = nullptr;
    // Starts at 1 KiB and doubles on each ERANGE: 1024, 2048, and so on. The last try is at 1 MiB;
    // past that, ERANGE is returned as the error.
    buffer.resize(1024);
    int error = 0;
    while ((error = look_up(&record, buffer.data(), buffer.size(), &found)) == ERANGE && buffer.size() < 1 << 20) {
        buffer.resize(buffer.size() * 2);
    }
    // The record is copied, but its string fields still point into `buffer`.
    if (found) return {record, 0};
    // Some databases tell a missing entry so rather than by finding nothing.
    if (error == ENOENT || error == ESRCH) error = 0;
    return {std::nullopt, error};
}

// The returned passwd's strings live in `buffer`, so the caller must not let it go while reading
// them.
std::optional<passwd> user_record(UserId user, std::vector<char>& buffer) {
    return looked_up<passwd>(buffer, [&](passwd* record, char* data, std::size_t size, passwd** found) {
        return ::getpwuid_r(user, record, data, size, found);
    }).record;
}

LookedUp<group> group_lookup(GroupId id, std::vector<char>& buffer) {
    return looked_up<group>(buffer, [&](group* record, char* data, std::size_t size, group** found) {
        return ::getgrgid_r(id, record, data, size, found);
    });
}

std::optional<group> group_record(GroupId id, std::vector<char>& buffer) { return group_lookup(id, buffer).record; }

std::vector<std::string> listed_members(const group& record) {
    std::vector<std::string> names;
    // gr_mem is a null-terminated array and may itself be null; either way the list comes out
    // empty.
    for (char** name = record.gr_mem; name && *name; ++name) names.emplace_back(*name);
    return names;
}

}  // namespace

UserId effective_user_id() { return ::geteuid(); }

namespace {

// Whether the process acts with `capability`; when the system cannot
// tell, as root does.
bool acts_with(int capability) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    if (::syscall(SYS_capget, &header, data) != 0) return ::geteuid() == 0;
    // The bit sits in the 32-bit word capability / 32, at position capability % 32. For example,
    // capability 35 is data[1], bit 3.
    return (data[capability / 32].effective >> (capability % 32) & 1u) != 0;
}

}  // namespace

bool may_act_as_any_owner() { return acts_with(CAP_FOWNER); }

// Giving a file away takes both: changing its owner, and acting on a file the process does not
// own.
bool may_give_files_away() { return acts_with(CAP_CHOWN) && acts_with(CAP_FOWNER); }

bool may_change_file_flags() { return acts_with(CAP_LINUX_IMMUTABLE); }

std::vector<std::filesystem::path> home_folders() {
    std::vector<std::filesystem::path> homes;
    // $HOME comes first, then the database's home; when both name the same folder, it is listed
    // twice.
    if (const char* home = std::getenv("HOME"); home && *home) homes.emplace_back(home);
    std::vector<char> buffer;
    if (const auto record = user_record(::geteuid(), buffer); record && record->pw_dir && *record->pw_dir) {
        homes.emplace_back(record->pw_dir);
    }
    return homes;
}

std::optional<std::string> user_name(UserId user) {
    std::vector<char> buffer;
    const auto record = user_record(user, buffer);
    if (!record || !record->pw_name) return std::nullopt;
    return record->pw_name;
}

std::optional<std::string> group_name(GroupId id) {
    std::vector<char> buffer;
    const auto record = group_record(id, buffer);
    if (!record || !record->gr_name) return std::nullopt;
    return record->gr_name;
}

std::string describe_user(UserId user) {
    const auto name = user_name(user);
    // A user with no database entry is described by number alone, as "uid 1000".
    return name ? *name + " (uid " + std::to_string(user) + ")" : "uid " + std::to_string(user);
}

std::string describe_group(GroupId id) {
    const auto name = group_name(id);
    return name ? *name + " (gid " + std::to_string(id) + ")" : "gid " + std::to_string(id);
}

GroupEntry group_entry(GroupId id) {
    std::vector<char> buffer;
    const auto found = group_lookup(id, buffer);
    if (found.record) return {GroupEntry::Found::Entry};
    return {found.error == 0 ? GroupEntry::Found::None : GroupEntry::Found::LookupFailed, found.error};
}

bool process_is_in_group(GroupId id) {
    // The effective group need not appear in the supplementary list, so it is checked on its own.
    if (::getegid() == id) return true;
    const int count = ::getgroups(0, nullptr);
    std::vector<gid_t> groups(count > 0 ? static_cast<std::size_t>(count) : 0);
    // If the list changes size between the two calls, or the second call fails, the process counts
    // as outside the group.
    if (count > 0 && ::getgroups(count, groups.data()) == count) {
        return std::find(groups.begin(), groups.end(), id) != groups.end();
    }
    return false;
}

bool is_member(UserId user, GroupId id) {
    // For the process's own user, the live credentials decide rather than the database.
    if (user == ::geteuid()) return process_is_in_group(id);
    std::vector<char> buffer;
    const auto account = user_record(user, buffer);
    if (!account) return false;
    // A primary group is recorded only in passwd, not in the group's member list.
    if (account->pw_gid == id) return true;
    const std::string name = account->pw_name ? account->pw_name : "";
    std::vector<char> group_buffer;
    const auto record = group_record(id, group_buffer);
    if (!record) return false;
    const std::vector<std::string> names = listed_members(*record);
    return std::find(names.begin(), names.end(), name) != names.end();
}

std::vector<UserId> members_of(GroupId id) {
    std::vector<UserId> members;
    std::vector<char> buffer;
    if (const auto record = group_record(id, buffer)) {
        for (const std::string& name : listed_members(*record)) {
            std::vector<char> account_buffer;
            const auto account = looked_up<passwd>(account_buffer, [&](passwd* r, char* d, std::size_t s, passwd** f) {
                return ::getpwnam_r(name.c_str(), r, d, s, f);
            }).record;
            // A listed name with no account gives no member.
            if (account) members.push_back(account->pw_uid);
        }
    }
    // Those whose primary group it is are listed only in the user database.
    ::setpwent();
    std::vector<char> entry_buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    while (true) {
        const int error = ::getpwent_r(&entry, entry_buffer.data(), entry_buffer.size(), &found);
        // Grows the buffer from 16 KiB and rereads the same entry, up to 1 MiB.
        if (error == ERANGE && entry_buffer.size() < 1 << 20) {
            entry_buffer.resize(entry_buffer.size() * 2);
            continue;
        }
        // Ends at the database's end, or on any other error, keeping the members gathered so far.
        if (error != 0 || !found) break;
        if (found->pw_gid == id) members.push_back(found->pw_uid);
    }
    ::endpwent();
    // A user who is both listed and has the group as primary appears once.
    std::sort(members.begin(), members.end());
    members.erase(std::unique(members.begin(), members.end()), members.end());
    return members;
}

}  // namespace kimbly::platform

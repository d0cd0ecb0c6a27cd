#pragma once
// The user the program acts as: the id the system judges its access by,
// and the home folders it names.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kimbly::platform {

using UserId = std::uint32_t;
using GroupId = std::uint32_t;

// The effective user id: whose files the program may take as its own.
UserId effective_user_id();

// Whether the program may act as any file's owner (CAP_FOWNER): change who
// may write any file, and replace another user's in a sticky folder. A
// root without that power lacks it, a program given it has it. Whether the
// process may read, write or search an entry is process_may()'s to tell.
bool may_act_as_any_owner();

// Whether the program may give a file it made to another user and then set
// its mode and ACL there (CAP_CHOWN, and CAP_FOWNER for a file no longer
// its own): what a file put in the place of another user's takes to stay
// theirs.
bool may_give_files_away();

// Whether the program may set and clear the flags that keep a file
// immutable or append-only (CAP_LINUX_IMMUTABLE): root's power alone.
bool may_change_file_flags();

// The home folders as given, not resolved: $HOME when it is set and not
// empty, then the one the password database names for the effective user,
// which an unset or empty HOME does not hide. Either may be missing.
std::vector<std::filesystem::path> home_folders();

// The name the user database gives a user or a group, if any.
std::optional<std::string> user_name(UserId user);
std::optional<std::string> group_name(GroupId group);

// "nobody (uid 65534)", or "uid 4242" for a user the database does not
// know: how messages name who owns a file.
std::string describe_user(UserId user);
// "staff (gid 50)", or "gid 4242".
std::string describe_group(GroupId group);

// What the group database has for a group.
struct GroupEntry {
    enum class Found {
        Entry,
        None,          // the database has no entry for it
        LookupFailed,  // the database could not be read: `error`
    };
    Found found = Found::Entry;
    int error = 0;
};
GroupEntry group_entry(GroupId group);

// Whether the process runs with `group`, its effective group or one of its
// supplementary groups: the groups the system judges its access by.
bool process_is_in_group(GroupId group);

// Whether `user` belongs to `group`, as its primary group or as a member the
// group database lists; for the effective user, as the system judges the
// program's access: by the groups the program runs with.
bool is_member(UserId user, GroupId group);
// Everyone who belongs to `group`, as is_member tells, as far as the
// databases can list them: none for a group without an entry (group_entry
// tells it from one without members).
std::vector<UserId> members_of(GroupId group);

}  // namespace kimbly::platform

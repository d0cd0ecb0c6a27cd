#pragma once
// The user the program acts as: the id the system judges its access by,
// and the home folders it names.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace kimbly::platform {

using UserId = std::uint32_t;
using GroupId = std::uint32_t;

// The effective user id: whose files the program may take as its own.
UserId effective_user_id();

// The home folders as given, not resolved: $HOME when it is set and not
// empty, then the one the password database names for the effective user,
// which an unset or empty HOME does not hide. Either may be missing.
std::vector<std::filesystem::path> home_folders();

// "nobody (uid 65534)", or "uid 4242" for a user the database does not
// know: how messages name who owns a file.
std::string describe_user(UserId user);
// "staff (gid 50)", or "gid 4242".
std::string describe_group(GroupId group);

// Whether `user` belongs to `group`, as its primary group or as a member the
// group database lists.
bool is_member(UserId user, GroupId group);
// Everyone who belongs to `group`, as is_member tells, as far as the
// databases can list them.
std::vector<UserId> members_of(GroupId group);

}  // namespace kimbly::platform

#pragma once
// Where the layer builds the facts of an entry whose status it has looked
// at already: the one place that adds to what a status tells the entry's
// ACLs and what its file system gives what is made in it.
#include <sys/stat.h>

#include <filesystem>
#include <string_view>

#include "kimbly/platform/access/changers.hpp"

namespace kimbly::platform {

// The extended attributes the system keeps an entry's ACLs in.
inline constexpr const char* ACCESS_ACL = "system.posix_acl_access";
inline constexpr const char* DEFAULT_ACL = "system.posix_acl_default";

// The facts of the entry `name` in the opened folder `folder` (the folder
// itself for an empty name), a link there not followed, whose owner, group
// and mode the caller looked at. Throws Error naming `shown`.
EntryFacts facts_at(int folder, std::string_view name, UserId owner, GroupId group, std::uint32_t mode,
                    const std::filesystem::path& shown);

inline EntryFacts facts_at(int folder, std::string_view name, const struct stat& status,
                           const std::filesystem::path& shown) {
    return facts_at(folder, name, status.st_uid, status.st_gid, static_cast<std::uint32_t>(status.st_mode), shown);
}

}  // namespace kimbly::platform

#pragma once
// A team's folder: set-group-id, so that what is made in it takes its group
// and, for a folder, the bit again; writable by that group, one the process
// runs with; and with no default ACL to decide what is made in it. What the
// process makes there is left writable by the team whatever its umask, as a
// shared repository's files are: made under a member's private umask, they
// would be that member's alone, and the others could no longer change,
// remove or make again what they share.
#include <cstdint>
#include <filesystem>

#include "kimbly/platform/access/changers.hpp"

namespace kimbly::platform {

// Whether `folder` is a team's folder to this process.
bool is_team_folder(const EntryFacts& folder);

// The permission bits an entry of mode `mode` takes in a team's folder: its
// group gains the read, write and search its owner has, and everyone gains
// nothing. Its set-id and sticky bits stay.
std::uint32_t shared_with_team(std::uint32_t mode);

// The umask under which what a tool makes in a team's folder is left as
// shared_with_team() leaves the process's own: `mask` with its group's
// bits replaced by its owner's, so that the group is kept from what the
// owner is kept from and no more. Everyone's bits stay.
std::uint32_t team_creation_mask(std::uint32_t mask);

// Whether a tool this process starts working in `folder` takes the team's
// umask (team_creation_mask): where `folder` is a team's folder and the
// process's own group is the user's alone. A umask is the whole tool's:
// what it makes elsewhere, such as the caches in the user's home, takes the
// process's own group, to which the team's umask gives write too; only
// where no one else belongs to that group (each user's own group) does that
// give nobody anything.
bool tools_share_with_team(const EntryFacts& folder);

// Gives `made`, an entry this process has just made in the opened folder
// `holder`, what shared_with_team() tells, when `holder` is a team's
// folder; leaves it as it is otherwise, and when it is not the process's
// own (another's hand put it there since). Throws Error naming `shown`.
void leave_to_team(int holder, int made, const std::filesystem::path& shown);

}  // namespace kimbly::platform

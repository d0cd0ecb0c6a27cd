#pragma once
// The user the program acts as: the id the system judges its access by,
// and the home folders it names.
#include <cstdint>
#include <filesystem>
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

}  // namespace kimbly::platform

#pragma once
// The folders that hold a folder, found as the system links them: each one
// is the ".." of the one below it, never a name read from a path, so that
// what is found is where the folder is now, whatever a path said.
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "kimbly/platform/access/changers.hpp"
#include "kimbly/platform/core/file_identity.hpp"
#include "kimbly/platform/core/owned_fd.hpp"

namespace kimbly::platform {

// A folder of the chain as the system knows it.
struct ChainFolder {
    FileIdentity identity;
    EntryFacts facts;
    // The folder as the walk reached it, opened only to look up what it
    // holds by name (O_PATH), so that what is looked up is in the folder
    // judged, whatever is renamed meanwhile. Shared, so that chains stay
    // copyable. None in a chain made from facts alone: nothing can be
    // looked up in such a folder.
    std::shared_ptr<const OwnedFd> opened = {};
};

// `folder` itself first, then each folder above it, the root last, each
// kept open only to pass through: going up takes the right to search each
// folder, never to list one. Throws Error when one of them cannot be
// reached, naming `shown`, or the folder the user may not search to go
// up from it, as the system has it now.
std::vector<ChainFolder> folders_up_from(const OwnedFd& folder, const std::filesystem::path& shown);

// Where the system has the folder now, as an absolute path, for messages
// only: nothing is ever reached by it. `fallback` when it cannot tell.
std::filesystem::path where_now(const OwnedFd& folder, const std::filesystem::path& fallback);
std::filesystem::path where_now(int folder, const std::filesystem::path& fallback);
// The same for what any descriptor is open on (a removed file or folder
// ends with " (deleted)"); none where the system does not say, or says
// something that is no path.
std::optional<std::filesystem::path> where_now(int fd);

}  // namespace kimbly::platform

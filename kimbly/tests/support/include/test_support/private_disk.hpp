#pragma once
// Disks that fill up and users without rights, for checks of what a save
// keeps. Each changes the whole process for good: call them in a forked
// child only (IN_CHILD_WITH_LOG), never in the test process.
#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace test_support {

inline constexpr uid_t NOBODY = 65534;

// Why the checks that need the superuser cannot run here; none as root.
std::optional<std::string> why_not_root();

// Mounts a disk of `bytes` bytes over `dir`, seen only by this process and
// the programs it starts (a private mount namespace). Needs root.
void mount_private_disk(const std::filesystem::path& dir, std::size_t bytes);

// Takes every free byte of the disk that holds `dir`, as another writer
// would, with a file of its own there.
void fill_disk(const std::filesystem::path& dir);

// Gives the superuser's rights up for those of nobody: permissions bind
// again. Hand nobody its files (chown) first.
void become_nobody();

}  // namespace test_support

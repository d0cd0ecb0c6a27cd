#pragma once
// The target folder of client generation: what may receive packages and
// what may be cleared first. Every check throws before anything is removed,
// and every failure names the path it is about.
#include <filesystem>
#include <optional>

#include <kimbly/platform/folder.hpp>

namespace tarnwick::client_gen {

// `target` with `.` and `..` taken away lexically: the folder generation
// writes into and the checks below judge. A `..` cannot be left to the
// system, since the folders before it need not exist yet: generation would
// create them and still write into the folder above. An empty path stays
// empty. The checks name the target as the user gave it.
std::filesystem::path normalised_target(const std::filesystem::path& target);

// Throws Error when `target` is empty, is something other than a folder,
// or, when absent, could not be created because what would hold it is no
// folder.
void check_target(const std::filesystem::path& target);

// Throws Error when removing `target` would remove the root, a folder
// directly under it, the home folder ($HOME or the password database's) or
// what holds it, or the current directory or what holds it.
void check_removable(const std::filesystem::path& target);

// Removes `target` with everything below it, if it exists, after
// check_removable, after making sure that it is no symbolic link (judged as
// one thing, it would be removed as another), no mount point, and that
// nothing in it, at any depth, is another user's or on another file system
// (an Error naming the path otherwise), and after logging how much goes.
// The removal never follows a link and judges each entry again as it
// removes it. A failure throws pakko::IoError naming the folder. Gives the
// access of the folder removed; none when nothing was there.
std::optional<kimbly::platform::FolderAccess> clear_target(const std::filesystem::path& target);

// The folder packages are generated into, opened. With `clean` it is
// cleared, then made by the program itself, with the access of the folder
// it replaces: an Error when something else made it first, since another
// user could have. Otherwise it is opened, made when missing, and refused
// when it is another user's.
kimbly::platform::Folder prepare_target(const std::filesystem::path& target, bool clean);

// Throws Error unless the package folder and everything below it are the
// user's: a package another user could have changed is never built or run.
void check_package_tree(const kimbly::platform::Folder& package);

}  // namespace tarnwick::client_gen

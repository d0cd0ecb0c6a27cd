#pragma once
// Whether a package built or run in the target of client generation would
// be the user's to vouch for: the target, the folder it is made in, the way
// to them and what the package's tools read above it, judged by whom the
// user trusts (trust.hpp). Each check gives the refusal it makes, if any,
// and changes nothing.
#include <filesystem>
#include <optional>
#include <span>

#include <kimbly/platform/core/owned_fd.hpp>
#include <kimbly/platform/files/folder.hpp>
#include <kimbly/platform/paths/folder_chain.hpp>

#include "tarnwick/client_gen/target_folder/refusal.hpp"
#include "tarnwick/client_gen/target_folder/target_use.hpp"
#include "tarnwick/client_gen/target_folder/trust.hpp"

namespace tarnwick::client_gen {

// Refuses to build the package `target` where `distrust` names what
// someone outside the trust could change.
std::optional<Refusal> refusal_to_build(const std::filesystem::path& target, const std::optional<Distrust>& distrust);

// For a package that is to be built or run in the folder `folder`, shown as
// `shown`: the folders on the way to what it holds.
std::optional<Refusal> judge_the_way(Trust& trust, const kimbly::platform::OwnedFd& folder,
                                     const std::filesystem::path& shown, const std::filesystem::path& target);

// Refuses to build packages whose tools look for their settings above them
// (`use.reads_above`) where `chain` (with the last folder `last` to the
// package, named `now`) lets someone outside the user's trust add to it,
// or holds what any of them looks for that such a one could change.
std::optional<Refusal> judge_what_tools_read_above(const TargetUse& use,
                                                   std::span<const kimbly::platform::ChainFolder> chain,
                                                   const std::filesystem::path& now, LastFolder last,
                                                   const std::filesystem::path& target);

// The folder `holder`, shown as `shown`, in which `target` or the first
// missing folder above it is made (again), by what it holds, as every
// folder on the way is, and by what it gives what is made in it, and the
// folders up from it by who may add to them where the tools read there:
// refused for a package that is to be built. The groups it shares are the
// team's either way.
std::optional<Refusal> judge_the_holder(Trust& trust, const kimbly::platform::OwnedFd& holder,
                                        const std::filesystem::path& shown, const std::filesystem::path& target,
                                        const TargetUse& use);

// A folder on the way to `target` that is missing, judged before it is
// made: it must not be made among this program's files, and for a package
// to be built, it must be made where such a package may lie.
std::optional<Refusal> judge_where_made(Trust& trust, const kimbly::platform::OwnedFd& holder,
                                        const std::filesystem::path& shown, const std::filesystem::path& target,
                                        const TargetUse& use);

// Refuses to build `package` unless no one outside the user's trust could
// change the package folder, the folders on its way, or anything in it.
std::optional<Refusal> judge_the_package_tree(const kimbly::platform::Folder& package);

// Throws Error with that refusal: a package another user could have
// changed is never built or run.
void check_package_tree(const kimbly::platform::Folder& package);

}  // namespace tarnwick::client_gen

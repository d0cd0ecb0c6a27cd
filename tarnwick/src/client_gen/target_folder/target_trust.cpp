/*
 * Turns trust checks on a generation target into refusals to build it. Each judge function runs
 * its check inside naming_the_target, which ties any failure to the target's path, then turns a
 * Distrust into a Refusal whose reason is distrust_text. judge_where_made first asks
 * outside_the_program about the folders above where the target is made; for a target that builds,
 * judge_the_holder then checks that chain and the tools' reads above it. check_package_tree throws
 * for the package's own tree.
 */
#include "tarnwick/client_gen/target_folder/target_trust.hpp"

#include <string>
#include <utility>

#include "tarnwick/client_gen/error.hpp"
#include "tarnwick/client_gen/target_folder/reads_above.hpp"
#include "tarnwick/client_gen/target_folder/target_failures.hpp"
#include "tarnwick/client_gen/target_folder/target_limits.hpp"
#include "tarnwick/client_gen/target_folder/trust_advice.hpp"
#include "tarnwick/client_gen/wording.hpp"

namespace tarnwick::client_gen {

namespace fs = std::filesystem;
namespace platform = kimbly::platform;

namespace {

// Every refusal made here is of kind Build, whichever check found the distrust.
Refusal refusing_to_build(const fs::path& target, std::string reason) {
    return {Refusal::To::Build, target, std::move(reason)};
}

}  // namespace

std::optional<Refusal> refusal_to_build(const fs::path& target, const std::optional<Distrust>& distrust) {
    if (!distrust) return std::nullopt;
    return refusing_to_build(target, distrust_text(*distrust));
}

std::optional<Refusal> judge_the_way(Trust& trust, const platform::OwnedFd& folder, const fs::path& shown,
                                     const fs::path& target) {
    return refusal_to_build(
        target, naming_the_target("Cannot look at", target, [&] { return trust.check_way_to(folder, shown); }));
}

std::optional<Refusal> judge_what_tools_read_above(const TargetUse& use, std::span<const platform::ChainFolder> chain,
                                                   const fs::path& now, LastFolder last, const fs::path& target) {
    // A target that does not build is never refused for what its tools read.
    if (!use.builds) return std::nullopt;
    // The first ReadsAbove that yields a reason refuses, and later ones are not looked at.
    for (const ReadsAbove& reads : use.reads_above) {
        const auto reason = naming_the_target("Cannot look at", target,
                                              [&] { return why_reads_above_refused(chain, now, last, reads); });
        if (reason) return refusing_to_build(target, *reason);
    }
    return std::nullopt;
}

std::optional<Refusal> judge_the_holder(Trust& trust, const platform::OwnedFd& holder, const fs::path& shown,
                                        const fs::path& target, const TargetUse& use) {
    // now is passed to check_chain as both the shown name and the current name of the chain's
    // first folder.
    const auto [chain, now] = naming_the_target("Cannot look at", target, [&] {
        return std::pair{platform::folders_up_from(holder, shown), platform::where_now(holder, shown)};
    });
    // The chain is checked before use.builds is looked at, so trust records the groups this chain
    // shares even when the result is dropped.
    const auto distrust = naming_the_target("Cannot look at", target, [&] {
        return trust.check_chain(chain, now, now, LastFolder::HoldsThePackage);
    });
    if (!use.builds) return std::nullopt;
    // A distrusted holder chain refuses before any tool's reads above are judged.
    if (auto refusal = refusal_to_build(target, distrust)) return refusal;
    return judge_what_tools_read_above(use, chain, now, LastFolder::HoldsThePackage, target);
}

std::optional<Refusal> judge_where_made(Trust& trust, const platform::OwnedFd& holder, const fs::path& shown,
                                        const fs::path& target, const TargetUse& use) {
    const Chain chain =
        naming_the_target("Cannot look at", target, [&] { return platform::folders_up_from(holder, shown); });
    // A chain outside the program refuses whether or not the target builds.
    if (auto refusal = outside_the_program(chain, target, ChainOf::WhereItIsMade)) return refusal;
    if (use.builds) return judge_the_holder(trust, holder, shown, target, use);
    return std::nullopt;
}

std::optional<Refusal> judge_the_package_tree(const platform::Folder& package) {
    return refusal_to_build(package.path(), naming_the_target("Cannot look at", package.path(),
                                                              [&] { return distrust_in_package(package); }));
}

void check_package_tree(const platform::Folder& package) {
    if (const auto refusal = judge_the_package_tree(package)) {
        // The error text is the refusal's opening followed by its reason and plain ways out.
        throw Error(opening(*refusal) + reason_with_plain_ways(*refusal));
    }
}

}  // namespace tarnwick::client_gen

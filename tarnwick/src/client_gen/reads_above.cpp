/*
 * Judges whether the folders above a package can be relied on by tools that look for their
 * settings there. distrust_above uses one Trust for two checks: first who may add entries along
 * the chain, and only when that passes, the entries named in `reads`. check_reads_above walks up
 * from an opened package folder and throws an Error that names what the tools read and why that is
 * distrusted.
 */
#include "tarnwick/client_gen/reads_above.hpp"

#include <string>

#include "tarnwick/client_gen/error.hpp"
#include "tarnwick/client_gen/wording.hpp"
#include "tarnwick/client_gen/trust_advice.hpp"

namespace tarnwick::client_gen {

namespace platform = kimbly::platform;

std::optional<Distrust> open_to_additions(std::span<const platform::ChainFolder> chain,
                                          const std::filesystem::path& now, LastFolder last) {
    // Only additions are judged, with a fresh Trust, and the current path serves as both the path
    // shown and the path walked.
    return Trust().check_chain(chain, now, now, last, WayJudgement::Additions);
}

std::optional<Distrust> distrust_above(std::span<const platform::ChainFolder> chain, const std::filesystem::path& now,
                                       LastFolder last, const ReadsAbove& reads) {
    // One trust for both: a team folder on the way takes its members in
    // for what the folders above hold as for who may add to them.
    Trust trust;
    if (auto distrust = trust.check_chain(chain, now, now, last, WayJudgement::Additions)) return distrust;
    // Reached only when the chain itself passed, so only one distrust is ever reported.
    return trust.check_entries_above(chain, now, last, reads.names);
}

void refuse_reads_above(std::span<const platform::ChainFolder> chain, const std::filesystem::path& now,
                        LastFolder last, const std::filesystem::path& package, const ReadsAbove& reads) {
    const auto distrust = distrust_above(chain, now, last, reads);
    if (!distrust) return;
    // The message reads "Refusing to build '<package>': <reads.what> in the folders above the
    // package, and <distrust>".
    throw Error("Refusing to build " + quoted(package) + ": " + std::string(reads.what) +
                " in the folders above the package, and " + distrust_text(*distrust));
}

void check_reads_above(const platform::Folder& package, const ReadsAbove& reads) {
    // The walk starts from the package's descriptor, so it judges the folder that was opened even
    // if its path has changed since.
    const auto chain = platform::folders_up_from(package.descriptor(), package.path());
    refuse_reads_above(chain, platform::where_now(package.descriptor(), package.path()), LastFolder::IsThePackage,
                       package.path(), reads);
}

}  // namespace tarnwick::client_gen

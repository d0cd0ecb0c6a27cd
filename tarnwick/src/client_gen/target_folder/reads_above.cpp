/*
 * Judges whether the folders above a package may be read from. check_reads_above walks up from the
 * package's open descriptor, and why_reads_above_refused asks distrust_above. Any distrust it
 * finds becomes the message of a thrown Error. distrust_above first judges who may add to each
 * folder on the chain. Only where that passes does it judge the named entries above, using the
 * same Trust for both checks.
 */
#include "tarnwick/client_gen/target_folder/reads_above.hpp"

#include <string>

#include "tarnwick/client_gen/error.hpp"
#include "tarnwick/client_gen/wording.hpp"
#include "tarnwick/client_gen/target_folder/trust_advice.hpp"

namespace tarnwick::client_gen {

namespace platform = kimbly::platform;

std::optional<Distrust> open_to_additions(std::span<const platform::ChainFolder> chain,
                                          const std::filesystem::path& now, LastFolder last) {
    // Only who may add to the folders is judged here; no entries named by a ReadsAbove are looked
    // at.
    return Trust().check_chain(chain, now, now, last, WayJudgement::Additions);
}

std::optional<Distrust> distrust_above(std::span<const platform::ChainFolder> chain, const std::filesystem::path& now,
                                       LastFolder last, const ReadsAbove& reads) {
    // One trust for both: a team folder on the way takes its members in
    // for what the folders above hold as for who may add to them.
    Trust trust;
    if (auto distrust = trust.check_chain(chain, now, now, last, WayJudgement::Additions)) return distrust;
    return trust.check_entries_above(chain, now, last, reads.names);
}

std::optional<std::string> why_reads_above_refused(std::span<const platform::ChainFolder> chain,
                                                   const std::filesystem::path& now, LastFolder last,
                                                   const ReadsAbove& reads) {
    const auto distrust = distrust_above(chain, now, last, reads);
    if (!distrust) return std::nullopt;
    // The reason reads as "<what> in the folders above the package, and <distrust text>".
    return std::string(reads.what) + " in the folders above the package, and " + distrust_text(*distrust);
}

void check_reads_above(const platform::Folder& package, const ReadsAbove& reads) {
    const auto chain = platform::folders_up_from(package.descriptor(), package.path());
    const auto reason = why_reads_above_refused(
        chain, platform::where_now(package.descriptor(), package.path()), LastFolder::IsThePackage, reads);
    if (reason) throw Error("Refusing to build " + quoted(package.path()) + ": " + *reason);
}

}  // namespace tarnwick::client_gen

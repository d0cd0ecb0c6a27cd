#include "tarnwick/client_gen/reads_above.hpp"

#include <string>

#include "tarnwick/client_gen/error.hpp"
#include "tarnwick/client_gen/target.hpp"
#include "tarnwick/client_gen/trust_advice.hpp"

namespace tarnwick::client_gen {

namespace platform = kimbly::platform;

std::optional<Distrust> open_to_additions(std::span<const platform::ChainFolder> chain,
                                          const std::filesystem::path& now, LastFolder last) {
    return Trust().check_chain(chain, now, now, last, WayJudgement::Additions);
}

void refuse_reads_above(std::span<const platform::ChainFolder> chain, const std::filesystem::path& now,
                        LastFolder last, const std::filesystem::path& package, const ReadsAbove& reads) {
    const auto distrust = open_to_additions(chain, now, last);
    if (!distrust) return;
    throw Error("Refusing to build " + quoted(package) + ": " + std::string(reads.what) +
                " in the folders above the package, and " + distrust_text(*distrust));
}

void check_reads_above(const platform::Folder& package, const ReadsAbove& reads) {
    const auto chain = platform::folders_up_from(package.descriptor(), package.path());
    refuse_reads_above(chain, platform::where_now(package.descriptor(), package.path()), LastFolder::IsThePackage,
                       package.path(), reads);
}

}  // namespace tarnwick::client_gen

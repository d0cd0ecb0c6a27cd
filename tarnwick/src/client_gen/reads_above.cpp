#include "tarnwick/client_gen/reads_above.hpp"

#include <string>
#include <vector>

#include "tarnwick/client_gen/error.hpp"
#include "tarnwick/client_gen/target.hpp"
#include "tarnwick/client_gen/trust_advice.hpp"

namespace tarnwick::client_gen {

namespace platform = kimbly::platform;

std::optional<Distrust> open_to_additions(std::span<const platform::ChainFolder> chain,
                                          const std::filesystem::path& now) {
    std::vector<std::filesystem::path> names(chain.size());
    for (std::size_t i = 0; i < chain.size(); ++i) names[i] = i == 0 ? now : names[i - 1].parent_path();
    Trust trust;
    // The package itself is the package judgement's.
    for (std::size_t i = chain.size(); i-- > 1;) {
        trust.trust_groups_shared_by(chain[i].facts);
        if (auto distrust = trust.check_additions_to(chain[i].facts, names[i])) return distrust;
    }
    return std::nullopt;
}

void check_reads_above(const platform::Folder& package, const ReadsAbove& reads) {
    const auto chain = platform::folders_up_from(package.descriptor(), package.path());
    const auto distrust = open_to_additions(chain, platform::where_now(package.descriptor(), package.path()));
    if (!distrust) return;
    throw Error("Refusing to build " + quoted(package.path()) + ": " + std::string(reads.what) +
                " in the folders above the package, and " + distrust_text(*distrust));
}

}  // namespace tarnwick::client_gen

#pragma once
// The ways out that a refusal of the target offers, each weighed as the run
// it advises: the decision that refused the user's run is made again on the
// advised one (prepare_target rehearsed, which changes nothing), and what
// that run would lose of the folder it empties or keeps is told from a
// rehearsal of the generation itself. So a way out is never a second copy
// of the rules: the program offers a run plainly only where it would pass
// and lose nothing that generation would not make again as it is; where it
// would pass at a cost, it names what would be lost; where it would be
// refused, it leaves it out.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "tarnwick/client_gen/target_use.hpp"

namespace tarnwick::client_gen {

// A run that a refusal may advise: the target named `target`, emptied
// (`clean`) or kept.
struct AdvisedRun {
    std::string words;  // as offered: "name it by its own name, \"/x/pkg\""
    std::string doing;  // as the subject of what it would lose: "naming it by its own name, \"/x/pkg\","
    std::filesystem::path target;
    bool clean = true;
};

// The user's run on `target` with its files kept: "keep its files with
// --client-gen-preserve-files", `whose` being "its" or "the".
AdvisedRun keeping_the_files(const std::filesystem::path& target, std::string_view whose);

// What follows a refusal's reason, for a run of `use`: the ways in `given`,
// which are no runs of the program ("name a folder inside it", "remove it
// first"), and each of `runs` that would pass losing nothing, joined by ",
// or "; then, for each run that would pass losing something, what it would
// lose. Where nothing is offered plainly, a new folder; but where no run
// would pass at all, the words of the first refusal met, which say what
// would do. A rehearsal weighs nothing: `given` alone, or a new folder.
std::string ways_out(const TargetUse& use, const std::vector<std::string>& given,
                     const std::vector<AdvisedRun>& runs);

}  // namespace tarnwick::client_gen

#pragma once
// The words of a refusal of the target, with the ways out it offers, each
// run it advises weighed as that run: the decision that refused the user's
// run is made on the advised one (plan_target, which changes nothing), and
// what that run would lose of the folder it empties or keeps is told from a
// rehearsal of the generation itself. So a way out is never a second copy
// of the rules: the program offers a run plainly only where it would pass
// and lose nothing that generation would not make again as it is; where it
// would pass at a cost, it names what would be lost; where it would be
// refused, it leaves it out.
#include <string>

#include "tarnwick/client_gen/target_folder/refusal.hpp"
#include "tarnwick/client_gen/target_folder/target_use.hpp"

namespace tarnwick::client_gen {

// The refusal of a run of `use`, its reason followed by its ways out: the
// plain ones, which are no runs of the program ("name a folder inside it",
// "remove it first"), and each advised run that would pass losing nothing,
// joined by ", or "; then, for each run that would pass losing something,
// what it would lose. Where nothing is offered plainly, a new folder; but
// where no run would pass at all, the words of the first refusal met,
// which say what would do.
std::string refusal_words(const Refusal& refusal, const TargetUse& use);

}  // namespace tarnwick::client_gen

#pragma once
// What a run asks of the target folder of client generation: emptied or
// kept, built or only generated, and what its tools read above it.
#include <functional>
#include <vector>

#include <kimbly/platform/files/folder_rehearsal.hpp>
#include <kimbly/platform/files/writing_folder.hpp>

#include "tarnwick/client_gen/target_folder/reads_above.hpp"

namespace tarnwick::client_gen {

// What a run asks of its target.
struct TargetUse {
    bool clean = true;  // emptied first, else kept and added to
    // Its packages are built or run: the folders on its way must be out of
    // reach of anyone the user does not trust, and so, when kept, must
    // everything in it.
    bool builds = false;
    // What the tools building its packages look for in every folder above
    // them, for each language asked whose tools do: the folders above the
    // target must then be out of reach of additions by anyone the user does
    // not trust, and what each looks for there is judged.
    std::vector<ReadsAbove> reads_above = {};
    // What generating into a folder, as it is, would write there: each file,
    // and whether that changes it. Throws what would refuse those writes.
    // It tells what a run that a refusal advises would lose; without it,
    // only whether that run would pass is weighed.
    std::function<kimbly::platform::Rewrites(const kimbly::platform::WritingFolder&)> written = {};
};

}  // namespace tarnwick::client_gen

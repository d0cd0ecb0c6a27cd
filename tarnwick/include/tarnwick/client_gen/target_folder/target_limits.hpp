#pragma once
// The folders that are never the target of client generation, whatever the
// user trusts: this program's own, and, to be emptied, the root, a folder
// directly under it, the home folder and the current one, and what holds
// them. Judged by the folders themselves, as the system links them, never
// by how their paths read.
#include <filesystem>
#include <optional>
#include <vector>

#include <kimbly/platform/paths/folder_chain.hpp>

#include "tarnwick/client_gen/target_folder/refusal.hpp"

namespace tarnwick::client_gen {

// A folder and those above it, the root last, as folders_up_from() walks them.
using Chain = std::vector<kimbly::platform::ChainFolder>;

// What a chain that outside_the_program() judges runs up from.
enum class ChainOf {
    TheTarget,
    // The folder the target, or the first missing folder on the way to it,
    // is to be made in.
    WhereItIsMade,
};

// Refuses a target that would take this program's own files with it, or
// write among them: the folder it runs from (its assets, its configuration,
// and for a package built there a client named as the program), a folder
// that holds it, and one inside it. `chain` runs up from what `of` says.
std::optional<Refusal> outside_the_program(const Chain& chain, const std::filesystem::path& target, ChainOf of);

// Refuses emptying a folder, `chain` running up from it, whose removal
// would take the system's, the home folder's, this program's or the current
// folder's files with it.
std::optional<Refusal> removable(const Chain& chain, const std::filesystem::path& target);

}  // namespace tarnwick::client_gen

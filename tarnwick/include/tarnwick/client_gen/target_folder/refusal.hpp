#pragma once
// A refusal of the target of client generation as a value: why the run is
// refused, in the words of the check that refused it, and what would do
// instead. Runs of the program that it advises are weighed before they are
// offered (ways_out.hpp), above the decision that refused.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

// What would do instead of a refused run.
struct WaysOut {
    // Ways that are no runs of the program: "name a folder inside it",
    // "remove it first".
    std::vector<std::string> given = {};
    // Runs of the program, each offered only as weighing it tells.
    std::vector<AdvisedRun> runs = {};
};

struct Refusal {
    // What the run is refused: emptying the target, generating into it, or
    // building the package there.
    enum class To { Empty, GenerateInto, Build };
    To to;
    std::filesystem::path target;
    std::string reason;  // "it holds the current directory"
    // What follows the reason; none where the reason says what would do.
    std::optional<WaysOut> ways_out = std::nullopt;
};

// "Refusing to empty \"out\": ", which the reason follows.
std::string opening(const Refusal& refusal);

// A folder made new holds nothing to lose: the way out where no other is.
inline constexpr std::string_view NEW_FOLDER = "name a new folder";

// "name a folder inside it, or remove it first": `ways` as a refusal
// offers them.
std::string either_of(const std::vector<std::string>& ways);

// The reason, and after it the plain ways out alone, or a new folder where
// there are none: the words of a refusal whose runs are not weighed, as a
// run that was itself weighed is told, and all that a refusal without ways
// out says after its opening.
std::string reason_with_plain_ways(const Refusal& refusal);

}  // namespace tarnwick::client_gen

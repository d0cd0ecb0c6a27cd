/*
 * Turns a refused target folder into words. opening picks the verb from the refusal's kind, and
 * reason_with_plain_ways appends the ways out joined by either_of.
 */
#include "tarnwick/client_gen/target_folder/refusal.hpp"

#include "tarnwick/client_gen/wording.hpp"

namespace tarnwick::client_gen {

AdvisedRun keeping_the_files(const std::filesystem::path& target, std::string_view whose) {
    const std::string flag = " files with --client-gen-preserve-files";
    return {.words = "keep " + std::string(whose) + flag,
            .doing = "keeping " + std::string(whose) + flag,
            .target = target,
            .clean = false};
}

std::string opening(const Refusal& refusal) {
    const char* refused = refusal.to == Refusal::To::Empty          ? "empty"
                          : refusal.to == Refusal::To::GenerateInto ? "generate into"
                                                                    : "build";
    return std::string("Refusing to ") + refused + " " + quoted(refusal.target) + ": ";
}

std::string either_of(const std::vector<std::string>& ways) {
    std::string words;
    // The separator goes in only once words is non-empty, so {"a", "b", "c"} gives "a, or b, or c"
    // and an empty list gives "".
    for (const std::string& way : ways) words += (words.empty() ? "" : ", or ") + way;
    return words;
}

std::string reason_with_plain_ways(const Refusal& refusal) {
    if (!refusal.ways_out) return refusal.reason;
    const std::string plain = either_of(refusal.ways_out->given);
    // Ways out with an empty given list fall back to NEW_FOLDER.
    return refusal.reason + "; " + (plain.empty() ? std::string(NEW_FOLDER) : plain);
}

}  // namespace tarnwick::client_gen

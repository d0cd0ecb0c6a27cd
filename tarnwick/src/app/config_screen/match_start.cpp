/*
 * Helpers the config screen uses to check a chosen file before a match starts. Each failure is
 * logged and kept as a message in a Refusal. The helper then returns an empty optional or false,
 * so the caller can stop at the first failure. Names and paths must be valid UTF-8 before they are
 * shown. Opening a file turns any thrown exception into a refusal, and player_count_mismatch
 * writes the text for a file whose player count differs from the chosen one.
 */
#include "tarnwick/app/config_screen/match_start.hpp"

#include <pakko/utf8.hpp>
#include <kimbly/shown_text.hpp>
#include <kimbly/read_advice.hpp>

namespace tarnwick::app::config_screen {

// The message is assigned, not appended, so after several refusals only the latest one is kept for
// display, while every one of them reaches the log.
void Refusal::refuse(std::string_view what, std::string_view error) {
    kimbly::logger::error(LOG_TARGET, "{}: {}", what, error);
    message_ = fmt::format("{}: {}", what, error);
}

// A path that ends in a separator has an empty filename(), so it gives an empty optional, as a
// non-UTF-8 name does.
std::optional<std::string> file_name(const std::filesystem::path& path) {
    std::string name = path.filename().native();
    if (name.empty() || !pakko::is_utf8(name)) return std::nullopt;
    return name;
}

std::optional<std::string> readable_name(const std::filesystem::path& path, Refusal& refusal) {
    auto name = file_name(path);
    if (!name) refusal.refuse("Failed to load game state", "the file name is empty or not UTF-8");
    return name;
}

bool check_utf8(const std::filesystem::path& path, std::string_view what, Refusal& refusal) {
    if (pakko::is_utf8(path.native())) return true;
    refusal.refuse(what, "path contains invalid UTF-8 characters");
    return false;
}

std::optional<kimbly::platform::FileReader> open_file(const std::filesystem::path& path, std::string_view what,
                                                      Refusal& refusal) {
    try {
        return kimbly::platform::FileReader(kimbly::place_to_read(path));
    } catch (const std::exception& error) {
        refusal.refuse(what, at_path(path, error));
        return std::nullopt;
    }
}

std::string player_count_mismatch(std::string_view source, const std::filesystem::path& path, std::size_t in_file,
                                  std::size_t chosen) {
    // For example, 2 players in the file and 4 chosen gives "has 2 players, fewer than the 4
    // players chosen". Equal counts fall to "more".
    const std::string_view relation = in_file < chosen ? "fewer" : "more";
    return fmt::format("the {} {} has {} players, {} than the {} players chosen", source,
                       kimbly::quoted_text(path.native()), in_file, relation, chosen);
}

}  // namespace tarnwick::app::config_screen

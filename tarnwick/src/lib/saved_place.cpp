/*
 * Checks where something saved at a target ended up after a match: removal of the place or of its
 * folder is handed to expect_failed with the worded cause, and a move is warned with both places.
 */
#include "tarnwick/lib/saved_place.hpp"

#include <fmt/format.h>
#include <kimbly/logger.hpp>
#include <kimbly/panic.hpp>

#include "tarnwick/lib/file_failure.hpp"
#include <kimbly/shown_text.hpp>

namespace tarnwick {
namespace {

constexpr std::string_view LOG_TARGET = "tarnwick::lib::saved_place";

}  // namespace

void stop_if_removed(const kimbly::platform::SaveTarget& target, std::string_view what, std::string_view failure,
                     Removed when) {
    using Fate = kimbly::platform::SavedPlace::Fate;
    // Only Removed and FolderRemoved are acted on here; every other fate passes.
    const auto place = kimbly::platform::saved_place(target);
    const auto& path = kimbly::platform::path_of(target);
    // Words the removal as before or during the match, for the same message either way.
    const std::string_view happened = when == Removed::BeforeTheMatch ? "before the match" : "during the match";
    if (place.fate == Fate::Removed) {
        kimbly::expect_failed(
            failure, at_path(path, fmt::format("it was removed {}; {} could not be saved there", happened, what)));
    }
    if (place.fate == Fate::FolderRemoved) {
        kimbly::expect_failed(failure,
                              at_path(path, fmt::format("its folder {} was removed {}; {} could not be saved there",
                                                        kimbly::quoted_text(place.path.native()), happened, what)));
    }
}

void tell_where_saved(const kimbly::platform::SaveTarget& target, std::string_view what, std::string_view failure) {
    // The removal check comes first, as during the match; a moved place is then looked up afresh
    // and warned with both the new and the asked-for path.
    stop_if_removed(target, what, failure, Removed::DuringTheMatch);
    const auto place = kimbly::platform::saved_place(target);
    if (place.fate == kimbly::platform::SavedPlace::Fate::Moved) {
        kimbly::logger::warn(LOG_TARGET, "Saved {} to {}: {} was moved there during the match", what,
                             kimbly::quoted_text(place.path.native()),
                             kimbly::quoted_text(kimbly::platform::path_of(target).native()));
    }
}

}  // namespace tarnwick

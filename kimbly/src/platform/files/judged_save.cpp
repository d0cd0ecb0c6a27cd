/*
 * Thin entry points to SaveTarget: reach_save shares one immutable target, check_save opens it
 * only to check, and the others read its path and saved place.
 */
#include "kimbly/platform/files/judged_save.hpp"

#include <utility>

#include "platform/files/save_target.hpp"

namespace kimbly::platform {

ReachedSave reach_save(Place place) { return std::make_shared<const SaveTarget>(std::move(place)); }

const std::filesystem::path& path_of(const SaveTarget& target) { return target.path(); }

void check_save(const SaveTarget& target, SaveWay way, const PlaceCheck& check) {
    target.open(way, SaveMode::Check, check);
}

SavedPlace saved_place(const SaveTarget& target) { return target.saved_place(); }

}  // namespace kimbly::platform

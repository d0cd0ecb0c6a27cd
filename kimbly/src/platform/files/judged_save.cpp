#include "kimbly/platform/files/judged_save.hpp"

#include "platform/files/save_target.hpp"

namespace kimbly::platform {

ReachedSave reach_save(const std::filesystem::path& path) { return std::make_shared<const SaveTarget>(path); }

const std::filesystem::path& path_of(const SaveTarget& target) { return target.path(); }

void check_save(const SaveTarget& target, SaveWay way, const PlaceCheck& check) {
    target.open(way, SaveMode::Check, check);
}

SavedPlace saved_place(const SaveTarget& target) { return target.saved_place(); }

}  // namespace kimbly::platform

#include "kimbly/read_advice.hpp"

namespace kimbly {

platform::Error advised(const platform::LinkRefused& refused) {
    platform::Error error = refused;
    // Only its owner chose where it leads; named by the user, the file is
    // the one the user meant.
    return std::move(error).hinted(": name what it leads to instead");
}

platform::Place place_to_read(const std::filesystem::path& path) {
    try {
        return platform::place_of(path, platform::PlaceFor::Reading);
    } catch (const platform::LinkRefused& refused) {
        throw advised(refused);
    }
}

}  // namespace kimbly

/*
 * Test helpers that read a whole file, or reach a path through the platform's place lookup in
 * order to make, read, identify or save it.
 */
#include "test_support/files.hpp"

#include <fstream>
#include <sstream>

#include "kimbly/platform/core/error.hpp"
#include "kimbly/platform/files/folder.hpp"
#include "kimbly/platform/paths/place.hpp"

namespace test_support {

std::string read_file(const std::filesystem::path& path) {
    // A file that cannot be opened reads as an empty string, not as an error.
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void make_file(const std::filesystem::path& path, std::string_view content) {
    // The path is resolved for making, and the file is written by name inside its parent folder.
    const auto place = kimbly::platform::place_of(path, kimbly::platform::PlaceFor::Making);
    kimbly::platform::Folder::held(place.folder, path.parent_path()).write_file(place.name, content);
}

kimbly::platform::FileReader reader_of(const std::filesystem::path& path) {
    return kimbly::platform::FileReader(kimbly::platform::place_of(path, kimbly::platform::PlaceFor::Reading));
}

std::optional<kimbly::platform::FileIdentity> identity_at(const std::filesystem::path& path) {
    try {
        return kimbly::platform::identity_of(kimbly::platform::place_of(path, kimbly::platform::PlaceFor::Reading));
    } catch (const kimbly::platform::Error&) {
        // A platform error in the lookup means no identity, so a test can check that a path is
        // absent.
        return std::nullopt;
    }
}

kimbly::platform::ReachedSave save_of(const std::filesystem::path& path) {
    return kimbly::platform::reach_save(kimbly::platform::place_of(path, kimbly::platform::PlaceFor::Saving));
}

}  // namespace test_support

#include "pakko_gen/gen_result.hpp"

#include <kimbly/platform/files.hpp>

namespace pakko_gen {

void GenResult::add(std::string path, std::string content) {
    for (auto& file : files) {
        if (file.path == path) {
            file.content = std::move(content);
            return;
        }
    }
    files.push_back({std::move(path), std::move(content)});
}

void GenResult::write_to(const std::filesystem::path& directory) const {
    for (const auto& file : files) {
        // A file without a directory part still needs `directory` itself.
        kimbly::platform::write_file(directory / file.path, file.content, kimbly::platform::MissingFolders::Create);
    }
}

}  // namespace pakko_gen

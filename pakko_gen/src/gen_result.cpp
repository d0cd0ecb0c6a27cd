/*
 * Keeps generated files in the order they were first added, replacing the content when a path
 * repeats, and writes them out in that order.
 */
#include "pakko_gen/gen_result.hpp"


namespace pakko_gen {

void GenResult::add(std::string path, std::string content) {
    for (auto& file : files) {
        // Replacing in place keeps the file's first position.
        if (file.path == path) {
            file.content = std::move(content);
            return;
        }
    }
    files.push_back({std::move(path), std::move(content)});
}

void GenResult::write_to(const kimbly::platform::WritingFolder& folder) const {
    for (const auto& file : files) folder.write_file(file.path, file.content);
}

}  // namespace pakko_gen

// The README's example configurations are the first a contestant copies:
// the program's own reader must take each of them as written.
#include <gtest/gtest.h>

#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include <pakko/json.hpp>
#include <test_support/files.hpp>

#include "velmora/lib/full_processor.hpp"

namespace {

// The text of every ```json block that holds a "game", so that a block
// showing the results file is not taken for a configuration.
std::vector<std::string> configuration_blocks(const std::string& text) {
    const std::string open = "```json\n";
    const std::string close = "\n```";
    std::vector<std::string> blocks;
    for (auto start = text.find(open); start != std::string::npos; start = text.find(open, start)) {
        start += open.size();
        const auto end = text.find(close, start);
        if (end == std::string::npos) break;
        std::string block = text.substr(start, end - start);
        if (block.find("\"game\"") != std::string::npos) blocks.push_back(std::move(block));
        start = end + close.size();
    }
    return blocks;
}

TEST(ReadmeConfigTest, EveryExampleConfigurationReads) {
    const auto readme = std::filesystem::path(VELMORA_SOURCE_DIR) / "README.md";
    const auto blocks = configuration_blocks(test_support::read_file(readme));
    ASSERT_FALSE(blocks.empty()) << "no ```json configuration block in " << readme;
    for (const auto& block : blocks) {
        try {
            pakko::json::parse<velmora::FullOptions>(block);
        } catch (const std::exception& error) {
            ADD_FAILURE() << error.what() << " in\n" << block;
        }
    }
}

}  // namespace

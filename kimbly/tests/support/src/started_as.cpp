#include "test_support/started_as.hpp"

#include <filesystem>

namespace test_support {

std::string started_as(const kimbly::platform::Command& command) {
    std::string line = command.program;
    for (const auto& each : command.args) {
        line += ' ';
        line += each;
    }
    if (command.working_dir.valid()) {
        // The kernel's name for the descriptor follows the folder wherever
        // it was moved.
        const auto held = "/proc/self/fd/" + std::to_string(command.working_dir.descriptor().get());
        line += " in ";
        line += std::filesystem::read_symlink(held).string();
    }
    return line;
}

}  // namespace test_support

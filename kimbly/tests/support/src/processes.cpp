#include "test_support/processes.hpp"

#include <fstream>

#include <fmt/format.h>

#include "test_support/waits.hpp"

namespace test_support {

std::string start_job(const std::filesystem::path& pid_file) {
    // Written under another name and renamed, so that a reader never sees half of it.
    return fmt::format("sleep 30 & echo $! > '{0}.part' && mv '{0}.part' '{0}'", pid_file.string());
}

pid_t pid_written_to(const std::filesystem::path& pid_file) {
    pid_t pid = -1;
    poll_until([&] {
        std::ifstream in(pid_file);
        return static_cast<bool>(in >> pid);
    });
    return pid;
}

bool ends_soon(pid_t pid, std::chrono::milliseconds patience) {
    return poll_until([&] {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        if (!stat) return true;
        std::string line;
        std::getline(stat, line);
        // The state follows the command name, which is in parentheses.
        const auto close = line.rfind(')');
        return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z';
    }, patience);
}

}  // namespace test_support

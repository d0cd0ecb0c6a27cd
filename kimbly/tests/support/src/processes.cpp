#include "test_support/processes.hpp"

#include <fstream>

#include "test_support/waits.hpp"

namespace test_support {

std::string start_job(const std::filesystem::path& pid_file) {
    // Written under another name and renamed, so that a reader never sees half of it.
    const std::string part = "'" + pid_file.string() + ".part'";
    return "sleep 30 & echo $! > " + part + " && mv " + part + " '" + pid_file.string() + "'";
}

pid_t pid_written_to(const std::filesystem::path& pid_file) {
    pid_t pid = -1;
    poll_until([&] {
        std::ifstream in(pid_file);
        return static_cast<bool>(in >> pid);
    });
    return pid;
}

bool ends_soon(pid_t pid) {
    return poll_until([&] {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        if (!stat) return true;
        std::string line;
        std::getline(stat, line);
        // The state follows the command name, which is in parentheses.
        const auto close = line.rfind(')');
        return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z';
    });
}

}  // namespace test_support

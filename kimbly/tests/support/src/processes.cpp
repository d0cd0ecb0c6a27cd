#include "test_support/processes.hpp"

#include <signal.h>
#include <sys/wait.h>

#include <cerrno>
#include <fstream>
#include <optional>
#include <sstream>
#include <string_view>

#include <fmt/format.h>

#include "test_support/waits.hpp"

namespace test_support {

// Its id is written under another name and renamed, so that a reader never
// sees half of it.
std::string in_background(std::string_view job, const std::filesystem::path& pid_file) {
    return fmt::format("{0} & echo $! > '{1}.part' && mv '{1}.part' '{1}'", job, pid_file.string());
}

std::string start_job(const std::filesystem::path& pid_file, std::chrono::seconds lasting) {
    return in_background(fmt::format("sleep {}", lasting.count()), pid_file);
}

// A background job of a shell without job control stays in the shell's
// group, so setsid makes the session itself and becomes sleep: the id is
// the job's.
std::string start_detached_job(const std::filesystem::path& pid_file) {
    return in_background("setsid sleep 30", pid_file);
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
    return poll_until([&] { return !is_running(pid); }, patience);
}

bool is_gone(pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

namespace {

// The state in `stat`, a stat file of /proc ('R', 'S', 'T', 'Z' and so
// on), '?' where it cannot be read from there; none where it is gone.
std::optional<char> state_in(const std::filesystem::path& stat_file) {
    std::ifstream stat(stat_file);
    if (!stat) return std::nullopt;
    std::string line;
    std::getline(stat, line);
    // The state follows the command name, which is in parentheses.
    const auto close = line.rfind(')');
    return close == std::string::npos || close + 2 >= line.size() ? '?' : line[close + 2];
}

}  // namespace

bool is_running(pid_t pid) {
    const auto state = state_in("/proc/" + std::to_string(pid) + "/stat");
    return state && *state != 'Z';
}

bool is_stopped(pid_t pid) {
    // A thread gone meanwhile runs no more than a stopped one.
    std::error_code error;
    std::filesystem::directory_iterator thread("/proc/" + std::to_string(pid) + "/task", error);
    bool any = false;
    for (; !error && thread != std::filesystem::directory_iterator(); thread.increment(error)) {
        if (state_in(thread->path() / "stat").value_or('T') != 'T') return false;
        any = true;
    }
    return any && !error;
}

pid_t parent_of(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return -1;
    // The state and then the parent follow the command name, which is in
    // parentheses.
    std::istringstream fields(line.substr(line.rfind(')') + 1));
    char state = 0;
    pid_t parent = -1;
    fields >> state >> parent;
    return parent;
}

bool no_child_left() {
    siginfo_t info{};
    return ::waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) < 0 && errno == ECHILD;
}

}  // namespace test_support

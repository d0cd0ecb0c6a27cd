#include "test_support/accounts.hpp"

#include <grp.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <pwd.h>
#include <sched.h>
#include <shadow.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <stdexcept>
#include <string_view>
#include <thread>
#include <vector>

#include <kimbly/platform/processes/child.hpp>

#include "test_support/capabilities.hpp"
#include "test_support/private_disk.hpp"

namespace test_support {
namespace {

// What an account tool said and how it ended.
struct ToolRun {
    int status = -1;  // its exit status; -1 when it did not exit
    std::string output;
};

ToolRun run_once(const std::string& command) {
    ToolRun run;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return run;
    char buffer[256];
    while (const std::size_t got = std::fread(buffer, 1, sizeof buffer, pipe)) run.output.append(buffer, got);
    const int status = ::pclose(pipe);
    if (status != -1) run.status = kimbly::platform::ExitStatus::of_wait_status(status).code().value_or(-1);
    return run;
}

// Whether the tool failed only because another holds the account
// databases' lock, as a loaded machine's other tests may for a while: the
// tools then say "cannot lock", and end with the status of a database they
// could not update (10 for the group file).
bool found_the_lock_held(const ToolRun& run) {
    constexpr int CANNOT_UPDATE_GROUP_FILE = 10;
    return run.status == CANNOT_UPDATE_GROUP_FILE || run.output.find("cannot lock") != std::string::npos;
}

// Runs an account tool, again while another holds the databases' lock;
// any other failure is thrown at once with what the tool said.
void run_tool(const std::string& command) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (true) {
        const ToolRun run = run_once(command);
        if (run.status == 0) return;
        if (!found_the_lock_held(run) || std::chrono::steady_clock::now() >= deadline) {
            throw std::runtime_error(command + " failed (exit status " + std::to_string(run.status) + "): " + run.output);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

// What every name of a run's accounts starts with, before its maker's mark.
constexpr std::string_view FIRST = "vfirst";
constexpr std::string_view SECOND = "vsecond";
constexpr std::string_view THIRD = "vthird";
constexpr std::string_view TEAM = "vteam";

// When the process `pid` started, in clock ticks after the machine's start:
// with its id, what tells it from a later process given the same id. None
// when no such process lives.
std::optional<std::string> start_of(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return std::nullopt;
    // The command's name, in parentheses, may hold spaces and parentheses itself.
    const std::size_t after_name = line.rfind(')');
    if (after_name == std::string::npos) return std::nullopt;
    std::istringstream fields(line.substr(after_name + 1));
    std::string field;
    // The start is the 22nd field; the state, the third, follows the name.
    for (int number = 3; number <= 22 && fields >> field; ++number) {
        if (number == 22) return field;
    }
    return std::nullopt;
}

// The maker's mark in the account names: its id and its start.
std::string mark_of_this_process() {
    const pid_t pid = ::getpid();
    return std::to_string(pid) + "_" + start_of(pid).value_or("0");
}

// Whether `name` is an account of `prefix`'s that a run made, and the
// process that made it is gone. Names without a start, made before the
// start was part of them, are judged by the id alone.
bool left_by_a_gone_run(std::string_view name, std::string_view prefix) {
    if (!name.starts_with(prefix)) return false;
    const std::string_view mark = name.substr(prefix.size());
    const std::size_t separator = mark.find('_');
    const std::string_view id = mark.substr(0, separator);
    const std::string_view start = separator == std::string_view::npos ? std::string_view() : mark.substr(separator + 1);
    const auto all_digits = [](std::string_view text) {
        return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos && text.size() < 19;
    };
    if (!all_digits(id) || (separator != std::string_view::npos && !all_digits(start))) return false;
    const auto now = start_of(static_cast<pid_t>(std::stoll(std::string(id))));
    if (!now) return true;
    return separator != std::string_view::npos && *now != start;
}

// Removes the accounts that runs killed before they could remove their own
// left behind; those of runs still going, here or in other processes, stay.
void remove_what_gone_runs_left() {
    std::vector<std::string> users;
    std::vector<std::string> groups;
    ::setpwent();
    while (const passwd* record = ::getpwent()) {
        const std::string_view name = record->pw_name;
        if (left_by_a_gone_run(name, FIRST) || left_by_a_gone_run(name, SECOND) || left_by_a_gone_run(name, THIRD)) {
            users.emplace_back(name);
        }
    }
    ::endpwent();
    ::setgrent();
    while (const group* record = ::getgrent()) {
        if (left_by_a_gone_run(record->gr_name, TEAM)) groups.emplace_back(record->gr_name);
    }
    ::endgrent();
    // Another run may be removing the same ones: what is gone already is no failure.
    const auto removing = [](const std::string& command) {
        try {
            run_tool(command);
        } catch (const std::runtime_error&) {
        }
    };
    // A user goes first, with the group of its own; a team is then no one's group.
    for (const std::string& user : users) removing("userdel " + user);
    for (const std::string& team : groups) {
        if (::getgrnam(team.c_str())) removing("groupdel " + team);
    }
}

Account made_user(const std::string& name, const std::string& team) {
    run_tool("useradd --user-group --no-create-home --shell /usr/sbin/nologin --groups " + team + " " + name);
    const passwd* record = ::getpwnam(name.c_str());
    if (!record) throw std::runtime_error("useradd made no user " + name);
    return {name, record->pw_uid, record->pw_gid};
}

}  // namespace

std::optional<std::string> why_no_team_accounts() {
    if (auto why = why_not_root()) return why;
    if (::access("/usr/sbin/useradd", X_OK) != 0 || ::access("/usr/sbin/groupadd", X_OK) != 0) {
        return "useradd and groupadd are not installed";
    }
    return std::nullopt;
}

TeamAccounts::TeamAccounts(bool third) : suffix_(mark_of_this_process()), team_name_(std::string(TEAM) + suffix_) {
    remove_what_gone_runs_left();
    run_tool("groupadd " + team_name_);
    try {
        const group* record = ::getgrnam(team_name_.c_str());
        if (!record) throw std::runtime_error("groupadd made no group " + team_name_);
        team_ = record->gr_gid;
        first_ = made_user(std::string(FIRST) + suffix_, team_name_);
        second_ = made_user(std::string(SECOND) + suffix_, team_name_);
        if (third) third_ = made_user(std::string(THIRD) + suffix_, team_name_);
    } catch (...) {
        remove();
        throw;
    }
}

TeamAccounts::~TeamAccounts() { remove(); }

void TeamAccounts::remove() const {
    // Called from the destructor: what cannot be removed is left, not thrown.
    const auto removing = [](const std::string& command) {
        try {
            run_tool(command);
        } catch (const std::runtime_error&) {
        }
    };
    for (const std::string& user :
         {std::string(FIRST) + suffix_, std::string(SECOND) + suffix_, std::string(THIRD) + suffix_}) {
        if (::getpwnam(user.c_str())) removing("userdel " + user);
    }
    if (::getgrnam(team_name_.c_str())) removing("groupdel " + team_name_);
}

void become(const Account& account, gid_t team) {
    const gid_t groups[] = {account.own_group, team};
    if (::setgroups(2, groups) != 0 || ::setgid(account.own_group) != 0 || ::setuid(account.uid) != 0) {
        std::abort();
    }
}

void break_group_database(const std::filesystem::path& scratch) {
    const std::filesystem::path switches = scratch / "nsswitch.conf";
    const std::filesystem::path groups = scratch / "group";
    // Other databases could answer in its stead (systemd's makes up root's group).
    std::ofstream(switches) << "group: files\n";
    std::ofstream(groups) << "root:x:0:\n";
    ASSERT_EQ(::chmod(groups.c_str(), 0), 0) << std::strerror(errno);
    // The account tools replace /etc/group by renaming a new one over it,
    // which takes a mount off it in every namespace: a test adding a team
    // meanwhile would mend the database. They take the databases' lock
    // first, so this process holds it while it lives.
    ASSERT_EQ(::lckpwdf(), 0) << std::strerror(errno);
    ASSERT_EQ(::unshare(CLONE_NEWNS), 0) << std::strerror(errno);
    // Mounts made here must not reach the other namespaces.
    ASSERT_EQ(::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr), 0) << std::strerror(errno);
    // The C library reads nsswitch.conf again when it sees it changed.
    ASSERT_EQ(::mount(switches.c_str(), "/etc/nsswitch.conf", nullptr, MS_BIND, nullptr), 0) << std::strerror(errno);
    ASSERT_EQ(::mount(groups.c_str(), "/etc/group", nullptr, MS_BIND, nullptr), 0) << std::strerror(errno);
    drop_effective_capability(CAP_DAC_OVERRIDE);
    drop_effective_capability(CAP_DAC_READ_SEARCH);
}

}  // namespace test_support

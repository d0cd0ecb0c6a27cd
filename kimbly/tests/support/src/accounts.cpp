#include "test_support/accounts.hpp"

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <thread>

#include "test_support/private_disk.hpp"

namespace test_support {
namespace {

// Runs an account tool, again while another holds the databases' lock,
// which a loaded machine's other tests may hold for a while.
bool run_tool(const std::string& command) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (std::system((command + " >/dev/null 2>&1").c_str()) != 0) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return true;
}

Account made_user(const std::string& name, const std::string& team) {
    if (!run_tool("useradd --user-group --no-create-home --shell /usr/sbin/nologin --groups " + team + " " + name)) {
        throw std::runtime_error("useradd " + name + " failed");
    }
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

TeamAccounts::TeamAccounts() : suffix_(std::to_string(::getpid())), team_name_("vteam" + suffix_) {
    if (!run_tool("groupadd " + team_name_)) throw std::runtime_error("groupadd " + team_name_ + " failed");
    try {
        const group* record = ::getgrnam(team_name_.c_str());
        if (!record) throw std::runtime_error("groupadd made no group " + team_name_);
        team_ = record->gr_gid;
        first_ = made_user("vfirst" + suffix_, team_name_);
        second_ = made_user("vsecond" + suffix_, team_name_);
    } catch (...) {
        remove();
        throw;
    }
}

TeamAccounts::~TeamAccounts() { remove(); }

void TeamAccounts::remove() const {
    for (const std::string& user : {"vfirst" + suffix_, "vsecond" + suffix_}) {
        if (::getpwnam(user.c_str())) run_tool("userdel " + user);
    }
    if (::getgrnam(team_name_.c_str())) run_tool("groupdel " + team_name_);
}

void become(const Account& account, gid_t team) {
    const gid_t groups[] = {account.own_group, team};
    if (::setgroups(2, groups) != 0 || ::setgid(account.own_group) != 0 || ::setuid(account.uid) != 0) {
        std::abort();
    }
}

}  // namespace test_support

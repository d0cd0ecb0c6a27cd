#pragma once
// Two users (or three) and a group made for a test, as a team on a shared
// machine has them, removed from the user and group databases when the test
// is done.
// Making them needs root. Their names carry the making process's id and
// start: a run killed before it could remove them leaves them to the next,
// which removes those whose maker is gone before it makes its own.
#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>

namespace test_support {

struct Account {
    std::string name;
    uid_t uid = 0;
    gid_t own_group = 0;  // the group of its own, which useradd gives it
};

class TeamAccounts {
public:
    // Makes the group and its two members (three with `third`), each with a
    // group of their own, after removing what killed runs left. Throws
    // std::runtime_error when they cannot be made.
    explicit TeamAccounts(bool third = false);
    ~TeamAccounts();
    TeamAccounts(const TeamAccounts&) = delete;
    TeamAccounts& operator=(const TeamAccounts&) = delete;

    const Account& first() const { return first_; }
    const Account& second() const { return second_; }
    // Only when asked for.
    const Account& third() const { return third_; }
    gid_t team() const { return team_; }
    const std::string& team_name() const { return team_name_; }

private:
    void remove() const;

    std::string suffix_;
    std::string team_name_;
    gid_t team_ = 0;
    Account first_;
    Account second_;
    Account third_;
};

// Why TeamAccounts cannot be made here; none where they can.
std::optional<std::string> why_no_team_accounts();

// Becomes `account` for good, with its own group and the team's: its
// permissions bind. Call in a forked child only (IN_CHILD_WITH_LOG).
void become(const Account& account, gid_t team);

// Makes every lookup in the group database fail with EACCES, as a database
// the process may not read does, rather than find nothing: in a mount
// namespace of its own, an nsswitch.conf that asks the group file alone and
// a group file no one may read are laid over the system's (made in
// `scratch`), and root loses the power to read past permissions. Changes
// the process for good: call it in a forked child only (IN_CHILD_WITH_LOG).
void break_group_database(const std::filesystem::path& scratch);

}  // namespace test_support

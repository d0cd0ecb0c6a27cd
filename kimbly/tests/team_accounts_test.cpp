// The accounts a test makes on the machine do not pile up: a run killed
// before it removed its own leaves them to the next, which removes them,
// and never those of a run that is still going.
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include <test_support/accounts.hpp>

namespace {

// A process of its own that made a team, and waits until told to end.
class Maker {
public:
    Maker() {
        int names[2];
        int told[2];
        if (::pipe(names) != 0 || ::pipe(told) != 0) std::abort();
        pid_ = ::fork();
        if (pid_ < 0) std::abort();
        if (pid_ == 0) {
            ::close(names[0]);
            ::close(told[1]);
            {
                const test_support::TeamAccounts team;
                const std::string made = team.first().name + " " + team.second().name + " " + team.team_name() + "\n";
                if (::write(names[1], made.data(), made.size()) != static_cast<ssize_t>(made.size())) ::_exit(2);
                char byte = 0;
                // Told to end by the other end closing.
                while (::read(told[0], &byte, 1) > 0) {
                }
            }
            ::_exit(0);
        }
        ::close(names[1]);
        ::close(told[0]);
        told_ = told[1];
        std::string made;
        char byte = 0;
        while (::read(names[0], &byte, 1) == 1 && byte != '\n') made += byte;
        ::close(names[0]);
        const std::size_t first_end = made.find(' ');
        const std::size_t second_end = made.find(' ', first_end + 1);
        first_ = made.substr(0, first_end);
        second_ = made.substr(first_end + 1, second_end - first_end - 1);
        team_ = made.substr(second_end + 1);
    }
    ~Maker() { end(); }
    Maker(const Maker&) = delete;
    Maker& operator=(const Maker&) = delete;

    // Killed, it removes nothing.
    void kill() {
        ::kill(pid_, SIGKILL);
        wait();
    }
    void end() {
        if (told_ >= 0) ::close(told_);
        told_ = -1;
        wait();
    }
    bool made_some() const { return !first_.empty() && !team_.empty(); }
    // Which of its accounts the databases still hold.
    int left() const {
        return (::getpwnam(first_.c_str()) ? 1 : 0) + (::getpwnam(second_.c_str()) ? 1 : 0) +
               (::getgrnam(team_.c_str()) ? 1 : 0);
    }

private:
    void wait() {
        if (pid_ <= 0) return;
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
    }

    pid_t pid_ = -1;
    int told_ = -1;
    std::string first_;
    std::string second_;
    std::string team_;
};

TEST(TeamAccounts, TheNextRunRemovesWhatAKilledRunLeftButNotALiveRunsAccounts) {
    if (auto why = test_support::why_no_team_accounts()) GTEST_SKIP() << *why;
    Maker killed;
    Maker alive;
    ASSERT_TRUE(killed.made_some());
    ASSERT_TRUE(alive.made_some());
    killed.kill();
    EXPECT_EQ(killed.left(), 3);
    {
        const test_support::TeamAccounts next;
        EXPECT_EQ(killed.left(), 0);
        EXPECT_EQ(alive.left(), 3);
    }
    alive.end();
    EXPECT_EQ(alive.left(), 0);
}

}  // namespace

// "May this process do it?" is the system's answer, whatever the bits say:
// an ACL entry under its mask, a named user's entry, a root without the
// power to override permissions. Each case checks the answer against what
// the system then does.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "kimbly/platform/access/process_may.hpp"
#include "kimbly/platform/core/error.hpp"
#include "kimbly/platform/core/owned_fd.hpp"
#include "test_support/acls.hpp"
#include "test_support/capabilities.hpp"
#include "test_support/log_capture.hpp"
#include "test_support/private_disk.hpp"
#include "test_support/scratch_folder.hpp"

namespace fs = std::filesystem;

namespace {

using kimbly::platform::OwnedFd;
using kimbly::platform::Permissions;
using test_support::NOBODY;

constexpr gid_t NOGROUP = 65534;  // nobody's own group
// Write and search on a folder: what making and removing entries in it takes.
constexpr Permissions MAKING{.write = true, .search = true};

// Who asks: the process becomes them in a forked child.
enum class Asker { Nobody, Root, RootWithoutOverride };

// From now on, this process is told that faccessat2 does not exist, as on
// a kernel older than the call or in a sandbox that hides it. For a forked
// child: the filter cannot be taken off. Says whether it holds.
bool without_faccessat2() {
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_faccessat2, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOSYS),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    const sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

void become(Asker asker) {
    if (asker == Asker::Nobody) test_support::become_nobody();
    if (asker == Asker::RootWithoutOverride) test_support::drop_effective_capability(CAP_DAC_OVERRIDE);
}

TEST(ProcessMay, AnswersAsTheSystemActs) {
    if (auto why = test_support::why_not_root()) GTEST_SKIP() << *why;
    test_support::ScratchFolder scratch("kimbly-may-");
    fs::permissions(scratch.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                        fs::perms::others_read | fs::perms::others_exec);
    const auto no_setfacl = test_support::why_no_setfacl(scratch.path());
    const fs::path folder = scratch / "S";
    struct Case {
        const char* name;
        std::function<void()> set_up;
        Asker asker;
        bool may_make;
        bool needs_setfacl = false;
    };
    const auto mode = [&](mode_t bits, uid_t owner, gid_t group) {
        ASSERT_EQ(::chown(folder.c_str(), owner, group), 0);
        ASSERT_EQ(::chmod(folder.c_str(), bits), 0);
    };
    const Case cases[] = {
        {"a folder of root's", [&] { mode(0755, 0, 0); }, Asker::Nobody, false},
        {"a folder open to everyone", [&] { mode(0777, 0, 0); }, Asker::Nobody, true},
        {"a group folder whose ACL takes its group's write away under a mask that writes",
         [&] {
             mode(0775, 0, NOGROUP);
             test_support::setfacl(folder, "g::r-x,m::rwx");
         },
         Asker::Nobody, false, true},
        {"a folder of root's whose ACL names the user",
         [&] {
             mode(0755, 0, 0);
             test_support::setfacl(folder, "u:nobody:rwx");
         },
         Asker::Nobody, true, true},
        {"a folder whose ACL names the user under a mask that does not write",
         [&] {
             mode(0755, 0, 0);
             test_support::setfacl(folder, "u:nobody:rwx,m::r-x");
         },
         Asker::Nobody, false, true},
        {"a read-only folder, to root", [&] { mode(0555, 0, 0); }, Asker::Root, true},
        {"a read-only folder, to a root without the power to override permissions", [&] { mode(0555, 0, 0); },
         Asker::RootWithoutOverride, false},
        {"a folder of nobody's, to a root without it", [&] { mode(0700, NOBODY, NOGROUP); },
         Asker::RootWithoutOverride, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needs_setfacl && no_setfacl) continue;
        fs::remove_all(folder);
        fs::create_directory(folder);
        c.set_up();
        IN_CHILD_WITH_LOG(kimbly::logger::LevelFilter::Off, [&] {
            become(c.asker);
            const OwnedFd opened(::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
            ASSERT_TRUE(opened.valid());
            EXPECT_EQ(static_cast<bool>(kimbly::platform::process_may(opened, MAKING, folder)), c.may_make);
            const OwnedFd holder(::open(scratch.path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
            EXPECT_EQ(static_cast<bool>(kimbly::platform::process_may(holder.get(), "S", MAKING, folder)), c.may_make);
            // What the system does then.
            const OwnedFd made(::open((folder / "new").c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
            EXPECT_EQ(made.valid(), c.may_make);
        });
    }
    if (no_setfacl) GTEST_SKIP() << "the ACL cases: " << *no_setfacl;
}

TEST(ProcessMay, NamesWhatCannotBeAskedAbout) {
    test_support::ScratchFolder scratch("kimbly-may-");
    const OwnedFd folder(::open(scratch.path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    try {
        kimbly::platform::process_may(folder.get(), "missing", {.read = true}, scratch / "missing");
        ADD_FAILURE() << "asked about nothing";
    } catch (const kimbly::platform::Error& error) {
        EXPECT_EQ(error.error_number(), ENOENT);
        EXPECT_EQ(error.path(), scratch / "missing");
    }
}

// Without faccessat2 nothing else asks the system as it will act: the older
// call follows the last link, and the C library answers from the mode bits.
// The question fails, naming the entry, rather than being guessed.
TEST(ProcessMay, FailsWhereTheSystemCannotBeAsked) {
    test_support::ScratchFolder scratch("kimbly-may-");
    const OwnedFd folder(::open(scratch.path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    ASSERT_TRUE(folder.valid());
    IN_CHILD_WITH_LOG(kimbly::logger::LevelFilter::Off, [&] {
        ASSERT_TRUE(without_faccessat2()) << std::strerror(errno);
        try {
            kimbly::platform::process_may(folder, MAKING, scratch.path());
            ADD_FAILURE() << "answered without faccessat2";
        } catch (const kimbly::platform::Error& error) {
            EXPECT_EQ(error.error_number(), ENOSYS);
            EXPECT_EQ(error.path(), scratch.path());
            EXPECT_EQ(error.operation(), kimbly::platform::Operation::LookAt);
        }
    });
}

}  // namespace

/*
 * Root-only helpers: a small tmpfs mounted in the process's own mount namespace, a way to fill it
 * to the last byte, and a switch to the nobody user.
 */
#include "test_support/private_disk.hpp"

#include <fcntl.h>
#include <sched.h>
#include <grp.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

namespace test_support {

std::optional<std::string> why_not_root() {
    if (::geteuid() == 0) return std::nullopt;
    return "skipped the cases that need root: mounting a full disk in a private mount namespace, and running as "
           "nobody";
}

void mount_private_disk(const std::filesystem::path& dir, std::size_t bytes) {
    ASSERT_EQ(::unshare(CLONE_NEWNS), 0) << std::strerror(errno);
    // Mounts made here must not reach the other namespaces.
    ASSERT_EQ(::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr), 0) << std::strerror(errno);
    // The size caps the disk, so a test can run it out of room.
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
    ASSERT_EQ(::mount("tmpfs", dir.c_str(), "tmpfs", 0, options.c_str()), 0) << std::strerror(errno);
}

void fill_disk(const std::filesystem::path& dir) {
    const int fd = ::open((dir / "filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0) << std::strerror(errno);
    const std::vector<char> block(4096, 'f');
    // Down to single bytes, so that not one is left.
    for (std::size_t size = block.size(); size > 0; size /= 2) {
        // Each size is written until a write falls short, with sizes going 4096, 2048 and down to
        // 1, so that even the last few bytes are taken.
        while (::write(fd, block.data(), size) == static_cast<ssize_t>(size)) {
        }
    }
    EXPECT_EQ(errno, ENOSPC);
    ::close(fd);
}

void become_nobody() {
    // The supplementary groups and the group are set first, since after setuid the process could
    // no longer change them.
    ASSERT_EQ(::setgroups(0, nullptr), 0) << std::strerror(errno);
    ASSERT_EQ(::setgid(NOBODY), 0) << std::strerror(errno);
    ASSERT_EQ(::setuid(NOBODY), 0) << std::strerror(errno);
}

}  // namespace test_support

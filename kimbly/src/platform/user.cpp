/*
 * Reports the effective user and the candidate home folders: HOME when it is set and non-empty,
 * then the password entry's folder.
 */
#include "kimbly/platform/user.hpp"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace kimbly::platform {

UserId effective_user_id() { return ::geteuid(); }

std::vector<std::filesystem::path> home_folders() {
    std::vector<std::filesystem::path> homes;
    if (const char* home = std::getenv("HOME"); home && *home) homes.emplace_back(home);
    std::vector<char> buffer(1024);
    passwd record{};
    passwd* found = nullptr;
    // ERANGE means the buffer was too small, so it doubles from 1024 bytes, with a last try at 1
    // MiB.
    while (::getpwuid_r(::geteuid(), &record, buffer.data(), buffer.size(), &found) == ERANGE &&
           buffer.size() < 1 << 20) {
        buffer.resize(buffer.size() * 2);
    }
    if (found && found->pw_dir && *found->pw_dir) homes.emplace_back(found->pw_dir);
    return homes;
}

}  // namespace kimbly::platform

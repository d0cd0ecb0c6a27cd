#include "kimbly/platform/access/may_remove.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "kimbly/platform/access/process_may.hpp"
#include "kimbly/platform/core/error.hpp"

namespace kimbly::platform {

namespace {

struct stat status_at(int folder, const std::string& name, const std::filesystem::path& shown) {
    struct stat status {};
    const int flags = AT_SYMLINK_NOFOLLOW | (name.empty() ? AT_EMPTY_PATH : 0);
    if (::fstatat(folder, name.c_str(), &status, flags) != 0) throw Error(Operation::LookAt, shown, errno);
    return status;
}

}  // namespace

RemovalAnswer process_may_remove(int folder, std::string_view name, const std::filesystem::path& shown) {
    // Removing an entry takes write on the folder that holds it and the
    // right to look it up there.
    if (const MayAnswer may = process_may(folder, {}, {.write = true, .search = true}, shown); !may) {
        return {may.refusal, std::nullopt};
    }
    const struct stat holder = status_at(folder, {}, shown);
    if ((holder.st_mode & S_ISVTX) == 0) return {};
    const UserId user = effective_user_id();
    if (holder.st_uid == user) return {};
    const struct stat entry = status_at(folder, std::string(name), shown);
    if (entry.st_uid == user || may_act_as_any_owner()) return {};
    return {EPERM, RemovalAnswer::Keepers{holder.st_uid, entry.st_uid}};
}

}  // namespace kimbly::platform

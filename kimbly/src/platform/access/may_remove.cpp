#include "kimbly/platform/access/may_remove.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <optional>
#include <string>

#include "kimbly/platform/access/process_may.hpp"
#include "kimbly/platform/core/error.hpp"

namespace kimbly::platform {

namespace {

using Flag = RemovalAnswer::Flagged::Flag;

struct EntryState {
    mode_t mode = 0;
    UserId owner = 0;
    // The flags the file system keeps, as far as it reports them: statx
    // tells them without opening the entry, which a device would notice
    // and a file the user may not read would not allow.
    std::uint64_t attributes = 0;
};

// The status of `name` in `folder` (of `folder` for an empty name); none
// when there is no such entry.
std::optional<EntryState> state_at(int folder, const std::string& name, const std::filesystem::path& shown) {
    struct statx found {};
    const int flags = AT_SYMLINK_NOFOLLOW | (name.empty() ? AT_EMPTY_PATH : 0);
    if (::statx(folder, name.c_str(), flags, STATX_MODE | STATX_UID, &found) != 0) {
        if (errno == ENOENT && !name.empty()) return std::nullopt;
        throw Error(Operation::LookAt, shown, errno);
    }
    return EntryState{found.stx_mode, found.stx_uid, found.stx_attributes & found.stx_attributes_mask};
}

std::optional<Flag> flag_of(const EntryState& status) {
    if ((status.attributes & STATX_ATTR_IMMUTABLE) != 0) return Flag::Immutable;
    if ((status.attributes & STATX_ATTR_APPEND) != 0) return Flag::AppendOnly;
    return std::nullopt;
}

// What the folder `folder`, whose state is `holder`, decides of changes to
// its entries.
RemovalAnswer folder_answer(int folder, const EntryState& holder, const std::filesystem::path& shown) {
    // A flag refuses before any permission is asked: the system's answer
    // about write on an immutable folder would not say why.
    if (const auto flag = flag_of(holder)) return {EPERM, std::nullopt, RemovalAnswer::Flagged{*flag, true}};
    // Making or removing an entry takes write on the folder that holds it
    // and the right to look it up there.
    if (const MayAnswer may = process_may(folder, {}, {.write = true, .search = true}, shown); !may) {
        return {may.refusal, std::nullopt, std::nullopt};
    }
    return {};
}

}  // namespace

RemovalAnswer process_may_change_entries(int folder, const std::filesystem::path& shown) {
    return folder_answer(folder, *state_at(folder, {}, shown), shown);
}

RemovalAnswer process_may_remove(int folder, std::string_view name, const std::filesystem::path& shown) {
    const EntryState holder = *state_at(folder, {}, shown);
    if (RemovalAnswer holding = folder_answer(folder, holder, shown); !holding) return holding;
    const auto entry = state_at(folder, std::string(name), shown);
    if (!entry) return {};
    if (const auto flag = flag_of(*entry)) return {EPERM, std::nullopt, RemovalAnswer::Flagged{*flag, false}};
    if ((holder.mode & S_ISVTX) == 0) return {};
    const UserId user = effective_user_id();
    if (holder.owner == user || entry->owner == user || may_act_as_any_owner()) return {};
    return {EPERM, RemovalAnswer::Keepers{holder.owner, entry->owner}, std::nullopt};
}

}  // namespace kimbly::platform

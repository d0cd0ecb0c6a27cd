#pragma once
// "May this process remove that entry from its folder?": the flags the file
// system keeps on the folder and on the entry (immutable, append-only),
// which no permission passes, then the system's answer for writing in and
// searching the folder, and then the rule it keeps for a folder with the
// sticky bit, which write on the folder does not pass: there an entry goes
// only at the hand of its owner, of the folder's owner, or of a process
// that may act as any owner.
#include <filesystem>
#include <optional>
#include <string_view>

#include "kimbly/platform/access/user.hpp"
#include "kimbly/platform/core/owned_fd.hpp"

namespace kimbly::platform {

struct RemovalAnswer {
    // 0 when it may; else the system's number: EACCES, EPERM or EROFS for
    // the folder (EROFS: its file system is mounted read-only), EPERM for a
    // flag or the sticky bit.
    int refusal = 0;
    // When the sticky bit is what refuses: the folder's owner and the
    // entry's, the two who may remove it.
    struct Keepers {
        UserId folder_owner = 0;
        UserId entry_owner = 0;
    };
    std::optional<Keepers> sticky;
    // When a flag is what refuses: which, and on what. Only a process that
    // may change such flags (may_change_file_flags) can take it away.
    struct Flagged {
        enum class Flag {
            Immutable,   // nothing in it or about it changes
            AppendOnly,  // it only grows: nothing goes from it, nor it
        };
        Flag flag = Flag::Immutable;
        bool on_the_folder = false;  // the folder carries it, not the entry
    };
    std::optional<Flagged> flagged;
    explicit operator bool() const { return refusal == 0; }
};

// Whether the process may make and remove entries in the opened folder
// `folder`, as far as the folder itself decides: the flags it carries
// (on_the_folder), then the system's answer for writing in and searching
// it. What an entry's own flags and the sticky bit decide is
// process_may_remove's. Throws Error naming `shown` when the folder cannot
// be looked at.
RemovalAnswer process_may_change_entries(int folder, const std::filesystem::path& shown);

// Whether the process may remove the entry `name` (a link there not
// followed) from the opened folder `folder`; an entry that is not there
// stops nothing. A file system that keeps no flags has none. Throws Error
// naming `shown` when the folder or the entry cannot be looked at.
RemovalAnswer process_may_remove(int folder, std::string_view name, const std::filesystem::path& shown);
inline RemovalAnswer process_may_remove(const OwnedFd& folder, std::string_view name,
                                        const std::filesystem::path& shown) {
    return process_may_remove(folder.get(), name, shown);
}

}  // namespace kimbly::platform

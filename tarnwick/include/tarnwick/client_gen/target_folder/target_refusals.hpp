#pragma once
// Why the target of client generation is not emptied, in words that say
// what the reader can do: what keeps an entry from going, and a link at
// the target's name.
#include <filesystem>

#include <kimbly/platform/access/may_remove.hpp>
#include <kimbly/platform/access/user.hpp>
#include <kimbly/platform/files/folder_emptying.hpp>

#include "tarnwick/client_gen/target_folder/refusal.hpp"

namespace tarnwick::client_gen {

// What keeps an entry of the target from going, as the judge found it.
struct Keeping {
    enum class By {
        Nothing,
        Owner,       // one the user does not trust
        StickyBit,   // of the folder holding it, which lets only the two owners remove it
        Holder,      // the folder holding it, or a flag, which the system will not pass now
        MountPoint,  // a busy mount would stop the removal half-way
        Emptying,    // a folder the user may not empty
    };
    By by = By::Nothing;
    kimbly::platform::RemovalAnswer removal = {};
    // For Holder: the folder holding it, as it was then.
    kimbly::platform::EntryFacts holder = {};
    // For Owner: whether the user could remove it all the same.
    bool removable = true;
};


// Why the entry `refused` of the target stopped the removal, and the ways
// out.
Refusal why_refused(const Keeping& keeping, const kimbly::platform::RefusedEntry& refused,
                    const std::filesystem::path& target);

// Why the link `removal` found at `target`, owned by `owner`, is not
// removed, and the ways out.
Refusal why_a_link_is_refused(const kimbly::platform::FolderEmptying& removal, kimbly::platform::UserId owner,
                              const std::filesystem::path& target);

}  // namespace tarnwick::client_gen

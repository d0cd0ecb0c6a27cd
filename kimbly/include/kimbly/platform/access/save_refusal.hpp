#pragma once
// Why a save refused an entry, mostly one that someone else holds, as
// facts: which entry, whose, and why. What the user can do about it is
// worded by the saves' callers (kimbly/save_advice.hpp), which know what a
// way out is.
#include <filesystem>
#include <utility>

#include "kimbly/platform/access/may_remove.hpp"
#include "kimbly/platform/access/user.hpp"
#include "kimbly/platform/core/error.hpp"

namespace kimbly::platform {

struct SaveRefusal {
    enum class Reason {
        // The file may not be opened for writing by the user: another
        // user's, or the user's own whose mode keeps the user out.
        MayNotWrite,
        // Another user's file in a sticky folder, which only they or the
        // folder's owner may replace.
        MayNotReplaceInStickyFolder,
        // Another user's file, which a replacement would take from them: the
        // file put in its place would be the user's.
        OwnerCannotBeKept,
        // Another user's file, which a save written in place would fill:
        // the user's save would be held in a file of theirs.
        SaveWouldBeTheirs,
        // Another user's link on the way, which a save never follows.
        OthersLink,
        // Another user's pipe where they could have made it: whatever is
        // written into it goes to its reader, whom they chose.
        OthersPipe,
    };
    Reason reason = Reason::MayNotWrite;
    std::filesystem::path entry;  // as the path named it
    UserId owner = 0;
    // The system's answer to whether the process may remove the entry from
    // its folder: when it may, a save of the user's own can take its name.
    RemovalAnswer removal;
};

// The layer's error for such a refusal: its message states the facts, and
// `refusal()` holds them.
class SaveRefused : public Error {
public:
    SaveRefused(Error error, SaveRefusal refusal) : Error(std::move(error)), refusal_(std::move(refusal)) {}
    const SaveRefusal& refusal() const noexcept { return refusal_; }

private:
    SaveRefusal refusal_;
};

}  // namespace kimbly::platform

#pragma once
// Why a save refused an entry, mostly one that someone else holds, as
// facts: which entry, whose, and why. What the user can do about it is
// worded by the saves' callers (kimbly/save_advice.hpp), which know what a
// way out is.
#include <filesystem>
#include <utility>

#include "kimbly/platform/access/changers.hpp"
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
        // Another user's file, which only the superuser may save over: a
        // replacement would be the user's, and a file written in place would
        // hold the user's save under another's name.
        OwnerCannotBeKept,
        // Another user's link on the way, which a save never follows.
        OthersLink,
    };
    Reason reason = Reason::MayNotWrite;
    std::filesystem::path entry;  // as the path named it
    UserId owner = 0;
    // Whether the user may remove the entry from its folder: then a save of
    // the user's own can take its name.
    bool removable = false;
};

// Whether the process may rename over another user's entry in `folder`, or
// remove it: as one the folder lets replace what it holds (its writers, or
// where its sticky bit keeps them to their own entries, its owner), or as
// the superuser. What SaveRefusal::removable holds.
bool may_replace_others_files(const EntryFacts& folder);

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

#pragma once
// What the user can do about a save the platform layer refused, worded in
// one place for every save: those of start-up and of the end of a match,
// and those of the window. The layer tells the facts (whose entry, and why
// it was refused); the way out depends on them.
#include <string_view>
#include <utility>

#include "kimbly/platform/core/error.hpp"
#include "kimbly/platform/access/save_refusal.hpp"

namespace kimbly {

// The way out that leaves the entry alone, for a save of a file.
inline constexpr std::string_view SAVE_ELSEWHERE = "or save to another file";

// `refused` with what the save would do to another's file, where its facts
// do not say, and the way out: to let the user write a file of their own,
// to remove another's entry first, where the system lets the user, or to
// ask its owner where only the sticky bit stops the user; and `elsewhere`
// (a generated package's file is written "or use a folder of your own"),
// alone where the folder takes no save of the user's at all.
platform::Error advised(const platform::SaveRefused& refused, std::string_view elsewhere = SAVE_ELSEWHERE);

// Runs `save` (which opens, checks or commits a save) and throws a refusal
// of the layer's again, advised.
template <class Save>
decltype(auto) advising(Save&& save) {
    try {
        return std::forward<Save>(save)();
    } catch (const platform::SaveRefused& refused) {
        throw advised(refused);
    }
}

}  // namespace kimbly

#pragma once
// What the user can do about a save the platform layer refused, worded in
// one place for every save: those of start-up and of the end of a match,
// and those of the window. The layer tells the facts (whose entry, and why
// it was refused); the way out depends on them.
#include <utility>

#include "kimbly/platform/core/error.hpp"
#include "kimbly/platform/files/save_refusal.hpp"

namespace kimbly {

// `refused` with the way out after its facts: to remove the entry first,
// where the user may, to ask its owner otherwise, or to save to another
// file.
platform::Error advised(const platform::SaveRefused& refused);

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

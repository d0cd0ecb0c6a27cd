#pragma once
// What the user can do about a read the platform layer refused, worded in
// one place for every read (the configuration, the replay and the state a
// match starts from, the preferences, the history): each reaches its file
// by place_to_read(). The layer tells the facts, whose link it did not
// follow; the way out is to name the file itself.
#include <filesystem>

#include "kimbly/platform/core/error.hpp"
#include "kimbly/platform/paths/link_refusal.hpp"
#include "kimbly/platform/paths/place.hpp"

namespace kimbly {

// `refused` with the way out after its facts.
platform::Error advised(const platform::LinkRefused& refused);

// The place of the file `path` names, to be read: platform::place_of's for
// PlaceFor::Reading, a link it does not follow refused, advised.
platform::Place place_to_read(const std::filesystem::path& path);

}  // namespace kimbly

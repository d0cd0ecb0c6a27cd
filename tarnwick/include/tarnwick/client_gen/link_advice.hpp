#pragma once
// What the user can do about another user's link on the way to the target,
// which the layer refuses to follow with the facts alone: the target is
// never where another user aimed it, so the way out is to remove the link
// or to name another folder, never to name what the link leads to.
#include <kimbly/platform/core/error.hpp>

namespace tarnwick::client_gen {

// `error` with that way out after its facts when it refuses such a link;
// any other error as it is.
kimbly::platform::Error with_way_out(const kimbly::platform::Error& error);

}  // namespace tarnwick::client_gen

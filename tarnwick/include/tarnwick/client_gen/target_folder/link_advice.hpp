#pragma once
// What the user can do about what stops a walk to or through the target
// with the facts alone. Another user's link, which the layer refuses to
// follow: the target is never where another user aimed it, so the way out
// is to remove the link or to name another folder, never to name what the
// link leads to. A folder the user may not list: its owner lets them in.
#include <kimbly/platform/core/error.hpp>

namespace tarnwick::client_gen {

// `error` with that way out after its facts when it refuses such a link,
// and with what keeps the user out and what lets them in when it names a
// folder whose contents cannot be judged, for the user may not list them;
// any other error as it is.
kimbly::platform::Error with_way_out(const kimbly::platform::Error& error);

}  // namespace tarnwick::client_gen

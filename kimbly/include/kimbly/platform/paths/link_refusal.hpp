#pragma once
// Another user's link that a walk did not follow, as facts: which link,
// whose, and whether the user may remove it. What the user can do instead
// depends on what the walk was for (a read may name what the link leads to;
// a write is never aimed by another user), so it is worded above the layer.
#include <filesystem>
#include <utility>

#include "kimbly/platform/access/user.hpp"
#include "kimbly/platform/core/error.hpp"

namespace kimbly::platform {

struct LinkRefusal {
    std::filesystem::path link;  // as the walk reached it
    UserId owner = 0;
    // Whether the user may remove it from its folder.
    bool removable = false;
};

// The layer's error for such a link: its message states the facts, and
// `refusal()` holds them.
class LinkRefused : public Error {
public:
    LinkRefused(Error error, LinkRefusal refusal) : Error(std::move(error)), refusal_(std::move(refusal)) {}
    const LinkRefusal& refusal() const noexcept { return refusal_; }

private:
    LinkRefusal refusal_;
};

}  // namespace kimbly::platform

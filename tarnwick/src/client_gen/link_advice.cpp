/*
 * Adds a way out to an error that refuses a link and returns any other error unchanged.
 */
#include "tarnwick/client_gen/link_advice.hpp"

#include <string>

#include <kimbly/platform/access/user.hpp>
#include <kimbly/platform/paths/link_refusal.hpp>

namespace tarnwick::client_gen {

namespace platform = kimbly::platform;

platform::Error with_way_out(const platform::Error& error) {
    const auto* refused = dynamic_cast<const platform::LinkRefused*>(&error);
    if (!refused) return error;
    const platform::LinkRefusal& link = refused->refusal();
    // If the user may remove the link, the advice says so; otherwise the advice names the link's
    // owner.
    const std::string remove = link.removable ? "remove it"
                                              : "ask its owner, " + platform::describe_user(link.owner) + ", to remove it";
    platform::Error advised = error;
    // The copy is moved into hinted, which gives a message ending in ": remove it, or name another
    // folder".
    return std::move(advised).hinted(": " + remove + ", or name another folder");
}

}  // namespace tarnwick::client_gen

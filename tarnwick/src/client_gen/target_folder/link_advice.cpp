#include "tarnwick/client_gen/target_folder/link_advice.hpp"

#include <string>

#include <kimbly/platform/access/user.hpp>
#include <kimbly/platform/files/folder_emptying.hpp>
#include <kimbly/platform/paths/link_refusal.hpp>

#include "tarnwick/client_gen/target_folder/trust_advice.hpp"

namespace tarnwick::client_gen {

namespace platform = kimbly::platform;

platform::Error with_way_out(const platform::Error& error) {
    platform::Error advised = error;
    if (const auto* unlisted = dynamic_cast<const platform::FolderNotListed*>(&error)) {
        // What it holds cannot be judged until its owner lets the user look.
        // Met below the folder a walk started from, it is never the target.
        const KeptOut kept = kept_out(unlisted->facts(), error.path(), Fate::Emptied);
        return std::move(advised).hinted("; " + kept.what + " keeps you from reading it: " + kept.remedy);
    }
    const auto* refused = dynamic_cast<const platform::LinkRefused*>(&error);
    if (!refused) return error;
    const platform::LinkRefusal& link = refused->refusal();
    const std::string remove = link.removable ? "remove it"
                                              : "ask its owner, " + platform::describe_user(link.owner) + ", to remove it";
    return std::move(advised).hinted(": " + remove + ", or name another folder");
}

}  // namespace tarnwick::client_gen

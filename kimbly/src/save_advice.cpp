#include "kimbly/save_advice.hpp"

#include <string>

#include <fmt/format.h>

#include "kimbly/shell_quote.hpp"

namespace kimbly {
namespace {

std::string ask_owner(const platform::SaveRefusal& refusal, std::string_view elsewhere) {
    return fmt::format("ask its owner, {}, to remove it, {}", platform::describe_user(refusal.owner), elsewhere);
}

std::string way_out(const platform::SaveRefusal& refusal, std::string_view elsewhere) {
    using Reason = platform::SaveRefusal::Reason;
    switch (refusal.reason) {
        case Reason::MayNotWrite:
            // The user's own file is the user's to open up, and keeps what else it is.
            if (refusal.owner == platform::effective_user_id()) {
                return "; run `chmod u+w " + shell_quoted(refusal.entry.string()) + "`";
            }
            // A file the user may remove makes way for one of the user's own.
            if (refusal.removable) return fmt::format(": remove it first, {}", elsewhere);
            return fmt::format(": ask them to let you write it, {}", elsewhere);
        case Reason::MayNotReplaceInStickyFolder:
            return "; " + ask_owner(refusal, elsewhere);
        case Reason::OwnerCannotBeKept:
            if (refusal.removable) return fmt::format("; remove it first, {}", elsewhere);
            return "; " + ask_owner(refusal, elsewhere);
        case Reason::OthersLink:
            // Named by what it leads to, the save would go where its owner
            // aimed it: only removed, or avoided, it leads nowhere.
            if (refusal.removable) return fmt::format(": remove it, {}", elsewhere);
            return ": " + ask_owner(refusal, elsewhere);
    }
    return {};
}

}  // namespace

platform::Error advised(const platform::SaveRefused& refused, std::string_view elsewhere) {
    platform::Error error = refused;
    return std::move(error).hinted(way_out(refused.refusal(), elsewhere));
}

}  // namespace kimbly

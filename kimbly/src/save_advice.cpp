#include "kimbly/save_advice.hpp"

#include <string>

#include <fmt/format.h>

namespace kimbly {
namespace {

constexpr std::string_view ELSEWHERE = "or save to another file";

std::string ask_owner(const platform::SaveRefusal& refusal) {
    return fmt::format("ask its owner, {}, to remove it, {}", platform::describe_user(refusal.owner), ELSEWHERE);
}

std::string way_out(const platform::SaveRefusal& refusal) {
    using Reason = platform::SaveRefusal::Reason;
    switch (refusal.reason) {
        case Reason::MayNotWrite:
            // A file the user may remove makes way for one of the user's own.
            if (refusal.removable) return fmt::format(": remove it first, {}", ELSEWHERE);
            return fmt::format(": ask them to let you write it, {}", ELSEWHERE);
        case Reason::MayNotReplaceInStickyFolder:
            return "; " + ask_owner(refusal);
        case Reason::OwnerCannotBeKept:
            if (refusal.removable) return fmt::format("; remove it first, {}", ELSEWHERE);
            return "; " + ask_owner(refusal);
        case Reason::OthersLink:
            // Named by what it leads to, the save would go where its owner
            // aimed it: only removed, or avoided, it leads nowhere.
            if (refusal.removable) return fmt::format(": remove it, {}", ELSEWHERE);
            return ": " + ask_owner(refusal);
    }
    return {};
}

}  // namespace

platform::Error advised(const platform::SaveRefused& refused) {
    platform::Error error = refused;
    return std::move(error).hinted(way_out(refused.refusal()));
}

}  // namespace kimbly

#include "kimbly/save_advice.hpp"

#include <cerrno>
#include <string>

#include <fmt/format.h>

#include "kimbly/shell_quote.hpp"

namespace kimbly {
namespace {

// `elsewhere` as the only way out left, without the "or" that joins it to
// another.
std::string_view alone(std::string_view elsewhere) {
    constexpr std::string_view JOINED = "or ";
    return elsewhere.starts_with(JOINED) ? elsewhere.substr(JOINED.size()) : elsewhere;
}

// How the entry in the way makes room for a save of the user's own, as the
// system answered whether the user may remove it: the user removes it; or
// where the sticky bit keeps it, its owner does, and the user may then take
// its name. A folder the user may not change at all (closed to the user,
// mounted read-only) takes no save of the user's, whoever removes it.
std::string make_room(const platform::SaveRefusal& refusal, std::string_view remove, std::string_view elsewhere) {
    if (refusal.removal) return fmt::format("{}, {}", remove, elsewhere);
    if (refusal.removal.sticky) {
        return fmt::format("ask its owner, {}, to remove it, {}", platform::describe_user(refusal.owner), elsewhere);
    }
    if (refusal.removal.refusal == EROFS) return fmt::format("its file system is read-only: {}", alone(elsewhere));
    return fmt::format("you may not change its folder: {}", alone(elsewhere));
}

std::string way_out(const platform::SaveRefusal& refusal, std::string_view elsewhere) {
    using Reason = platform::SaveRefusal::Reason;
    switch (refusal.reason) {
        case Reason::MayNotWrite:
            // The user's own file is the user's to open up, and keeps what else it is.
            if (refusal.owner == platform::effective_user_id()) {
                return "; run `chmod u+w " + shell_quoted(refusal.entry.string()) + "`";
            }
            // Were it opened to the user, it would still be theirs, which no
            // save writes: only a file of the user's own in its place takes one.
            return ": " + make_room(refusal, "remove it first", elsewhere);
        case Reason::MayNotReplaceInStickyFolder:
            return "; " + make_room(refusal, "remove it first", elsewhere);
        // The user may well write it: what stops the save is what it would
        // do to the file, or to the save.
        case Reason::OwnerCannotBeKept:
            return "; a file saved in its place would be yours, and they would lose it as theirs: " +
                   make_room(refusal, "remove it first", elsewhere);
        case Reason::SaveWouldBeTheirs:
            return "; your save, written into it, would be in their file, for them to read and change: " +
                   make_room(refusal, "remove it first", elsewhere);
        case Reason::OthersLink:
            // Named by what it leads to, the save would go where its owner
            // aimed it: only removed, or avoided, it leads nowhere.
            return ": " + make_room(refusal, "remove it", elsewhere);
        case Reason::OthersPipe:
            return "; " + make_room(refusal, "remove it first", elsewhere);
    }
    return {};
}

}  // namespace

platform::Error advised(const platform::SaveRefused& refused, std::string_view elsewhere) {
    platform::Error error = refused;
    return std::move(error).hinted(way_out(refused.refusal(), elsewhere));
}

}  // namespace kimbly

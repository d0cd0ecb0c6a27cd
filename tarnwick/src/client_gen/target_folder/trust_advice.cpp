#include "tarnwick/client_gen/target_folder/trust_advice.hpp"

#include <algorithm>
#include <string_view>

#include <fmt/format.h>
#include <kimbly/platform/access/changers.hpp>
#include <kimbly/platform/access/user.hpp>
#include <kimbly/platform/core/error.hpp>
#include <kimbly/shell_quote.hpp>

#include "tarnwick/client_gen/wording.hpp"

namespace tarnwick::client_gen {

namespace {

namespace platform = kimbly::platform;

using Changer = platform::Changer;
using Kind = Changer::Kind;

// How many of those who could change an entry a refusal names; its
// command takes them all away.
constexpr std::size_t NAMED = 3;

// A sticky folder anyone may write is shared on purpose (/tmp): taking
// write away would break it for everyone.
constexpr std::uint32_t STICKY = 01000;

// The umask's bits that keep the group's and everyone's write.
constexpr std::uint32_t KEEPS_GROUP_WRITE = 0020;
constexpr std::uint32_t KEEPS_EVERYONES_WRITE = 0002;

std::string name_of(const Changer& changer) {
    if (changer.kind == Kind::Everyone) return "everyone";
    return names_a_group(changer) ? "the group " + platform::describe_group(changer.id) : platform::describe_user(changer.id);
}

// Whom `changers` name, and that the trust leaves them out where that is
// not plain: a group's members, a group the database does not know.
std::string whom(const std::vector<Changer>& changers) {
    if (changers.size() == 1) {
        const Changer& changer = changers.front();
        if (!names_a_group(changer)) return name_of(changer);
        const platform::GroupEntry entry = platform::group_entry(changer.id);
        if (entry.found == platform::GroupEntry::Found::None) {
            return name_of(changer) + ", which the group database does not know, so no member of it is trusted";
        }
        if (entry.found == platform::GroupEntry::Found::LookupFailed) {
            return name_of(changer) + ", whose members the group database could not tell (" +
                   platform::Error(platform::Operation::None, {}, entry.error).cause() +
                   "), so no member of it is trusted";
        }
        return name_of(changer) + ", whose members are not trusted";
    }
    std::vector<std::string> names;
    for (std::size_t i = 0; i < changers.size() && i < NAMED; ++i) names.push_back(name_of(changers[i]));
    if (changers.size() <= NAMED) return joined_with_and(names) + ", none of them trusted";
    return fmt::format("{} users and groups, none of them trusted, among them {}", changers.size(), joined_with_and(names));
}

// How a command names the user or group of an ACL entry: by name where the
// database knows one.
std::string acl_qualifier(const Changer& changer) {
    const bool user = changer.kind == Kind::User;
    const auto name = user ? platform::user_name(changer.id) : platform::group_name(changer.id);
    return kimbly::shell_word(fmt::format("{}:{}", user ? 'u' : 'g', name.value_or(std::to_string(changer.id))));
}

// Those who could change an entry by one means, the words for it and the
// command that takes that means away.
struct Means {
    std::string words;    // "is writable by"
    std::string command;  // "chmod", "setfacl -x"
    std::vector<Changer> changers = {};
    std::vector<std::string> arguments = {};  // joined by commas after the command
};

struct Reasons {
    std::string why;
    std::vector<std::string> commands;  // without the entry's path
    // The user's own command, before the run: a narrower umask.
    std::string umask = {};
};

Reasons reasons_for(const std::vector<Changer>& changers) {
    Means bits{.words = "is writable by", .command = "chmod"};
    Means acl{.words = "is writable through its ACL by", .command = "setfacl -x"};
    Means made{.words = "gives write on every entry made in it, through its default ACL, to", .command = "setfacl -d -m"};
    Means made_acl{.words = made.words, .command = "setfacl -d -x"};
    const std::uint32_t mask = platform::creation_mask();
    Means masked{.words = fmt::format("gives write on every entry made in it, under the umask {:04o}, to", mask),
                 .command = ""};
    // No umask takes this write away: the group's write on the folder gives
    // it, which `chmod g-w` ends, and which a clause on the folder's own
    // write names already.
    Means team{.words = "gives write on every entry made in it, whatever the umask, to", .command = "chmod"};
    std::uint32_t narrower = mask;
    for (const Changer& changer : changers) {
        if (changer.through == Changer::Through::TeamFolder) {
            const bool said = std::any_of(changers.begin(), changers.end(), [&](const Changer& other) {
                return other.kind == Kind::OwningGroup && !other.inherited && other.id == changer.id;
            });
            if (!said) team.changers.push_back(changer);
            if (std::find(bits.arguments.begin(), bits.arguments.end(), "g-w") == bits.arguments.end()) {
                bits.arguments.push_back("g-w");
            }
            continue;
        }
        if (changer.through == Changer::Through::CreationMask) {
            masked.changers.push_back(changer);
            narrower |= changer.kind == Kind::Everyone ? KEEPS_EVERYONES_WRITE : KEEPS_GROUP_WRITE;
            continue;
        }
        const bool named = changer.kind == Kind::User || changer.kind == Kind::Group;
        if (named) {
            Means& means = changer.inherited ? made_acl : acl;
            means.changers.push_back(changer);
            means.arguments.push_back(acl_qualifier(changer));
        } else {
            Means& means = changer.inherited ? made : bits;
            means.changers.push_back(changer);
            const bool group = changer.kind == Kind::OwningGroup;
            means.arguments.push_back(changer.inherited ? (group ? "g::r-x" : "o::r-x") : (group ? "g-w" : "o-w"));
        }
    }
    // Write inherited through the default ACL is one clause, whatever entry gives it.
    made.changers.insert(made.changers.end(), made_acl.changers.begin(), made_acl.changers.end());
    Reasons reasons;
    for (const Means* means : {&bits, &acl, &made, &team, &masked}) {
        if (means->changers.empty()) continue;
        reasons.why += (reasons.why.empty() ? "" : ", and ") + means->words + " " + whom(means->changers);
    }
    // Run in the order given, each leaves closed what the ones before it
    // closed: `setfacl` computes the mask again from the entries it keeps,
    // which would give back the write a `chmod` had taken from the mask, so
    // `chmod` comes last.
    for (const Means* means : {&acl, &made, &made_acl, &bits}) {
        if (means->arguments.empty()) continue;
        std::string joined;
        for (const std::string& argument : means->arguments) joined += (joined.empty() ? "" : ",") + argument;
        reasons.commands.push_back(means->command + " " + joined);
    }
    if (!masked.changers.empty()) reasons.umask = fmt::format("umask {:04o}", narrower);
    return reasons;
}

// "ask daemon (uid 1) or root (uid 0) to remove it": those the system
// would let remove what the reader may not; "them" when that is the
// entry's owner alone, whom the refusal names.
std::string ask_to_remove(const Distrust& distrust, std::string_view what) {
    std::string listed;
    if (distrust.removers == std::vector{distrust.facts.owner}) {
        listed = "them";
    } else {
        for (const platform::UserId remover : distrust.removers) {
            listed += (listed.empty() ? "" : " or ") + platform::describe_user(remover);
        }
    }
    return "ask " + listed + " to remove " + std::string(what);
}

// What the reader may do instead of mending the entry.
std::string otherwise_for(const Distrust& distrust) {
    // What there is to remove: the entry, or the link that leads to it.
    const std::string_view what = distrust.link.empty() ? "it" : "the link";
    switch (distrust.place) {
        case Place::OnTheWay:
            return "use a folder of your own";
        case Place::InThePackage:
        case Place::BehindALink:
            if (distrust.removable) return "remove " + std::string(what);
            // None to ask: a read-only disk, or a folder of the user's own
            // that keeps the user out.
            return distrust.removers.empty() ? "use a folder of your own" : ask_to_remove(distrust, what);
        case Place::AboveThePackage:
            if (distrust.removable) return "remove " + std::string(what);
            // Any folder of the user's below the one the tool finds it in,
            // their home too, would have it above as well; nothing is
            // outside the root.
            if (distrust.looked_in.has_relative_path()) {
                return "use a folder of your own outside " + quoted(distrust.looked_in);
            }
            return "ask root to remove it";
    }
    return {};
}

}  // namespace

std::string joined_with_and(const std::vector<std::string>& names) {
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        text += i == 0 ? "" : i + 1 == names.size() ? " and " : ", ";
        text += names[i];
    }
    return text;
}

std::string distrust_text(const Distrust& distrust) {
    std::string named = quoted(distrust.path);
    if (!distrust.link.empty()) named = quoted(distrust.link) + " leads to " + named + ", which";
    const Changer& first = distrust.changers.front();
    if (first.kind == Kind::Owner) {
        // A folder someone else owns is theirs to change whatever its bits say.
        std::string why = "is owned by " + platform::describe_user(first.id);
        if (distrust.facts.is_folder()) why += ", who could replace what it holds";
        return named + " " + why + "; " + otherwise_for(distrust);
    }
    const std::string owner = platform::describe_user(distrust.facts.owner);
    Reasons reasons = reasons_for(distrust.changers);
    const std::string otherwise = otherwise_for(distrust);
    if (distrust.missing && (distrust.facts.mode & STICKY) != 0) reasons.commands.clear();
    std::string remedy = otherwise;
    if (!reasons.commands.empty()) {
        std::vector<std::string> runs;
        for (const std::string& command : reasons.commands) {
            runs.push_back(fmt::format("`{} {}`", command, kimbly::shell_quoted(distrust.path.string())));
        }
        // Only the owner, and the superuser, may change who may write an entry.
        const bool may = distrust.facts.owner == platform::effective_user_id() || platform::may_act_as_any_owner();
        remedy = may ? "run " + joined_with_and(runs) : "ask its owner, " + owner + ", to run " + joined_with_and(runs) + ", or " + otherwise;
    }
    if (!reasons.umask.empty()) {
        remedy = "run `" + reasons.umask + "` first, " + (reasons.commands.empty() ? "or " : "and ") + remedy;
    }
    return named + ", owned by " + owner + ", " + reasons.why + "; " + remedy;
}

KeptOut kept_out(const platform::EntryFacts& folder, const std::filesystem::path& path, Fate fate) {
    // With an ACL, its bits are not the whole answer.
    std::string what =
        folder.access.empty() ? fmt::format("its mode {:04o}", folder.mode & 07777) : std::string("its ACL");
    if (folder.owner == platform::effective_user_id()) {
        return {std::move(what), fmt::format("run `chmod u+rwx {}`", kimbly::shell_quoted(path.string()))};
    }
    const std::string ask = "ask its owner, " + platform::describe_user(folder.owner) + ", to let you in";
    switch (fate) {
        case Fate::Emptied:
            return {std::move(what), ask + " or to remove it"};
        case Fate::TheTarget:
            return {std::move(what), ask + " or to regenerate it, or generate into a folder of your own"};
        case Fate::Stays:
            break;
    }
    return {std::move(what), ask};
}

}  // namespace tarnwick::client_gen

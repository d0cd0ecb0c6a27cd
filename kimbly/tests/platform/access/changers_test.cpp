// Who may change an entry, from what the system keeps: the permission
// bits, each ACL entry under the mask, a folder's default ACL and the
// sticky bit, asked for the entry itself, for what a folder holds, and for
// what is made in it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "kimbly/platform/access/changers.hpp"
#include "kimbly/platform/core/error.hpp"

namespace {

using kimbly::platform::Acl;
using kimbly::platform::AclEntry;
using kimbly::platform::Changer;
using kimbly::platform::EntryFacts;
using kimbly::platform::Stake;
using Kind = Changer::Kind;
using Tag = AclEntry::Tag;

constexpr std::uint32_t OWNER = 1000;
constexpr std::uint32_t OWNING_GROUP = 1000;
constexpr std::uint32_t OTHER = 2000;

// The ACL of `bits` with the named entries and the mask between.
Acl acl(std::uint32_t bits, std::uint16_t mask, std::vector<AclEntry> named) {
    Acl whole{{Tag::Owner, static_cast<std::uint16_t>(bits >> 6 & 7)}};
    whole.insert(whole.end(), named.begin(), named.end());
    whole.push_back({Tag::OwningGroup, static_cast<std::uint16_t>(bits >> 3 & 7)});
    whole.push_back({Tag::Mask, mask});
    whole.push_back({Tag::Others, static_cast<std::uint16_t>(bits & 7)});
    return whole;
}

TEST(WhoMayChange, TellsEveryoneTheSystemLetsChangeAnEntry) {
    const Changer owner{Kind::Owner, OWNER};
    const Changer group{Kind::OwningGroup, OWNING_GROUP};
    const Changer everyone{Kind::Everyone, 0};
    const Changer other{Kind::User, OTHER};
    struct Case {
        const char* name;
        EntryFacts entry;
        Stake stake;
        std::vector<Changer> changers;
    };
    const auto file = [](std::uint32_t bits, Acl access = {}) {
        return EntryFacts{OWNER, OWNING_GROUP, S_IFREG | bits, std::move(access)};
    };
    const auto folder = [](std::uint32_t bits, Acl access = {}, Acl defaults = {}) {
        return EntryFacts{OWNER, OWNING_GROUP, S_IFDIR | bits, std::move(access), std::move(defaults)};
    };
    const Case cases[] = {
        {"a private file", file(0600), Stake::Itself, {owner}},
        {"a file its group may write", file(0664), Stake::Itself, {owner, group}},
        {"a file anyone may write", file(0666), Stake::Itself, {owner, group, everyone}},
        // A link's text is never rewritten, whatever its bits say.
        {"a link", {OWNER, OWNING_GROUP, S_IFLNK | 0777}, Stake::Itself, {owner}},
        {"a named user under a mask that writes", file(0664, acl(0644, 6, {{Tag::User, 6, OTHER}})), Stake::Itself,
         {owner, other}},
        {"a named user under a mask that does not", file(0644, acl(0644, 4, {{Tag::User, 6, OTHER}})), Stake::Itself,
         {owner}},
        {"a named group", file(0664, acl(0644, 6, {{Tag::Group, 6, OTHER}})), Stake::Itself,
         {owner, {Kind::Group, OTHER}}},
        {"the owning group by its ACL entry, not the mask", file(0664, acl(0644, 6, {})), Stake::Itself, {owner}},
        {"a folder anyone may write, itself", folder(01777), Stake::Itself, {owner, group, everyone}},
        {"what it holds, kept by its sticky bit", folder(01777), Stake::Held, {owner}},
        {"what a folder without it holds", folder(0777), Stake::Held, {owner, group, everyone}},
        {"a folder's default ACL, for itself", folder(0755, {}, acl(0755, 7, {{Tag::User, 7, OTHER}})), Stake::Itself,
         {owner, {Kind::User, OTHER, true}}},
        {"the same, for what it holds", folder(0755, {}, acl(0755, 7, {{Tag::User, 7, OTHER}})), Stake::Held, {owner}},
        {"the same, for what is made in it, despite its sticky bit",
         folder(01777, {}, acl(0777, 7, {{Tag::User, 7, OTHER}})), Stake::Made,
         {owner, {Kind::User, OTHER, true}, {Kind::OwningGroup, OWNING_GROUP, true}, {Kind::Everyone, 0, true}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(kimbly::platform::who_may_change(c.entry, c.stake), c.changers);
    }
}

TEST(WhoMayChange, ReadsTheAttributesBinaryForm) {
    const auto bytes = [](std::initializer_list<unsigned> values) {
        std::string text;
        for (const unsigned value : values) text += static_cast<char>(value);
        return text;
    };
    // Version 2, then tag, permissions and id, little-endian.
    const std::string user_entry = bytes({2, 0, 0, 0, 2, 0, 6, 0, 0xfe, 0xff, 0, 0});
    EXPECT_EQ(kimbly::platform::parse_acl(user_entry, "f"), (Acl{{Tag::User, 6, 65534}}));
    for (const std::string& broken : {bytes({2, 0, 0}), bytes({3, 0, 0, 0}), user_entry.substr(0, 10),
                                      bytes({2, 0, 0, 0, 0x40, 0, 6, 0, 0, 0, 0, 0})}) {
        SCOPED_TRACE(broken.size());
        EXPECT_THROW(kimbly::platform::parse_acl(broken, "f"), kimbly::platform::Error);
    }
}

}  // namespace

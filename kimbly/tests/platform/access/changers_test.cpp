// Who may change an entry, from what the system keeps: the permission
// bits, each ACL entry under the mask, a folder's default ACL and the
// sticky bit, asked for the entry itself, for what a folder holds, and for
// what is made in it; and which ACLs are the system's to have.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "kimbly/platform/access/changers.hpp"
#include "kimbly/platform/core/error.hpp"
#include "kimbly/platform/core/owned_fd.hpp"
#include "test_support/acls.hpp"
#include "test_support/private_disk.hpp"
#include "test_support/scratch_folder.hpp"

namespace {

using kimbly::platform::Acl;
using kimbly::platform::AclEntry;
using kimbly::platform::Changer;
using kimbly::platform::EntryFacts;
using kimbly::platform::GroupId;
using kimbly::platform::Stake;
using Kind = Changer::Kind;
using Tag = AclEntry::Tag;

// Ids compared only as values inside EntryFacts and Changer; none has to exist on the system.
constexpr std::uint32_t OWNER = 1000;
constexpr std::uint32_t OWNING_GROUP = 4321;
constexpr std::uint32_t OTHER = 2000;

// The ACL of `bits` with the named entries and the mask between.
Acl acl(std::uint32_t bits, std::uint16_t mask, std::vector<AclEntry> named) {
    // The entries come in the order owner, named, owning group, mask, others, with the mask always
    // present. For example, acl(0644, 6, {User 6 OTHER}) gives Owner 6, User 6 OTHER, OwningGroup
    // 4, Mask 6, Others 4.
    Acl whole{{Tag::Owner, static_cast<std::uint16_t>(bits >> 6 & 7)}};
    whole.insert(whole.end(), named.begin(), named.end());
    whole.push_back({Tag::OwningGroup, static_cast<std::uint16_t>(bits >> 3 & 7)});
    whole.push_back({Tag::Mask, mask});
    whole.push_back({Tag::Others, static_cast<std::uint16_t>(bits & 7)});
    return whole;
}

}  // namespace

namespace kimbly::platform {

// Lets gtest print Changer values readably when an EXPECT_EQ on the vectors fails.
void PrintTo(const Changer& changer, std::ostream* out) {
    *out << "{kind " << static_cast<int>(changer.kind) << ", id " << changer.id << ", through "
         << static_cast<int>(changer.through) << (changer.inherited ? ", inherited" : "")
         << (changer.no_sticky_bit ? ", no sticky bit" : "") << "}";
}

}  // namespace kimbly::platform

namespace {

TEST(WhoMayChange, TellsEveryoneTheSystemLetsChangeAnEntryAndThroughWhat) {
    using Through = Changer::Through;
    // Fields given in order: kind, id, inherited, through. Left out, owner takes the remaining
    // defaults.
    const Changer owner{Kind::Owner, OWNER};
    const Changer group_bits{Kind::OwningGroup, OWNING_GROUP, false, Through::Bits};
    const Changer everyone_bits{Kind::Everyone, 0, false, Through::Bits};
    const Changer other{Kind::User, OTHER, false, Through::AclEntry};
    // What a folder's writers may do to entries not their own.
    const auto unguarded = [](Changer changer) {
        changer.no_sticky_bit = true;
        return changer;
    };
    // Changers that come from the folder's default ACL carry inherited = true and act through an
    // ACL entry.
    const auto inherited = [](Kind kind, std::uint32_t id) { return Changer{kind, id, true, Through::AclEntry}; };
    struct Case {
        const char* name;
        EntryFacts entry;
        Stake stake;
        std::vector<Changer> changers;
    };
    // The type bits are ORed with the permission bits. An empty ACL means only the mode bits
    // decide.
    const auto file = [](std::uint32_t bits, Acl access = {}) {
        return EntryFacts{OWNER, OWNING_GROUP, S_IFREG | bits, std::move(access)};
    };
    const auto folder = [](std::uint32_t bits, Acl access = {}, Acl defaults = {}) {
        return EntryFacts{OWNER, OWNING_GROUP, S_IFDIR | bits, std::move(access), std::move(defaults)};
    };
    // A folder whose default ACL gives its owning group's entry write, as
    // setfacl -d -m g::rwx makes it: what is made in it is written by the
    // group it will have.
    const Acl group_writes_new = acl(0775, 7, {});
    // Mode 0755 with no set-group-id bit, but the mount flag alone makes new entries take the
    // folder's group.
    EntryFacts on_giving_mount = folder(0755, {}, group_writes_new);
    on_giving_mount.mounted_giving_group = true;
    // Under an ACL, the owning group is judged by its own entry, not the mode's group bits. In
    // "not the mask", the mode shows 0664 but the entry is 4, so the group cannot write. In the
    // next case, the entry 6 under mask 6 writes, while OTHER's read-only entry adds no changer.
    // For "what it holds", a default ACL applies only to new entries, leaving owner alone.
    const Case cases[] = {
        {"a private file", file(0600), Stake::TheEntry, {owner}},
        {"a file its group may write", file(0664), Stake::TheEntry, {owner, group_bits}},
        {"a file anyone may write", file(0666), Stake::TheEntry, {owner, group_bits, everyone_bits}},
        // A link's text is never rewritten, whatever its bits say.
        {"a link", {OWNER, OWNING_GROUP, S_IFLNK | 0777}, Stake::TheEntry, {owner}},
        {"a named user under a mask that writes", file(0664, acl(0644, 6, {{Tag::User, 6, OTHER}})), Stake::TheEntry,
         {owner, other}},
        {"a named user under a mask that does not", file(0644, acl(0644, 4, {{Tag::User, 6, OTHER}})), Stake::TheEntry,
         {owner}},
        {"a named group", file(0664, acl(0644, 6, {{Tag::Group, 6, OTHER}})), Stake::TheEntry,
         {owner, {Kind::Group, OTHER, false, Through::AclEntry}}},
        {"the owning group by its ACL entry, not the mask", file(0664, acl(0644, 6, {})), Stake::TheEntry, {owner}},
        {"the owning group's ACL entry under a mask that writes", file(0664, acl(0664, 6, {{Tag::User, 4, OTHER}})),
         Stake::TheEntry, {owner, {Kind::OwningGroup, OWNING_GROUP, false, Through::AclEntry}}},
        {"a folder anyone may write, itself", folder(01777), Stake::TheEntry, {owner, group_bits, everyone_bits}},
        {"what it holds, kept by its sticky bit", folder(01777), Stake::WhatItHolds, {owner}},
        {"what a folder without it holds", folder(0777), Stake::WhatItHolds,
         {owner, unguarded(group_bits), unguarded(everyone_bits)}},
        {"a folder's default ACL, for itself", folder(0755, {}, acl(0755, 7, {{Tag::User, 7, OTHER}})), Stake::TheEntry,
         {owner, inherited(Kind::User, OTHER)}},
        {"the same, for what it holds", folder(0755, {}, acl(0755, 7, {{Tag::User, 7, OTHER}})), Stake::WhatItHolds, {owner}},
        {"the same, for what is made in it, despite its sticky bit",
         folder(01777, {}, acl(0777, 7, {{Tag::User, 7, OTHER}})), Stake::WhatIsMadeInIt,
         {owner, inherited(Kind::User, OTHER), inherited(Kind::OwningGroup, ::getegid()),
          inherited(Kind::Everyone, 0)}},
        // What is made in a folder takes the maker's group, unless the
        // folder or its mount gives its own.
        {"made in a folder without the set-group-id bit", folder(0755, {}, group_writes_new), Stake::WhatIsMadeInIt,
         {owner, inherited(Kind::OwningGroup, ::getegid())}},
        {"made in a folder with it", folder(02755, {}, group_writes_new), Stake::WhatIsMadeInIt,
         {owner, inherited(Kind::OwningGroup, OWNING_GROUP)}},
        {"made on a mount that gives the folder's group", on_giving_mount, Stake::WhatIsMadeInIt,
         {owner, inherited(Kind::OwningGroup, OWNING_GROUP)}},
    };
    // The expected vectors are compared in order, so who_may_change must list the owner first and
    // the rest in this order.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(kimbly::platform::who_may_change(c.entry, c.stake), c.changers);
    }
}

// Where no default ACL decides it, what the process makes in a folder takes
// the write its umask leaves: for the group the entry will have, and for
// everyone. The umask is read, never changed by the asking.
TEST(WhoMayChange, TellsWhatTheUmaskLeavesWhatIsMadeInAFolder) {
    const Changer owner{Kind::Owner, OWNER};
    // Changers the umask leaves are marked inherited and act through CreationMask.
    const auto masked = [](Kind kind, std::uint32_t id) {
        return Changer{kind, id, true, Changer::Through::CreationMask};
    };
    const EntryFacts giving_its_group{OWNER, OWNING_GROUP, S_IFDIR | 02755};
    struct Case {
        const char* name;
        mode_t umask;
        EntryFacts folder;
        std::vector<Changer> changers;
    };
    // 022 takes write from group and others, leaving the owner. 002 keeps the group's write, and 0
    // keeps everyone's. A folder with a default ACL ignores the umask. Without the set-group-id
    // bit, the group is the process's effective group.
    const Case cases[] = {
        {"a umask that keeps write to the owner", 022, giving_its_group, {owner}},
        {"one that leaves the group write", 002, giving_its_group, {owner, masked(Kind::OwningGroup, OWNING_GROUP)}},
        {"the same, in a folder that gives no group", 002, {OWNER, OWNING_GROUP, S_IFDIR | 0755},
         {owner, masked(Kind::OwningGroup, ::getegid())}},
        {"one that leaves everyone write", 0, giving_its_group,
         {owner, masked(Kind::OwningGroup, OWNING_GROUP), masked(Kind::Everyone, 0)}},
        {"a default ACL that decides instead", 0, {OWNER, OWNING_GROUP, S_IFDIR | 02755, {}, acl(0755, 5, {})},
         {owner}},
    };
    // umask can only be read by setting it, so a known value is set here and the previous one is
    // restored after the loop for the tests that follow.
    const mode_t before = ::umask(022);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ::umask(c.umask);
        EXPECT_EQ(kimbly::platform::creation_mask(), c.umask);
        EXPECT_EQ(kimbly::platform::who_may_change(c.folder, Stake::WhatIsMadeInIt), c.changers);
        // Checked again after the call, showing who_may_change left the umask as it found it.
        EXPECT_EQ(kimbly::platform::creation_mask(), c.umask);
    }
    ::umask(before);
}

TEST(WhoMayChange, TellsTheGroupANewEntryWillHave) {
    const EntryFacts plain{OWNER, OWNING_GROUP, S_IFDIR | 0775};
    // Without the set-group-id bit or a giving mount, a new entry takes the maker's effective
    // group.
    EXPECT_EQ(kimbly::platform::group_of_new_entry(plain), ::getegid());
    EXPECT_EQ(kimbly::platform::group_of_new_entry({OWNER, OWNING_GROUP, S_IFDIR | 02775}), OWNING_GROUP);
    EntryFacts on_giving_mount = plain;
    on_giving_mount.mounted_giving_group = true;
    EXPECT_EQ(kimbly::platform::group_of_new_entry(on_giving_mount), OWNING_GROUP);
}

// The attribute's bytes: version 2, then each entry's tag, permissions and
// id, little-endian. Only an ACL that setfacl would refuse to write is made
// here; the others are set by setfacl in the tests that use them.
std::string acl_attribute(std::initializer_list<AclEntry> entries) {
    std::string bytes;
    // Writes the low `size` bytes of value, least significant first; put(2, 4) gives 02 00 00 00.
    // Each entry therefore takes 8 bytes after the 4-byte header.
    const auto put = [&](std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i) bytes += static_cast<char>(value >> (8 * i) & 0xff);
    };
    put(2, 4);
    for (const AclEntry& entry : entries) {
        put(static_cast<std::uint16_t>(entry.tag), 2);
        put(entry.permissions, 2);
        put(entry.id, 4);
    }
    return bytes;
}

TEST(WhoMayChange, ReadsOnlyValidAcls) {
    const AclEntry owner{Tag::Owner, 6};
    const AclEntry group{Tag::OwningGroup, 4};
    const AclEntry mask{Tag::Mask, 6};
    const AclEntry others{Tag::Others, 4};
    const AclEntry nobody{Tag::User, 6, 65534};
    // Three entries need no mask. Once a named user is present, the mask must be there too.
    EXPECT_EQ(kimbly::platform::parse_acl(acl_attribute({owner, group, others}), "f"), (Acl{owner, group, others}));
    EXPECT_EQ(kimbly::platform::parse_acl(acl_attribute({owner, nobody, group, mask, others}), "f"),
              (Acl{owner, nobody, group, mask, others}));
    struct Case {
        const char* name;
        std::string bytes;
        std::string why;
    };
    // substr(0, 3) is shorter than the header. substr(0, 10) keeps the header and 6 of an entry's
    // 8 bytes. Each why is matched as a substring of the error's cause.
    const Case cases[] = {
        {"too short for a header", acl_attribute({}).substr(0, 3), "in a form this program does not know"},
        {"another version", std::string("\x03\0\0\0", 4), "in a form this program does not know"},
        {"a cut entry", acl_attribute({owner, group, others}).substr(0, 10), "in a form this program does not know"},
        {"an unknown tag", acl_attribute({owner, {static_cast<Tag>(0x40), 6}, group, others}),
         "holds an entry this program does not know"},
        {"no entry at all", acl_attribute({}), "it has no entry"},
        {"a lone named user", acl_attribute({nobody}), "it has 0 owner entries, not one"},
        {"two owners", acl_attribute({owner, owner, group, others}), "it has 2 owner entries, not one"},
        {"no owning group", acl_attribute({owner, others}), "it has 0 owning group entries, not one"},
        {"no others", acl_attribute({owner, group}), "it has 0 entries for everyone else, not one"},
        {"bits beyond read, write and search", acl_attribute({{Tag::Owner, 0xffff}, group, others}),
         "an entry gives the permissions 0xffff, more than read, write and search"},
        {"two masks", acl_attribute({owner, nobody, group, mask, {Tag::Mask, 4}, others}), "it has 2 masks"},
        {"a named user without a mask", acl_attribute({owner, nobody, group, others}),
         "it names users or groups without a mask"},
        {"a user named twice", acl_attribute({owner, nobody, {Tag::User, 4, 65534}, group, mask, others}),
         "it names the user 65534 twice"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            kimbly::platform::parse_acl(c.bytes, "/the/entry");
            ADD_FAILURE() << "read as valid";
        } catch (const kimbly::platform::Error& error) {
            // The error names the path passed to parse_acl, not anything found in the bytes.
            EXPECT_EQ(error.path(), "/the/entry");
            EXPECT_NE(error.cause().find(c.why), std::string::npos) << error.cause();
        }
    }
}

kimbly::platform::OwnedFd opened(const std::filesystem::path& path) {
    // O_PATH with O_NOFOLLOW opens the entry itself, even a link, without needing read permission
    // on it.
    return kimbly::platform::OwnedFd(::open(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
}

// The facts as the system keeps them, ACLs set by setfacl.
TEST(EntryFacts, AreReadAsTheSystemKeepsThem) {
    test_support::ScratchFolder scratch("kimbly-facts-");
    // Skips where the scratch folder's file system or tools cannot set ACLs.
    if (auto why = test_support::why_no_setfacl(scratch.path())) GTEST_SKIP() << *why;
    const auto file = scratch / "f";
    std::ofstream(file) << "f";
    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
    // With mode 0640, setfacl sets the mask to the union of the group-class entries: rw from the
    // named user and r from both groups make 6. Others stay 0.
    test_support::setfacl(file, "u:65534:rw-,g:65534:r--");
    const auto folder = scratch / "d";
    std::filesystem::create_directory(folder);
    ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
    // The third argument sends the entry to the folder's default ACL, which is why held.access is
    // empty below.
    test_support::setfacl(folder, "g:65534:rwx", true);

    const EntryFacts facts = kimbly::platform::facts_of(opened(file), file);
    EXPECT_EQ(facts.access, (Acl{{Tag::Owner, 6},
                                 {Tag::User, 6, 65534},
                                 {Tag::OwningGroup, 4},
                                 {Tag::Group, 4, 65534},
                                 {Tag::Mask, 6},
                                 {Tag::Others, 0}}));
    // The test process made the file, so the owner is its effective user. The named group's r
    // gives no write, and 65534's rw under mask 6 does.
    EXPECT_EQ(kimbly::platform::who_may_change(facts, Stake::TheEntry),
              (std::vector<Changer>{{Kind::Owner, ::geteuid()}, {Kind::User, 65534, false, Changer::Through::AclEntry}}));

    const EntryFacts held = kimbly::platform::facts_of(opened(folder), folder);
    EXPECT_TRUE(held.access.empty());
    // Only the default ACL's named group writes a new entry. Its owning-group and others entries
    // keep the folder's r-x.
    EXPECT_EQ(kimbly::platform::who_may_change(held, Stake::WhatIsMadeInIt),
              (std::vector<Changer>{{Kind::Owner, ::geteuid()}, {Kind::Group, 65534, true, Changer::Through::AclEntry}}));
    // Asked by its folder and name, the same.
    const kimbly::platform::OwnedFd holder = opened(scratch.path());
    // The overload taking a folder descriptor and a name must read the same ACL as the one taking
    // the entry's own descriptor.
    EXPECT_EQ(kimbly::platform::facts_of(holder.get(), "f", file).access, facts.access);
}

// What the system gives a new entry is what the judgement foretold.
TEST(EntryFacts, ForetellTheGroupANewEntryGets) {
    // Root is needed to give the folder a group the process does not run with.
    if (auto why = test_support::why_not_root()) GTEST_SKIP() << *why;
    test_support::ScratchFolder scratch("kimbly-facts-");
    constexpr gid_t NOGROUP = 65534;  // a group the test does not run with
    // 0775 makes new entries take the maker's group; 02775 makes them take NOGROUP, the folder's
    // group.
    for (const mode_t bits : {0775, 02775}) {
        SCOPED_TRACE(bits);
        // Appended, not "d" + ...: GCC 12 at -O3 takes that for an overflow.
        std::string name = "d";
        name += std::to_string(bits);
        const auto folder = scratch / name;
        std::filesystem::create_directory(folder);
        ASSERT_EQ(::chown(folder.c_str(), 0, NOGROUP), 0);
        ASSERT_EQ(::chmod(folder.c_str(), bits), 0);
        const EntryFacts facts = kimbly::platform::facts_of(opened(folder), folder);
        const GroupId foretold = kimbly::platform::group_of_new_entry(facts);
        // On a mount that gives the folder's group, the set-group-id bit does not decide. There
        // only the system's result below is checked.
        if (!facts.mounted_giving_group) {
            EXPECT_EQ(foretold, bits & S_ISGID ? NOGROUP : ::getegid());
        }
        std::ofstream(folder / "new") << "new";
        struct stat made {};
        ASSERT_EQ(::stat((folder / "new").c_str(), &made), 0);
        // The foretold group must match the group the kernel actually gave the new file.
        EXPECT_EQ(made.st_gid, foretold);
    }
}

}  // namespace

// What another user may plant or protect, and what a second name of a file
// may hide: a save is refused, naming why, or lands where the user meant;
// never on a file the user did not mean to write.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <grp.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "kimbly/platform/files/file_replacement.hpp"
#include "kimbly/platform/files/files_in_use.hpp"
#include "kimbly/platform/files/live_file.hpp"
#include "kimbly/platform/paths/place.hpp"
#include "platform/file_steps.hpp"
#include "test_support/files.hpp"
#include "test_support/log_capture.hpp"
#include "test_support/private_disk.hpp"
#include "test_support/scratch_folder.hpp"

namespace fs = std::filesystem;

namespace {

using kimbly::platform::file_steps::check_replacement;
using kimbly::platform::file_steps::check_in_place;
using kimbly::platform::create_live_file;
using kimbly::platform::FileReplacement;
using kimbly::platform::FilesInUse;
using kimbly::platform::PlaceFor;
using kimbly::platform::place_of;
using kimbly::platform::check_save;
using kimbly::platform::SavedPlace;
using kimbly::platform::SaveWay;
using kimbly::platform::file_steps::put_text;
using kimbly::platform::file_steps::replace;
using kimbly::platform::file_steps::thrown_by;
using kimbly::platform::file_steps::write_live;
using test_support::NOBODY;
using test_support::read_file;
using test_support::save_of;

std::string quoted_path(const fs::path& path) { return fmt::format("{:?}", path.string()); }

// How the layer's message opens: what it was doing, and the path.
std::string failed(std::string_view operation, const fs::path& path) {
    return fmt::format("{} {:?}", operation, path.string());
}

void write_text(const fs::path& path, const std::string& text, fs::perms mode = fs::perms(0644)) {
    std::ofstream(path) << text;
    fs::permissions(path, mode);
}

void give_to_nobody(const fs::path& path) { ASSERT_EQ(::lchown(path.c_str(), NOBODY, NOBODY), 0) << path; }

// The raw value of an attribute; none when the file has none.
std::optional<std::string> attribute(const fs::path& path, const char* name) {
    std::string value(4096, '\0');
    const ssize_t got = ::getxattr(path.c_str(), name, value.data(), value.size());
    if (got < 0) return std::nullopt;
    value.resize(static_cast<std::size_t>(got));
    return value;
}

// An access ACL in the system's own form: a version, then tag, permissions
// and id for each entry, in the order of their tags.
std::string access_acl(std::initializer_list<std::array<std::uint32_t, 3>> entries) {
    std::string value;
    const auto put = [&](std::uint32_t number, std::size_t bytes) {
        for (std::size_t i = 0; i < bytes; ++i) value.push_back(static_cast<char>(number >> (8 * i) & 0xFF));
    };
    put(2, 4);
    for (const auto& [tag, permissions, id] : entries) {
        put(tag, 2);
        put(permissions, 2);
        put(id, 4);
    }
    return value;
}

constexpr std::uint32_t ACL_USER_OBJ = 0x01, ACL_USER = 0x02, ACL_GROUP_OBJ = 0x04, ACL_MASK = 0x10,
                        ACL_OTHER = 0x20;
constexpr std::uint32_t NO_ID = 0xFFFFFFFF;

class SaveSafetyTest : public testing::Test {
protected:
    void SetUp() override { fs::permissions(dir_, fs::perms(0755)); }

    test_support::ScratchFolder scratch_{"kimbly-safety-"};
    const fs::path dir_ = scratch_.path();
    const std::optional<std::string> not_root_ = test_support::why_not_root();
};

// A link on the way to the file, not only its last part, is followed only
// when the saver or root made it: a link another user planted, wherever it
// lies (a sticky folder anybody may write, a folder of their own, one that
// is not shared at all), never leads a save into the saver's private folder.
TEST_F(SaveSafetyTest, ALinkOnTheWayLeadsASaveOnlyWhenTheSaverMadeIt) {
    if (not_root_) GTEST_SKIP() << *not_root_;
    const fs::path private_folder = dir_ / "private";
    fs::create_directory(private_folder);
    fs::permissions(private_folder, fs::perms(0700));
    const fs::path shared = dir_ / "shared";
    fs::create_directory(shared);
    fs::permissions(shared, fs::perms(01777));
    // A shared folder of nobody's own: nobody's links there are the folder owner's.
    const fs::path nobodys_shared = dir_ / "nobody's shared";
    fs::create_directory(nobodys_shared);
    fs::permissions(nobodys_shared, fs::perms(01777));
    give_to_nobody(nobodys_shared);
    const fs::path plain = dir_ / "plain";
    fs::create_directory(plain);
    for (const fs::path& link : {shared / "planted", nobodys_shared / "owners", plain / "nobody's"}) {
        fs::create_directory_symlink(private_folder, link);
        give_to_nobody(link);
    }
    // The team's folder and one anyone may write, where a teammate or
    // anyone else links the file itself to the saver's private one.
    const fs::path team = dir_ / "team";
    const fs::path open = dir_ / "open";
    for (const auto& [folder, mode] : {std::pair{team, 02775}, {open, 0777}}) {
        fs::create_directory(folder);
        ASSERT_EQ(::chown(folder.c_str(), 0, NOBODY), 0);
        fs::permissions(folder, fs::perms(mode));
        fs::create_symlink(private_folder / "results.json", folder / "results.json");
        give_to_nobody(folder / "results.json");
    }
    fs::create_directory_symlink(private_folder, shared / "mine");
    fs::create_directory_symlink(shared / "planted", dir_ / "through a link");
    struct Case {
        const char* name;
        fs::path path;
        std::string refused;  // empty when the save lands in the private folder
    };
    const auto refused = [](const fs::path& link) {
        return link.string() + " is another user's link, nobody (uid 65534); it is not followed";
    };
    const std::vector<Case> cases = {
        {"another user's link as a folder on the way", shared / "planted" / "results.json", refused(shared / "planted")},
        {"reached through a link of the saver's", dir_ / "through a link" / "results.json",
         refused(shared / "planted")},
        {"the folder owner's link", nobodys_shared / "owners" / "results.json", refused(nobodys_shared / "owners")},
        {"the saver's own link", shared / "mine" / "results.json", ""},
        {"another user's link in a folder that is not shared", plain / "nobody's" / "results.json",
         refused(plain / "nobody's")},
        {"a teammate's link as the file, in the team's folder", team / "results.json", refused(team / "results.json")},
        {"another user's link as the file, where anyone may write", open / "results.json",
         refused(open / "results.json")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string error = c.refused.empty() ? "" : failed("follow link", c.path) + ": " + c.refused;
        for (const auto& [how, save] : std::vector<std::pair<const char*, std::function<void()>>>{
                 {"replaced", [&] { replace(c.path, "{}"); }},
                 {"checked before a replacement", [&] { check_replacement(c.path); }},
                 {"written in place", [&] { write_live(c.path, "{}"); }},
                 {"checked before being written in place", [&] { check_in_place(c.path); }}}) {
            SCOPED_TRACE(how);
            fs::remove(private_folder / "results.json");
            EXPECT_EQ(thrown_by(save), error);
            const bool written = std::string_view(how).find("checked") == std::string_view::npos;
            EXPECT_EQ(fs::exists(private_folder / "results.json"), written && c.refused.empty());
        }
    }
}

// The new content is the old file's to see: the temporary file opens to
// nobody before it has taken the old file's owner, ACL and mode, and a new
// file is made as any new file is.
TEST_F(SaveSafetyTest, TheNewFileIsPrivateUntilItTakesTheOldOnesAttributes) {
    const fs::path path = dir_ / "results.json";
    struct Case {
        const char* name;
        std::optional<fs::perms> old_mode;  // none: no old file
        std::string acl;                    // the old file's access ACL, if any
        mode_t new_mode;
    };
    const mode_t umask_now = ::umask(022);
    ::umask(umask_now);
    // The group may read nothing, though the mask allows it: dropping the
    // ACL and keeping the mode would open the file to the whole group.
    const std::string closed_to_the_group =
        access_acl({{ACL_USER_OBJ, 6, NO_ID},
                    {ACL_USER, 6, NOBODY},
                    {ACL_GROUP_OBJ, 0, NO_ID},
                    {ACL_MASK, 6, NO_ID},
                    {ACL_OTHER, 0, NO_ID}});
    const Case cases[] = {
        {"a private file", fs::perms(0600), "", 0600},
        {"a file the group may read", fs::perms(0640), "", 0640},
        {"a file with an ACL", fs::perms(0600), closed_to_the_group, 0660},
        {"a new file", std::nullopt, "", static_cast<mode_t>(0666 & ~umask_now)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(path);
        if (c.old_mode) {
            write_text(path, "old", *c.old_mode);
            ASSERT_EQ(::setxattr(path.c_str(), "user.origin", "test", 4, 0), 0) << std::strerror(errno);
            if (!c.acl.empty()) {
                ASSERT_EQ(::setxattr(path.c_str(), "system.posix_acl_access", c.acl.data(), c.acl.size(), 0), 0)
                    << std::strerror(errno);
            }
        }
        {
            FileReplacement file(save_of(path));
            std::vector<fs::path> temporaries;
            for (const auto& entry : fs::directory_iterator(dir_)) {
                if (entry.path().extension() == ".tmp") temporaries.push_back(entry.path());
            }
            ASSERT_EQ(temporaries.size(), 1u);
            struct stat temporary {};
            ASSERT_EQ(::stat(temporaries[0].c_str(), &temporary), 0);
            EXPECT_EQ(temporary.st_mode & 07777, c.new_mode);
            put_text(file.writer(), "new");
            file.commit();
        }
        struct stat saved {};
        ASSERT_EQ(::stat(path.c_str(), &saved), 0);
        EXPECT_EQ(saved.st_mode & 07777, c.new_mode);
        EXPECT_EQ(read_file(path), "new");
        EXPECT_EQ(attribute(path, "user.origin"), c.old_mode ? std::optional<std::string>("test") : std::nullopt);
        EXPECT_EQ(attribute(path, "system.posix_acl_access"),
                  c.acl.empty() ? std::nullopt : std::optional<std::string>(c.acl));
    }
}

// An attribute the user may not give the new file (file capabilities need
// a right of their own) refuses the save, which says so; the old file stays.
TEST_F(SaveSafetyTest, AnAttributeThatCannotBeKeptRefusesTheSave) {
    if (not_root_) GTEST_SKIP() << *not_root_;
    const fs::path path = dir_ / "tool";
    write_text(path, "old", fs::perms(0755));
    give_to_nobody(path);
    give_to_nobody(dir_);
    // Version 2 of the file capabilities, with none of them set.
    const std::string capabilities = std::string("\x00\x00\x00\x02", 4) + std::string(16, '\0');
    ASSERT_EQ(::setxattr(path.c_str(), "security.capability", capabilities.data(), capabilities.size(), 0), 0)
        << std::strerror(errno);
    const std::string refused = failed("keep attributes", path) +
                                ": its extended attribute \"security.capability\" cannot be kept on the new file: "
                                "Operation not permitted (os error 1)";
    const auto save_as_nobody = [&] {
        test_support::become_nobody();
        EXPECT_EQ(thrown_by([&] { check_replacement(path); }), refused);
        EXPECT_EQ(thrown_by([&] { replace(path, "new"); }), refused);
    };
    IN_CHILD_WITH_LOG(kimbly::logger::LevelFilter::Off, save_as_nobody);
    EXPECT_EQ(read_file(path), "old");
    EXPECT_EQ(attribute(path, "security.capability"), capabilities);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

// What the user may not write, and what only the end of a match would show
// cannot be replaced, is refused before anything is written, as the save
// itself would be refused: the old file stays as it was.
TEST_F(SaveSafetyTest, ATargetThatCouldNotBeSavedIsRefusedAtOnce) {
    const fs::path folder = dir_ / "folder";
    fs::create_directory(folder);
    const fs::path path = folder / "results.json";
    const std::string denied = failed("open", path) + ": Permission denied (os error 13)";
    const std::string no_device = failed("open", path) + ": No such device or address (os error 6)";
    // The facts: whose file it is; its callers say what the user can do.
    // Whoever may write it, another user's file is theirs to save over.
    const std::string others_file = failed("open", path) + ": it belongs to root (uid 0)";
    const std::string roots = denied + "; it belongs to root (uid 0)";
    // A file of the test's own, open on a descriptor of the test's process.
    write_text(dir_ / "theirs.json", "old");
    const int theirs = ::open((dir_ / "theirs.json").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(theirs, 0);
    const fs::path others_descriptor = fmt::format("/proc/{}/fd/{}", ::getpid(), theirs);
    // Nobody, as a member of a team whose group owns a shared folder.
    constexpr gid_t TEAM = 4242;
    enum class Who { User, Nobody, TeamMate };
    struct Case {
        const char* name;
        Who who;
        std::function<void()> set_up;  // run in the child, before it changes user
        std::string replaced;           // the refusal of a replacement; empty when it saves
        std::string written;            // the refusal of a file written in place
        fs::path target = {};           // when not `path`
        bool needs_root = true;
    };
    const Case cases[] = {
        {"a read-only file of the user's", Who::Nobody,
         [&] {
             write_text(path, "old", fs::perms(0444));
             give_to_nobody(path);
             give_to_nobody(folder);
         },
         denied, denied},
        // A save names whom to ask.
        {"another user's file the user may not write", Who::Nobody,
         [&] {
             write_text(path, "old", fs::perms(0600));
             give_to_nobody(folder);
         },
         roots, roots},
        {"a teammate's file only its owner may write, in the team's folder", Who::TeamMate,
         [&] {
             ASSERT_EQ(::chown(folder.c_str(), 0, TEAM), 0);
             fs::permissions(folder, fs::perms(02775));
             write_text(path, "old", fs::perms(0644));
         },
         roots, roots},
        // What another process's descriptor leads to is opened as the save
        // opens it, and nobody may not open the test's.
        {"another user's process's descriptor", Who::Nobody, [] {},
         failed("open", others_descriptor) + ": Permission denied (os error 13)",
         failed("open", others_descriptor) + ": Permission denied (os error 13)", others_descriptor},
        {"a read-only file, as the superuser", Who::User, [&] { write_text(path, "old", fs::perms(0444)); }, "", ""},
        {"a socket", Who::User,
         [&] {
             const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
             ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
         },
         no_device, no_device, {}, false},
        {"another user's file in a sticky folder", Who::Nobody,
         [&] {
             fs::permissions(folder, fs::perms(01777));
             write_text(path, "old", fs::perms(0666));
         },
         failed("rename", path) +
             ": it is another user's file in a sticky folder, which only they or the folder's owner may replace",
         others_file},
        {"a file mounted over its name", Who::User,
         [&] {
             write_text(path, "old");
             write_text(dir_ / "elsewhere", "mounted");
             ASSERT_EQ(::unshare(CLONE_NEWNS), 0) << std::strerror(errno);
             ASSERT_EQ(::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr), 0) << std::strerror(errno);
             ASSERT_EQ(::mount((dir_ / "elsewhere").c_str(), path.c_str(), nullptr, MS_BIND, nullptr), 0)
                 << std::strerror(errno);
         },
         failed("rename", path) + ": it is a mount point, which cannot be replaced", ""},
        // Replaced by a teammate who may write it, it would become theirs,
        // and whoever still writes it would write into a removed file;
        // written in place, it would hold the teammate's save under another
        // name. Both saves give one answer.
        {"a teammate's file in the team's folder", Who::TeamMate,
         [&] {
             ASSERT_EQ(::chown(folder.c_str(), 0, TEAM), 0);
             fs::permissions(folder, fs::perms(02775));
             write_text(path, "old", fs::perms(0664));
             ASSERT_EQ(::chown(path.c_str(), 0, TEAM), 0);
         },
         others_file, others_file},
        // Opened, it would wait for a reader with no word.
        {"a pipe that no program reads from", Who::User, [&] { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); },
         failed("open", path) + ": it is a pipe that no program reads from",
         failed("open", path) + ": it is a pipe that no program reads from", {}, false},
        // Another user who foresaw them would make every save there fail.
        {"the temporary names one could foresee, taken in a shared folder", Who::User,
         [&] {
             fs::permissions(folder, fs::perms(01777));
             write_text(path, "old", fs::perms(0644));
             for (int number = 0; number < 100; ++number) {
                 const fs::path taken = folder / fmt::format("results.json.{}-{}.tmp", ::getpid(), number);
                 write_text(taken, "");
                 give_to_nobody(taken);
             }
         },
         "", ""},
        {"the terminal, with none", Who::User, [&] { ASSERT_GE(::setsid(), 0); },
         "open \"/dev/tty\": No such device or address (os error 6)",
         "open \"/dev/tty\": No such device or address (os error 6)",
         "/dev/tty", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needs_root && not_root_) continue;
        const fs::path target = c.target.empty() ? path : c.target;
        for (const bool in_place : {false, true}) {
            SCOPED_TRACE(in_place ? "written in place" : "replaced");
            const std::string& refused = in_place ? c.written : c.replaced;
            const auto save = [&] {
                c.set_up();
                const auto entries = [&] {
                    std::set<fs::path> found;
                    for (const auto& entry : fs::directory_iterator(folder)) {
                        if (entry.path() != path) found.insert(entry.path());
                    }
                    return found;
                };
                const auto entries_before = entries();
                // A pipe is not read: it would wait for a writer.
                const auto contents = [&] { return fs::is_regular_file(target) ? read_file(target) : ""; };
                const std::string before = contents();
                if (c.who == Who::TeamMate) {
                    ASSERT_EQ(::setgroups(1, &TEAM), 0);
                    ASSERT_EQ(::setgid(test_support::NOBODY), 0);
                    ASSERT_EQ(::setuid(test_support::NOBODY), 0);
                } else if (c.who == Who::Nobody) {
                    test_support::become_nobody();
                }
                const auto check = [&] { in_place ? check_in_place(target) : check_replacement(target); };
                EXPECT_EQ(thrown_by(check), refused);
                EXPECT_EQ(thrown_by([&] { in_place ? write_live(target, "new") : replace(target, "new"); }), refused);
                // Nobody may not read what it may not write; the test does, below.
                if (!refused.empty() && c.who == Who::User) {
                    EXPECT_EQ(contents(), before);
                }
                EXPECT_EQ(entries(), entries_before) << "a temporary file was left";
            };
            IN_CHILD_WITH_LOG(kimbly::logger::LevelFilter::Off, save);
            if (!refused.empty() && c.who != Who::User) {
                EXPECT_EQ(read_file(target), "old");
            }
            for (const auto& entry : fs::directory_iterator(folder)) fs::remove(entry.path());
            fs::permissions(folder, fs::perms(0755));
            ::chown(folder.c_str(), 0, 0);
        }
    }
    ::close(theirs);
    if (not_root_) GTEST_SKIP() << *not_root_;
}

// A save lands on none of the files in use, as they were listed when the
// program started, whatever was linked under its name since: judged again
// when it is opened, and a replacement once more just before the rename.
TEST_F(SaveSafetyTest, ATargetIsJudgedAgainWhenItIsOpenedAndReplaced) {
    const fs::path input = dir_ / "config.json";
    const fs::path target = dir_ / "results.json";
    enum class Link { Hard, Symbolic };
    enum class When { BeforeOpening, BeforeTheRename };
    struct Case {
        const char* name;
        Link link;
        When when;
        bool in_place;
    };
    const Case cases[] = {
        {"a symbolic link, replaced", Link::Symbolic, When::BeforeOpening, false},
        {"a hard link, replaced", Link::Hard, When::BeforeOpening, false},
        {"a hard link made while the new file is written", Link::Hard, When::BeforeTheRename, false},
        {"a symbolic link, written in place", Link::Symbolic, When::BeforeOpening, true},
        {"a hard link, written in place", Link::Hard, When::BeforeOpening, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(target);
        write_text(input, "the configuration");
        FilesInUse in_use;
        in_use.add_read("--config", place_of(input, PlaceFor::Reading));
        in_use.add_written("--save-results", *save_of(target));
        const auto* own = &in_use.entries().back();
        const auto link = [&] {
            if (c.link == Link::Hard) {
                fs::create_hard_link(input, target);
            } else {
                fs::create_symlink(input, target);
            }
        };
        const std::string refused = failed("open", target) + ": it is the same file as --config " + quoted_path(input);
        if (c.when == When::BeforeOpening) link();
        EXPECT_EQ(thrown_by([&] {
                      if (c.in_place) {
                          const auto file = create_live_file(*save_of(target), 8192, &in_use, own);
                          put_text(*file, "results");
                          file->flush();
                          return;
                      }
                      FileReplacement file(save_of(target), 8192, &in_use, own);
                      if (c.when == When::BeforeTheRename) link();
                      put_text(file.writer(), "results");
                      file.commit();
                  }),
                  refused);
        EXPECT_EQ(read_file(input), "the configuration");
        EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 2) << "a file was left";
    }
    // Its own file, made since or replaced since, is no clash.
    fs::remove(target);
    FilesInUse in_use;
    in_use.add_read("--config", place_of(input, PlaceFor::Reading));
    in_use.add_written("--save-results", *save_of(target));
    for (int save = 0; save < 2; ++save) {
        FileReplacement file(save_of(target), 8192, &in_use, &in_use.entries().back());
        put_text(file.writer(), "results");
        EXPECT_NO_THROW(file.commit());
    }
    EXPECT_EQ(read_file(target), "results");
}

// Writes "saved" into `target` made `way`, as a match's end does.
void save_into(const kimbly::platform::ReachedSave& target, SaveWay way) {
    if (way == SaveWay::Replace) {
        FileReplacement file(target);
        put_text(file.writer(), "saved");
        file.commit();
    } else {
        const auto file = create_live_file(*target, 8192);
        put_text(*file, "saved");
        file->flush();
    }
}

// A target judged when the program starts is saved in the folder judged
// then, wherever that folder went meanwhile: renamed, with a link to another
// put in its place, the save lands in it and tells where it lies now;
// removed, the save fails, or tells that what it wrote went with the folder.
TEST_F(SaveSafetyTest, ASaveLandsInTheFolderItsTargetWasJudgedInAndTellsWhereItWent) {
    using Fate = SavedPlace::Fate;
    const fs::path folder = dir_ / "D";
    const fs::path moved = dir_ / "Dx";
    const fs::path elsewhere = dir_ / "private";
    const fs::path system_dir = fs::canonical(dir_);
    fs::create_directory(elsewhere);
    enum class When { BeforeTheSave, AfterIt };
    struct Outcome {
        std::string thrown;  // by the save
        Fate fate;
        fs::path path = {};
    };
    struct Case {
        const char* name;
        When when;
        std::function<void()> change;
        Outcome replaced;
        Outcome in_place;
    };
    const auto move_and_link = [&] {
        fs::rename(folder, moved);
        fs::create_directory_symlink(elsewhere, folder);
    };
    const auto remove_folder = [&] { fs::remove_all(folder); };
    const Case cases[] = {
        {"the folder renamed, and a link to another put in its place", When::BeforeTheSave, move_and_link,
         {"", Fate::Moved, system_dir / "Dx" / "saved"}, {"", Fate::Moved, system_dir / "Dx" / "saved"}},
        {"the folder removed", When::BeforeTheSave, remove_folder,
         {failed("create temporary file", folder / "saved") + ": No such file or directory (os error 2)",
          Fate::FolderRemoved, folder},
         {failed("open", folder / "saved") + ": its folder " + quoted_path(folder) + " was removed after it was checked",
          Fate::FolderRemoved, folder}},
        {"the folder removed once saved", When::AfterIt, remove_folder, {"", Fate::FolderRemoved, folder},
         {"", Fate::FolderRemoved, folder}},
        // A replaced file is the folder's once it is in place.
        {"the file renamed once saved", When::AfterIt, [&] { fs::rename(folder / "saved", folder / "renamed"); },
         {"", Fate::Kept}, {"", Fate::Moved, system_dir / "D" / "renamed"}},
        {"the file removed once saved", When::AfterIt, [&] { fs::remove(folder / "saved"); }, {"", Fate::Kept},
         {"", Fate::Removed, folder / "saved"}},
        {"nothing changed", When::AfterIt, [] {}, {"", Fate::Kept}, {"", Fate::Kept}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const SaveWay way : {SaveWay::Replace, SaveWay::InPlace}) {
            SCOPED_TRACE(way == SaveWay::Replace ? "replaced" : "written in place");
            const Outcome& expected = way == SaveWay::Replace ? c.replaced : c.in_place;
            fs::create_directory(folder);
            const auto target = save_of(folder / "saved");
            ASSERT_NO_THROW(check_save(*target, way));
            if (c.when == When::BeforeTheSave) c.change();
            EXPECT_EQ(thrown_by([&] { save_into(target, way); }), expected.thrown);
            if (c.when == When::AfterIt) c.change();
            const SavedPlace place = kimbly::platform::saved_place(*target);
            EXPECT_EQ(place.fate, expected.fate);
            EXPECT_EQ(place.path, expected.path);
            if (expected.fate == Fate::Moved) {
                EXPECT_EQ(read_file(place.path), "saved");
            }
            EXPECT_TRUE(fs::is_empty(elsewhere));
            fs::remove_all(folder);
            fs::remove_all(moved);
        }
    }
}

// What takes the name of a file written in place after the check opened
// it (or made it), and before the save, is never written, never waited on,
// and never taken for the file: the save refuses to write into a file that
// is no longer there.
TEST_F(SaveSafetyTest, WhatTakesALiveFilesNameAfterTheCheckIsNeverWritten) {
    const fs::path path = dir_ / "game.log";
    const fs::path other = dir_ / "other.json";
    int reader = -1;
    struct Case {
        const char* name;
        std::function<void()> put_in_its_place;
        bool refused;
    };
    const Case cases[] = {
        {"nothing", [] {}, false},
        {"a pipe a program reads from",
         [&] {
             ASSERT_EQ(::mkfifo(path.c_str(), 0666), 0);
             reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
         },
         true},
        {"a pipe no program reads from", [&] { ASSERT_EQ(::mkfifo(path.c_str(), 0666), 0); }, true},
        {"a link to another file", [&] { fs::create_symlink(other, path); }, true},
        {"another file", [&] { write_text(path, "another's", fs::perms(0666)); }, true},
    };
    const std::string removed = failed("open", path) + ": it was removed after it was checked";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool existing : {false, true}) {
            SCOPED_TRACE(existing ? "a file that was there" : "a file the check made");
            if (existing) write_text(path, "an older log");
            write_text(other, "other");
            const auto target = save_of(path);
            ASSERT_NO_THROW(check_save(*target, SaveWay::InPlace));
            if (c.refused) {
                fs::remove(path);
                c.put_in_its_place();
            }
            EXPECT_EQ(thrown_by([&] { save_into(target, SaveWay::InPlace); }), c.refused ? removed : "");
            EXPECT_EQ(read_file(other), "other");
            if (reader >= 0) {
                char got[8] = {};
                EXPECT_LE(::read(reader, got, sizeof got), 0);
                ::close(reader);
                reader = -1;
            }
            if (!c.refused) {
                EXPECT_EQ(read_file(path), "saved");
            } else if (fs::is_regular_file(fs::symlink_status(path))) {
                EXPECT_EQ(read_file(path), "another's");
            }
            fs::remove(path);
        }
    }
}

// The list holds the files as they were reached, an input as the file
// opened and a save as the target judged: what takes their names later
// is not what the match reads or writes, and is no clash; the files
// reached still are, by their new names too.
TEST_F(SaveSafetyTest, TheListHoldsWhatWasOpenedAndJudgedNotWhatTookTheirNames) {
    const fs::path input = dir_ / "config.json";
    const fs::path folder = dir_ / "D";
    fs::create_directory(folder);
    write_text(input, "the configuration");
    const kimbly::platform::FileReader opened = test_support::reader_of(input);
    const auto target = save_of(folder / "results.json");
    FilesInUse in_use;
    in_use.add_read("--config", opened);
    in_use.add_written("--save-results", *target);

    fs::rename(input, dir_ / "config.old");
    write_text(input, "a newcomer");
    fs::rename(folder, dir_ / "D.old");
    fs::create_directory(folder);
    struct Case {
        const char* name;
        fs::path saved;
        std::string refused;  // empty for none
    };
    const Case cases[] = {
        {"the input by its new name", dir_ / "config.old",
         failed("open", dir_ / "config.old") + ": it is the same file as --config " + quoted_path(input)},
        {"the results in the folder judged", dir_ / "D.old" / "results.json",
         failed("open", dir_ / "D.old" / "results.json") + ": it is the same file as --save-results " +
             quoted_path(folder / "results.json")},
        {"the newcomer at the input's name", input, ""},
        {"the folder now at the judged one's name", folder / "results.json", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(thrown_by([&] {
                      const auto save = save_of(c.saved);
                      check_save(*save, SaveWay::Replace, in_use.guard(c.saved, nullptr));
                  }),
                  c.refused);
    }
    EXPECT_EQ(read_file(dir_ / "config.old"), "the configuration");
}

// A descriptor name is the file the descriptor is open on, whatever other
// name that file has: a save there would write it.
TEST_F(SaveSafetyTest, ADescriptorNameIsJudgedByItsFile) {
    const fs::path input = dir_ / "config.json";
    write_text(input, "the configuration");
    const int open_on_input = ::open(input.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(open_on_input, 0);
    int pipe_ends[2] = {-1, -1};
    ASSERT_EQ(::pipe2(pipe_ends, O_CLOEXEC), 0);
    FilesInUse in_use;
    in_use.add_read("--config", place_of(input, PlaceFor::Reading));
    const auto check = [&](const fs::path& named) {
        return thrown_by([&] { check_save(*save_of(named), SaveWay::Replace, in_use.guard(named, nullptr)); });
    };
    for (const std::string& named : {fmt::format("/dev/fd/{}", open_on_input), fmt::format("/proc/self/fd/{}", open_on_input)}) {
        SCOPED_TRACE(named);
        EXPECT_EQ(check(named), failed("open", named) + ": it is the same file as --config " + quoted_path(input));
    }
    EXPECT_EQ(check(fmt::format("/dev/fd/{}", pipe_ends[1])), "");
    in_use.add_written("--save-results", *save_of(fmt::format("/dev/fd/{}", open_on_input)));
    EXPECT_TRUE(in_use.entries().back().place.same_as(in_use.entries().front().place));
    ::close(open_on_input);
    ::close(pipe_ends[0]);
    ::close(pipe_ends[1]);
}

// A pipe hands what is saved into it to whoever reads it, whom its owner
// chose: another user's pipe where they could have made it is refused as
// their file is, naming them, and gets nothing, read or not. A pipe of the
// user's, of root's, of the owner of the sticky folder it lies in, or one
// in a folder only root may write, takes the save.
TEST_F(SaveSafetyTest, AnotherUsersPipeWhereTheyCouldHaveMadeItTakesNoSave) {
    if (not_root_) GTEST_SKIP() << *not_root_;
    // Neither root nor nobody, who saves here.
    constexpr uid_t PIPE_MAKER = 4321;
    const fs::path folder = dir_ / "folder";
    const fs::path pipe = folder / "game.log";
    const std::string refused =
        failed("open", pipe) + ": it is another user's pipe, uid 4321, in a folder they may write: a save into it "
                               "would go to them";
    struct Case {
        const char* name;
        mode_t folder_mode;
        uid_t folder_owner;
        uid_t pipe_owner;
        bool read;  // whether a program reads from the pipe
        bool taken;
    };
    const Case cases[] = {
        {"another user's pipe in a sticky folder anybody may write", 01777, 0, PIPE_MAKER, true, false},
        {"another user's pipe there that no program reads from", 01777, 0, PIPE_MAKER, false, false},
        {"another user's pipe in a folder anybody may write", 0777, 0, PIPE_MAKER, true, false},
        {"the user's own pipe in a sticky folder anybody may write", 01777, 0, NOBODY, true, true},
        {"root's pipe there", 01777, 0, 0, true, true},
        {"the pipe of that folder's owner", 01777, PIPE_MAKER, PIPE_MAKER, true, true},
        {"another user's pipe in a folder only root may write", 0755, 0, PIPE_MAKER, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::create_directory(folder);
        ASSERT_EQ(::chown(folder.c_str(), c.folder_owner, c.folder_owner), 0);
        ASSERT_EQ(::chmod(folder.c_str(), c.folder_mode), 0);
        ASSERT_EQ(::mkfifo(pipe.c_str(), 0622), 0);
        ASSERT_EQ(::chown(pipe.c_str(), c.pipe_owner, c.pipe_owner), 0);
        ASSERT_EQ(::chmod(pipe.c_str(), 0622), 0);
        const int reader = c.read ? ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC) : -1;
        const std::string expected = c.taken ? "" : refused;
        const auto save = [&] {
            test_support::become_nobody();
            EXPECT_EQ(thrown_by([&] { check_replacement(pipe); }), expected);
            EXPECT_EQ(thrown_by([&] { replace(pipe, "replaced;"); }), expected);
            EXPECT_EQ(thrown_by([&] { check_in_place(pipe); }), expected);
            EXPECT_EQ(thrown_by([&] { write_live(pipe, "written"); }), expected);
        };
        IN_CHILD_WITH_LOG(kimbly::logger::LevelFilter::Off, save);
        if (reader >= 0) {
            char got[64] = {};
            const ssize_t size = ::read(reader, got, sizeof got);
            EXPECT_EQ(std::string(got, size > 0 ? static_cast<std::size_t>(size) : 0),
                      c.taken ? "replaced;written" : "");
            ::close(reader);
        }
        fs::remove_all(folder);
    }
}

}  // namespace

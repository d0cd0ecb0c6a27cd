// Folders on the way that the user may search but not list: root's 0711
// folder (a lab's /scratch), a closed one whose ACL lets the user search
// it, a 1733 drop box. Reaching a folder in one, what holds it, the chain
// up from it and a folder made there take no right to list them, and the
// facts judged of them, their ACLs included, are read all the same. A
// folder on the way that the user may not search at all is named itself.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "kimbly/platform/core/error.hpp"
#include "kimbly/platform/core/file_identity.hpp"
#include "kimbly/platform/core/owned_fd.hpp"
#include "kimbly/platform/files/folder.hpp"
#include "kimbly/platform/files/folder_emptying.hpp"
#include "kimbly/platform/paths/folder_chain.hpp"
#include "kimbly/platform/paths/place.hpp"
#include "test_support/acls.hpp"
#include "test_support/folders.hpp"
#include "test_support/log_capture.hpp"
#include "test_support/private_disk.hpp"
#include "test_support/scratch_folder.hpp"

namespace fs = std::filesystem;

namespace {

using kimbly::platform::AclEntry;
using kimbly::platform::Error;
using kimbly::platform::FileIdentity;
using kimbly::platform::FolderEmptying;
using kimbly::platform::OwnedFd;
using kimbly::platform::PlaceFor;
using test_support::NOBODY;

FileIdentity identity_at(const fs::path& path) {
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
    return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
}

FileIdentity identity_at(const OwnedFd& folder) {
    return kimbly::platform::identity_of_descriptor(folder.get()).value_or(FileIdentity{});
}

// The error `step` throws; none when it throws none.
std::optional<Error> error_thrown_by(const std::function<void()>& step) {
    try {
        step();
    } catch (const Error& error) {
        return error;
    }
    return std::nullopt;
}

class SearchedFolders : public testing::Test {
protected:
    void SetUp() override {
        if (auto why = test_support::why_not_root()) GTEST_SKIP() << *why;
        fs::permissions(dir_, fs::perms(0755));
    }

    // The folder `name`, root's, set to `mode`.
    fs::path roots_folder(const std::string& name, mode_t mode) const {
        const fs::path folder = dir_ / name;
        fs::create_directory(folder);
        EXPECT_EQ(::chmod(folder.c_str(), mode), 0);
        return folder;
    }

    // The folder `path`, nobody's, holding a file of theirs.
    static void nobodys_folder(const fs::path& path) {
        fs::create_directories(path);
        std::ofstream(path / "old.txt") << "old";
        for (const fs::path& entry : {path, path / "old.txt"}) ASSERT_EQ(::chown(entry.c_str(), NOBODY, NOBODY), 0);
    }

    test_support::ScratchFolder scratch_{"kimbly-searched-"};
    const fs::path dir_ = scratch_.path();
};

// Nobody's folder "pkg" in each holder is reached, judged with what holds
// it, and emptied, by its name and as "." from inside it; where nobody may
// write the holder, a folder is made there, and its maker judges the holder
// as the walk holds it.
TEST_F(SearchedFolders, TakeNoRightToListThem) {
    const std::string search_only = "u:" + std::to_string(NOBODY) + ":--x";
    struct Case {
        const char* name;
        mode_t mode;
        std::string acl = {};  // given with setfacl -m, or none
        bool writable = false;
    };
    // The ACL's case last: it is skipped where the file system keeps none.
    const Case cases[] = {
        {"root's folder that lets everyone search it", 0711},
        {"a drop box that everyone may write and search, sticky", 01733, {}, true},
        {"root's closed folder whose ACL lets nobody search it", 0700, search_only},
    };
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path holder = roots_folder("holder" + std::to_string(++number), c.mode);
        if (!c.acl.empty()) {
            if (auto why = test_support::why_no_setfacl(holder)) GTEST_SKIP() << "the ACL's case: " << *why;
            test_support::setfacl(holder, c.acl);
        }
        const fs::path package = holder / "pkg";
        nobodys_folder(package);
        const FileIdentity held = identity_at(holder);
        // An ACL shows its mask in the group's bits.
        struct stat set_up {};
        ASSERT_EQ(::stat(holder.c_str(), &set_up), 0);
        IN_CHILD_WITH_LOG(kimbly::logger::LevelFilter::Off, ([&] {
            test_support::become_nobody();
            FolderEmptying named = test_support::emptying_of(package);
            ASSERT_EQ(named.found(), FolderEmptying::Found::Folder);
            EXPECT_EQ(identity_at(named.holder()), held);
            const auto chain = kimbly::platform::folders_up_from(named.descriptor(), package);
            ASSERT_GE(chain.size(), 2u);
            EXPECT_EQ(chain[1].identity, held);
            EXPECT_EQ(chain[1].facts.mode, set_up.st_mode);
            // What lets the user in is judged with the rest.
            const AclEntry searching{AclEntry::Tag::User, 1, NOBODY};
            const auto& acl = chain[1].facts.access;
            EXPECT_EQ(std::find(acl.begin(), acl.end(), searching) != acl.end(), !c.acl.empty());
            // The holder as the walk holds it, copied.
            const auto copied = kimbly::platform::Folder::held(
                kimbly::platform::place_of(holder, PlaceFor::Folder).folder, holder);
            EXPECT_EQ(copied.owner(), 0u);
            EXPECT_FALSE(named.check([](const auto&) { return true; }).refused);
            EXPECT_EQ(named.empty([](const auto&) { return true; }).entries, 1u);
            std::ofstream(package / "again.txt") << "again";
            ASSERT_EQ(::chdir(package.c_str()), 0);
            FolderEmptying dot = test_support::emptying_of(".");
            ASSERT_EQ(dot.found(), FolderEmptying::Found::Folder);
            EXPECT_FALSE(dot.named());
            EXPECT_EQ(identity_at(dot.holder()), held);
            EXPECT_EQ(kimbly::platform::folders_up_from(dot.descriptor(), ".").at(1).identity, held);
            EXPECT_EQ(dot.empty([](const auto&) { return true; }).entries, 1u);
            if (!c.writable) return;
            // One folder made where nothing was, and a way of them.
            for (const fs::path& made : {holder / "made", holder / "way" / "to" / "made"}) {
                SCOPED_TRACE(made.string());
                std::vector<fs::path> told;
                const auto folder = test_support::make_folder(made, [&](const OwnedFd& in, const fs::path& shown) {
                    EXPECT_EQ(identity_at(in), held);
                    told.push_back(shown);
                });
                EXPECT_EQ(told, std::vector<fs::path>{holder});
                EXPECT_EQ(folder.owner(), NOBODY);
            }
        }));
        fs::remove_all(holder);
    }
}

// Nobody may not search "closed": whatever stops there is named by it, by
// a path past it, from inside it (".") or by a descriptor held from before.
TEST_F(SearchedFolders, AFolderTheUserMayNotSearchIsNamedItself) {
    const fs::path closed = roots_folder("closed", 0700);
    const fs::path package = closed / "pkg";
    nobodys_folder(package / "deep");
    // Where the system has it, as the walk up names it.
    const fs::path where = fs::canonical(closed);
    const OwnedFd held(::open(package.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    ASSERT_TRUE(held.valid());
    IN_CHILD_WITH_LOG(kimbly::logger::LevelFilter::Off, ([&] {
        ASSERT_EQ(::chdir(package.c_str()), 0);
        test_support::become_nobody();
        struct Case {
            const char* name;
            std::function<void()> step;
            fs::path named;
        };
        const Case cases[] = {
            {"a folder in it, to be emptied", [&] { test_support::emptying_of(package); }, closed},
            {"a folder further down, to be made",
             [&] { test_support::make_folder(package / "deep" / "new" / "newer"); }, closed},
            {"a folder further down, to be written into", [&] { test_support::open_folder(package / "deep"); },
             closed},
            {"the way up from a folder in it", [&] { kimbly::platform::folders_up_from(held, package); }, where},
            {"the way up from \".\" inside it",
             [&] {
                 const FolderEmptying dot = test_support::emptying_of(".");
                 kimbly::platform::folders_up_from(dot.descriptor(), ".");
             },
             where},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            const auto error = error_thrown_by(c.step);
            ASSERT_TRUE(error);
            EXPECT_EQ(error->error_number(), EACCES) << error->what();
            EXPECT_EQ(error->path(), c.named) << error->what();
        }
    }));
    EXPECT_FALSE(fs::exists(package / "deep" / "new"));
}

}  // namespace

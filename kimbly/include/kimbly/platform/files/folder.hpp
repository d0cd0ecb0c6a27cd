#pragma once
// A folder opened once and reached by its descriptor from then on: what is
// made or written in it lands in that folder, whatever another user renames
// or plants on the path that named it. Below it, nothing is reached through
// a symbolic link, and an entry that is another user's is refused: such a
// tree is the user's alone, as far as the program adds to it.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string_view>

#include "kimbly/platform/paths/place.hpp"
#include "kimbly/platform/core/owned_fd.hpp"
#include "kimbly/platform/access/user.hpp"

namespace kimbly::platform {

class RunLocks;

// Who may use a folder: its permission bits (set-group-id and sticky bits
// included) and its group.
struct FolderAccess {
    std::uint32_t mode = 0;
    GroupId group = 0;
    bool operator==(const FolderAccess&) const = default;
};

// Whose entries a folder takes as its user's own.
using OwnerJudge = std::function<bool(UserId)>;

// What stands where a rehearsal would write and would refuse the write.
enum class InTheWay {
    Link,       // a symbolic link, never followed
    WrongKind,  // no regular file where a file goes, or no folder where a folder goes
    Refused,    // of the right kind, but another user's, or one the user may not write or make an entry in
};

// What a rehearsal found of the files it would write, each named as
// messages name it.
struct Rewrites {
    // Each file, and whether it is there already holding other content than
    // what would be written to it last; a file where something else stands
    // in the way, or below it, counts as new.
    std::map<std::filesystem::path, bool> files;
    // Each entry, on the way to a file or where the file goes, that the
    // write would refuse.
    std::map<std::filesystem::path, InTheWay> in_the_way;
};

class Folder {
public:
    // No folder; valid() is false.
    Folder() = default;

    // The folder `place` is (found with PlaceFor::Folder), or, for a place
    // with a name, the folder of that name in it, a link there not
    // followed; named place.shown in messages. Throws Error.
    static Folder at(const Place& place);
    // Makes the folder `place` names (found with PlaceFor::Making), first
    // the folders place.missing names below place.folder, each reached from
    // the one before it, so that nothing is walked from the root again.
    // Throws Error with EEXIST when anything is there already, whoever made
    // it: a folder made by another is never taken for the one the program
    // made. `before_making` is told of the folder the first folder is made
    // in (place.folder, or a missing one that another user made meanwhile)
    // before anything is made in it.
    static Folder make(const Place& place, const BeforeMaking& before_making = {});
    // Makes the folder `name` in the opened folder `holder`, named `path` in
    // messages, as make() does: nothing is walked again, so the folder lands
    // in `holder` whatever was renamed or linked on the way to it.
    static Folder make_in(const OwnedFd& holder, const std::filesystem::path& name, std::filesystem::path path);
    // The folder opened as `folder`, named `path` in messages: a copy of
    // the descriptor, which stays open when `folder` is closed and may do
    // what `folder` may (one opened only to be walked from stays so).
    static Folder held(const OwnedFd& folder, std::filesystem::path path);

    bool valid() const { return fd_ != nullptr; }
    // The same folder, taking the entries of the owners `owners` accepts
    // (as a team's members) as the user's own, and so do the folders
    // reached from it. By default only the user's are.
    Folder trusting(OwnerJudge owners) const;
    // The same folder, whose writes, and those of the folders reached from
    // it, each take the lock of the folder they write into from `locks`
    // first, while its owner keeps them (a rehearsal takes none). The
    // folder's own is held already.
    Folder locking(std::weak_ptr<RunLocks> locks) const;
    // The same folder for a rehearsal of what is to be written: folder()
    // and write_file() judge each step as they would take it, and throw
    // what they would throw, but make and write nothing, so that a run that
    // would be refused half-way is refused before it changes anything. A
    // folder missing in a rehearsal is taken as one that a write before it
    // would have made. Given `rewrites`, the rehearsal notes in it each file
    // that write_file() would write, and whether that changes it, so that
    // what a run would lose can be told before the run; and what stands in
    // the way of a write it notes there too, instead of refusing it, taking
    // what lies below it as new, so that the files past it are still
    // compared: a run that empties the folder first removes it anyway.
    Folder rehearsal(std::shared_ptr<Rewrites> rewrites = nullptr) const;
    bool rehearsing() const { return rehearsal_; }
    // The path it was opened by, and joined below it: the name messages use.
    const std::filesystem::path& path() const { return path_; }
    const OwnedFd& descriptor() const { return *fd_; }

    UserId owner() const;
    FolderAccess access() const;
    // Gives the folder `access`: its group first (kept as it is when the user
    // may not give that group), then its mode. Throws Error.
    void set_access(const FolderAccess& access) const;

    // The folder `relative` below this one, each part reached from the one
    // before it and, with MissingFolders::Create, made when missing. A part
    // that is a link or another user's is refused, and so, before anything
    // is made, is a `relative` that leads out of it ("..", or from the root). Throws Error worded
    // "Cannot create the folder <path>" (or, with MissingFolders::Fail,
    // "Cannot open the folder <path>").
    // What is made in a team's folder (set-group-id, writable by its group,
    // which the process runs with, and without a default ACL) is left to
    // the team whatever the umask: its group gets the read, write and
    // search the owner has. Elsewhere the umask or the default ACL decides.
    Folder folder(const std::filesystem::path& relative, MissingFolders missing = MissingFolders::Create) const;

    // Creates the file `relative` below this folder, or truncates the
    // user's own, and writes `content` unchanged. An existing entry that is
    // a link, no regular file or another user's is refused, never followed.
    // (Another user's, here and below, is one the folder does not take as
    // the user's own: see trusting().) A file made is left to the team in a
    // team's folder, as folder() says; one there already keeps its mode.
    // Throws Error worded "Cannot write <path>", or, for its folder,
    // as folder() does.
    void write_file(const std::filesystem::path& relative, std::string_view content,
                    MissingFolders missing = MissingFolders::Create) const;
    // The file write_file() would write, made or truncated as it makes it,
    // and opened for writing. In a rehearsal, judged only: no descriptor.
    OwnedFd create_file(const std::filesystem::path& relative, MissingFolders missing = MissingFolders::Create) const;

private:
    Folder(OwnedFd fd, std::filesystem::path path);

    // Shared by copies: a copy names the same opened folder.
    std::shared_ptr<const OwnedFd> fd_;
    std::filesystem::path path_;
    OwnerJudge owners_;  // none: the user alone
    std::weak_ptr<RunLocks> locks_;  // the run's, which outlive no run
    bool rehearsal_ = false;
    // In a rehearsal, a folder that would be made: fd_ is the one that
    // would hold it, and everything below it would be new.
    bool missing_ = false;
    std::shared_ptr<Rewrites> rewrites_;

    // A rehearsal that notes rewrites, and what is in their way.
    bool noting() const { return rehearsal_ && rewrites_ != nullptr; }
    // write_file() in such a rehearsal.
    void note_write(const std::filesystem::path& relative, std::string_view content, MissingFolders missing) const;

    // Whether an entry of `owner`'s is the user's own here: see trusting().
    bool takes_as_users_own(UserId owner) const;
};

}  // namespace kimbly::platform

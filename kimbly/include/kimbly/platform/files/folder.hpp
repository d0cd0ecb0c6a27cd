#pragma once
// A folder opened once and reached by its descriptor from then on: what is
// made or written in it lands in that folder, whatever another user renames
// or plants on the path that named it. Below it, nothing is reached through
// a symbolic link, what is made is made exclusively, and an entry that is
// another user's is refused: such a tree is the user's alone, as far as the
// program adds to it. Whose entries count as the user's own, the run's
// locks, team sharing and rehearsals are pieces wrapped around this handle
// (writing_folder.hpp), which tell its walks what to do at each step.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>

#include "kimbly/platform/access/user.hpp"
#include "kimbly/platform/core/owned_fd.hpp"
#include "kimbly/platform/paths/place.hpp"

namespace kimbly::platform {

// Who may use a folder: its permission bits (set-group-id and sticky bits
// included) and its group.
struct FolderAccess {
    std::uint32_t mode = 0;
    GroupId group = 0;
    bool operator==(const FolderAccess&) const = default;
};

// Whose entries a folder takes as its user's own.
using OwnerJudge = std::function<bool(UserId)>;

// What stands where a write goes, or on the way there, and refuses it.
enum class InTheWay {
    Link,       // a symbolic link, never followed
    WrongKind,  // no regular file where a file goes, or no folder where a folder goes
    Refused,    // of the right kind, but another user's, or one the user may not write or make an entry in
};

// What the walks below a folder do at each step beyond the rules every
// write keeps; each piece wrapped around a folder fills in its own part.
// By default: only the user's entries are theirs, and nothing else is done.
struct BelowSteps {
    // Whose entries are the user's own; the user's alone when none.
    OwnerJudge owners = {};
    // Told of each folder and file made, in the folder `holder`, before
    // anything is made in it or written to it.
    std::function<void(int holder, int made, const std::filesystem::path& shown)> made = {};
    // Told of each folder reached below, before anything is made in it.
    std::function<void(const OwnedFd& folder, const std::filesystem::path& shown)> reached = {};
    // Judged only: each step is judged as it would be taken, and refused as
    // it would be, but nothing is made or written; a folder missing on the
    // way is taken as one a write before it would have made.
    bool judged_only = false;
    // Told of what stands in the way of a write, with `noted` true, where
    // it would otherwise be refused. What lies past something in the way of
    // the walk, or past a folder that would be made, is new: the walk stops
    // short there. Past another user's folder it goes on, only reading.
    std::function<bool(const std::filesystem::path& entry, InTheWay what)> noted = {};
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
    // before anything is made in it, and `steps.made` of the folder made.
    static Folder make(const Place& place, const BeforeMaking& before_making = {}, const BelowSteps& steps = {});
    // Makes the folder `name` in the opened folder `holder`, named `path` in
    // messages, as make() does: nothing is walked again, so the folder lands
    // in `holder` whatever was renamed or linked on the way to it.
    static Folder make_in(const OwnedFd& holder, const std::filesystem::path& name, std::filesystem::path path,
                          const BelowSteps& steps = {});
    // The folder opened as `folder`, named `path` in messages: a copy of
    // the descriptor, which stays open when `folder` is closed and may do
    // what `folder` may (one opened only to be walked from stays so).
    static Folder held(const OwnedFd& folder, std::filesystem::path path);

    bool valid() const { return fd_ != nullptr; }
    // The path it was opened by, and joined below it: the name messages use.
    const std::filesystem::path& path() const { return path_; }
    // The name messages use for `relative` below it: a "." in it names nothing.
    std::filesystem::path shown_below(const std::filesystem::path& relative) const;
    const OwnedFd& descriptor() const { return *fd_; }

    UserId owner() const;
    FolderAccess access() const;
    // Gives the folder `access`: its group first (kept as it is when the user
    // may not give that group), then its mode. Throws Error.
    void set_access(const FolderAccess& access) const;

    // The folder `relative` below this one, each part reached from the one
    // before it and, with MissingFolders::Create, made when missing. A part
    // that is a link or another user's is refused, and so, before anything
    // is made, is a `relative` that leads out of it ("..", or from the
    // root). Throws Error worded "Cannot create the folder <path>" (or, with
    // MissingFolders::Fail, "Cannot open the folder <path>"); a refusal of
    // another user's entry (a link too) is a SaveRefused, whose facts tell
    // whether the user may remove it.
    Folder folder(const std::filesystem::path& relative, MissingFolders missing = MissingFolders::Create) const;

    // Creates the file `relative` below this folder, or truncates the
    // user's own, and writes `content` unchanged. An existing entry that is
    // a link, no regular file or another user's is refused, never followed.
    // A file there already keeps its mode. Throws Error worded "Cannot write
    // <path>", or, for its folder, as folder() does; a refusal of another
    // user's entry is a SaveRefused, as for folder().
    void write_file(const std::filesystem::path& relative, std::string_view content,
                    MissingFolders missing = MissingFolders::Create) const;
    // The file write_file() would write, made or truncated as it makes it,
    // and opened for writing.
    OwnedFd create_file(const std::filesystem::path& relative, MissingFolders missing = MissingFolders::Create) const;

    // The walks below it as the pieces wrapped around it take them, `steps`
    // telling what each does beyond the rules above. With `short_of_it`,
    // this folder is one that would be made (see BelowSteps::noted), and
    // so is all below it: only the names are judged.
    struct Below;
    Below below(const std::filesystem::path& relative, MissingFolders missing, const BelowSteps& steps,
                bool short_of_it = false) const;
    // The file `relative` as create_file() makes or opens it with `steps`;
    // judged only (no descriptor) where the steps say so.
    OwnedFd file_below(const std::filesystem::path& relative, MissingFolders missing, const BelowSteps& steps,
                       bool short_of_it = false) const;
    // write_file() with `steps`.
    void write_below(const std::filesystem::path& relative, std::string_view content, MissingFolders missing,
                     const BelowSteps& steps, bool short_of_it = false) const;

private:
    Folder(OwnedFd fd, std::filesystem::path path);

    // Shared by copies: a copy names the same opened folder.
    std::shared_ptr<const OwnedFd> fd_;
    std::filesystem::path path_;
};

// Where a walk below a folder ended.
struct Folder::Below {
    Folder folder;
    // The walk stopped short at `folder`, where what it was to reach would
    // be made.
    bool short_of_it = false;
};

}  // namespace kimbly::platform

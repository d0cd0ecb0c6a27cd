#pragma once
// The one door from a path into the layer. The path is walked one part at
// a time, each part reached from the folder opened before it, so that no
// part can be swapped between its judgement and its use; what the program
// holds from then on is the folder the walk opened and a name in it, and
// every other function of the layer takes that, or a descriptor, never a
// path: nothing walks the same path twice.
//
// A symbolic link on the way is judged by its owner, who chose where it
// leads, wherever it lies: the user's own links and root's are followed;
// another user's only on the way to an entry that is read (PlaceFor), and
// there only where its owner could have put any entry at its name anyway,
// as a writer of a folder without the sticky bit or the owner of one with
// it. Another user cannot then aim the user's writes at a file they could
// not write themselves, nor lead a read anywhere a file of their own could
// not have stood.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "kimbly/platform/core/owned_fd.hpp"
#include "kimbly/platform/core/file_identity.hpp"

namespace kimbly::platform {

enum class MissingFolders {
    Fail,
    Create,
    // place_of: the walk stops at the first missing folder, and the place
    // is where it stopped (see Place::missing), so that what is missing is
    // made from there without a second walk.
    Stop,
};

// Told of the folder the first missing folder of a path is to be made in,
// and of that folder's path as the walk reached it, before anything is
// made: it refuses by throwing, and then nothing is left behind. The
// folder is opened only to be walked from and looked at (O_PATH), since
// making a folder in it takes no right to list it: what judges it looks
// at it and looks names up in it, and lists nothing.
using BeforeMaking = std::function<void(const OwnedFd& holder, const std::filesystem::path& shown)>;

// What the program is to do at the place: it decides which links the walk
// follows and what the path's last name stands for.
enum class PlaceFor {
    // Reading the entry the path names. A link, the last one too, is
    // followed when the user or root owns it, or when its owner could have
    // put any entry at its name anyway (a writer of a folder without the
    // sticky bit, the owner of one with it). A path that ends at a folder
    // is the place of that folder itself.
    Reading,
    // Making or writing an entry under the path's last name, which is
    // taken as written: a link there is the entry, never followed. Only the
    // user's and root's links lead to its folder, since nobody may aim the
    // user's writes at a folder they could not write themselves.
    Making,
    // The folder the path names, a link at its end followed as Making
    // follows links: the place is the folder itself.
    Folder,
    // Saving to the entry the path names. A link, the last one too, is
    // followed as Making follows links, so that a save lands where the
    // user's link leads and the link stays; one it does not follow is
    // refused as SaveRefused, which states the facts. A folder on the way
    // that is missing or closed is no error yet: the place tells it
    // (`unreachable`), and the save names it when it is made.
    Saving,
};

// What an entry found is, as far as the layer's callers tell kinds apart.
enum class EntryKind { File, Folder, Device, Other };

// How a path is walked, beyond the rules every walk keeps.
struct PlaceWay {
    // Making and Folder: a missing folder on the way (0777 less the umask)
    // is made and then judged like one that was there.
    MissingFolders missing = MissingFolders::Fail;
    BeforeMaking before_making = {};
    // The opened folder a relative path starts from, named `from_shown`;
    // the working folder when none.
    const OwnedFd* from = nullptr;
    std::filesystem::path from_shown = {};
};

// Where a path leads, found by one walk.
struct Place {
    // The folder the entry lies in, opened to reach what it holds, not to
    // be read: a folder the user may only pass through holds files too.
    OwnedFd folder;
    // The entry's name in `folder`; empty when the place is the folder
    // itself.
    std::string name;
    // The path as it was given: what messages name.
    std::filesystem::path shown;
    // `folder` as the walk reached it, links followed, for messages; with
    // `unreachable`, the folder on the way that could not be reached.
    std::filesystem::path folder_shown;
    // The entry the walk found there, as it looked at it, and its kind;
    // none when nothing had that name yet (or for a descriptor's name).
    std::optional<FileIdentity> found = std::nullopt;
    EntryKind found_kind = EntryKind::Other;
    // A name in the system's process folders (/proc/self/fd/N, and
    // /dev/stdin, which leads there): a link of the system's own to a
    // descriptor's file, which only opening it through the name reaches.
    bool descriptor_name = false;
    // Saving: the system's number (ENOENT, EACCES, ENOTDIR) for the folder
    // `folder_shown` on the way, missing or closed; `folder` is then none.
    int unreachable = 0;
    // With MissingFolders::Stop, where folders on the way are missing: the
    // folders to be made below `folder`, the deepest there is, the missing
    // one first; `name` is to lie in the last. Empty when none is missing.
    std::filesystem::path missing = {};
};

// The place `path` leads to, for `purpose`. Only searching the folders on
// the way is asked of the user: none of them is opened to be read. Throws
// Error naming `path` (for Making, the folder the last name lies in): with
// the system's number for a folder on the way that is missing (ENOENT,
// ENOTDIR; for Saving, the place tells these instead) or for a loop of
// links (ELOOP), or a refusal naming the link that was not followed. A
// folder on the way that the user may not search (EACCES) is named itself,
// for Making and Folder (for Reading, the error names `path`; for Saving,
// the place tells it).
// Nothing there yet is no error: the place is where it would be.
Place place_of(const std::filesystem::path& path, PlaceFor purpose, const PlaceWay& way = {});

// The file at `place`: the entry found there, or for a descriptor's name
// the file the descriptor is open on, looked at through the name; none
// when there is none.
std::optional<FileIdentity> identity_of(const Place& place);

// `path` without separators at its end, which would have the walk follow a
// link that the path names: the path whose Making place is the entry
// itself, to be removed.
std::filesystem::path without_trailing_separators(const std::filesystem::path& path);

}  // namespace kimbly::platform

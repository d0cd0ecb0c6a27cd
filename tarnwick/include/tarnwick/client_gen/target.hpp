#pragma once
// The target folder of client generation: what may receive packages, what
// may be cleared first, and whether what it holds may be built and run.
// Every check throws before anything is written or removed, and every
// failure names the path it is about. A path is read as the system reads
// it: a `..` after a link leads above where the link leads.
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include <kimbly/platform/files/folder.hpp>
#include <kimbly/platform/files/folder_removal.hpp>

#include "tarnwick/client_gen/reads_above.hpp"

namespace tarnwick::client_gen {

// `path` quoted as messages show names (kimbly::quoted_text).
std::string quoted(const std::filesystem::path& path);

// Throws Error when `target` is empty or is something other than a folder.
// Gives what it found there, held for prepare_target: the target is walked
// from the root this once, and folders missing on the way are made from
// where that walk stopped.
kimbly::platform::FolderRemoval check_target(const std::filesystem::path& target);

// What preparing the target asks.
struct TargetUse {
    bool clean = true;  // removed and made again, else kept and added to
    // Its packages are built or run: the folders on its way must be out of
    // reach of anyone the user does not trust, and so, when kept, must
    // everything in it.
    bool builds = false;
    // What the tools building its packages look for in every folder above
    // them, for each language asked whose tools do: the folders above the
    // target must then be out of reach of additions by anyone the user does
    // not trust, and what each looks for there is judged.
    std::vector<ReadsAbove> reads_above = {};
    // What generating into a folder, as it is, would write there: each file,
    // and whether that changes it. Throws what would refuse those writes.
    // It tells what a run that a refusal advises would lose; without it,
    // only whether that run would pass is weighed.
    std::function<kimbly::platform::Rewrites(const kimbly::platform::Folder&)> written = {};
    // Decides only: every check is made as the run would make it, but
    // nothing is removed or made, and a refusal weighs no ways out.
    bool rehearsal = false;
};

// The folder packages are generated into, from what check_target found at
// `target`, which it names in messages. The folder of this program, one
// that holds it and one inside it are refused in every mode: the program's
// own files are never a target. With `clean` it is
// cleared, then made by the program itself, with the group, mode (less
// write for everyone), ACLs and other extended attributes of the folder it
// replaces; a group the user may not give, which lets in nobody but that
// folder's owner and root, goes with its owner. It is made before that
// folder is removed, so that what it
// cannot keep is an Error while nothing is removed yet, and put in its
// place after: an Error when something else made it first, since another
// user could have. Otherwise it is
// opened, made when missing, and refused when its owner is not trusted.
// Before anything is removed, the target must not be the root, a folder
// directly under it, the home folder or what holds it, or what holds the
// current folder; nor a link, a mount point or what holds one, or what
// holds an entry the user may not remove or may not trust. A folder made is
// made in the folder that held what was found, and for a package that is
// to be built, that folder and those above it are checked before anything
// is made or removed, as is what the target made again gives what is made
// in it: the group it gets, and the write the umask leaves that group and
// everyone. A refusal offers a way out only as ways_out() weighs it.
//
// In a rehearsal, it gives the folder that the run would empty or keep, or
// none where it would make one, and changes nothing.
kimbly::platform::Folder prepare_target(kimbly::platform::FolderRemoval found, const std::filesystem::path& target,
                                        const TargetUse& use);

// Throws Error unless no one outside the user's trust could change the
// package folder, the folders on its way, or anything in it: a package
// another user could have changed is never built or run.
void check_package_tree(const kimbly::platform::Folder& package);

}  // namespace tarnwick::client_gen

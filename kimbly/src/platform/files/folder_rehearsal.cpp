/*
 * FolderRehearsal lets a save be judged without being done. rehearse switches the folder steps to
 * judging only and, where a rewrites_ record is kept, makes them note each entry that stands in
 * their way. note_write then judges one file the way a real write would: it notes what blocks it
 * and whether its content would change. Both write into the rewrites_ maps, keyed by the path as
 * shown.
 */
#include "kimbly/platform/files/folder_rehearsal.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdint>

#include "kimbly/platform/core/error.hpp"
#include "kimbly/platform/files/files.hpp"
#include "platform/paths/folder_steps.hpp"

namespace kimbly::platform {

namespace fs = std::filesystem;

void FolderRehearsal::rehearse(BelowSteps& steps) const {
    steps.judged_only = true;
    if (!rewrites_) return;
    // Each obstacle the steps meet is recorded under its entry; a later note for the same entry
    // replaces the earlier one.
    steps.noted = [rewrites = rewrites_](const fs::path& entry, InTheWay what) {
        rewrites->in_the_way[entry] = what;
        return true;
    };
}

void FolderRehearsal::note_write(const Folder& folder, bool short_of_it, const BelowSteps& steps,
                                 const fs::path& relative, std::string_view content, MissingFolders missing) const {
    // The folders on the way note what stands in theirs.
    const Folder::Below holder = relative.has_parent_path()
                                     ? folder.below(relative.parent_path(), missing, steps, short_of_it)
                                     : Folder::Below{folder, short_of_it};
    const fs::path shown = folder.shown_below(relative);
    bool& changes = rewrites_->files[shown];
    // Reset to false first, so a path the steps fall short of, or one blocked below, is recorded
    // as unchanged.
    changes = false;
    if (holder.short_of_it) return;
    const fs::path name = relative.filename();
    if (names_no_entry(name.native())) {
        throw Error(Operation::Open, shown, EISDIR).worded_quoting("Cannot write");
    }
    const int dir = holder.folder.descriptor().get();
    struct stat found {};
    const bool there = ::fstatat(dir, name.c_str(), &found, AT_SYMLINK_NOFOLLOW) == 0;
    if (!there && errno != ENOENT) throw Error(Operation::LookAt, shown, errno);
    // Anything but a regular file at the name is recorded as a link or as the wrong kind, and
    // nothing is read from it.
    if (there && !S_ISREG(found.st_mode)) {
        rewrites_->in_the_way[shown] = S_ISLNK(found.st_mode) ? InTheWay::Link : InTheWay::WrongKind;
        return;
    }
    try {
        // Judged as the write would judge it.
        holder.folder.file_below(name, missing, steps);
    } catch (const Error&) {
        rewrites_->in_the_way[shown] = InTheWay::Refused;
    }
    // With nothing at the name yet, the file's entry stays at false.
    if (!there) return;
    const OwnedFd file(::openat(dir, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!file.valid()) {
        // One the user may write but not read would be lost unseen.
        changes = errno != ENOENT;
        return;
    }
    struct stat status {};
    if (::fstat(file.get(), &status) != 0) throw Error(Operation::LookAt, shown, errno);
    // The size is compared first, so a file of another length is never read; for example, 10 bytes
    // on disk against 12 to write counts as a change at once.
    changes = static_cast<std::uintmax_t>(status.st_size) != content.size() || read_all(file) != content;
}

}  // namespace kimbly::platform

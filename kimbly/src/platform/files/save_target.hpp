#pragma once
// What a save of a path writes, and the one place that knows the kinds of
// it: a file, replaced whole or written in place; one of the program's own
// descriptors (/dev/stdout, /dev/fd/N), written through the descriptor
// whatever it is open on (a socket cannot be opened by name, and a file
// opened since may have taken its number's name); or something that takes
// the bytes itself and is never replaced: a device, a pipe, a name in the
// system's process folders.
//
// What a check opens for a save written in place, or for a save into what
// takes the bytes itself, is kept for the save: nothing at the name is
// opened again, so whatever takes the name in between (a pipe, a link,
// another user's file) is never written, and never waited on.
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>

#include "kimbly/platform/files/landing_place.hpp"
#include "kimbly/platform/files/judged_save.hpp"
#include "kimbly/platform/core/owned_fd.hpp"
#include "kimbly/platform/files/save_way.hpp"
#include "kimbly/platform/paths/place.hpp"
#include "platform/this_process/signals.hpp"

namespace kimbly::platform {

// Whether an operation is made, or only judged: a check throws what the
// operation would, and leaves nothing behind.
enum class SaveMode { Check, Do };

// What a save writes into: a private temporary file beside the target,
// named in `temporary`, or (with `temporary` empty) the target itself.
// Empty after a check.
struct OpenedSave {
    OwnedFd fd;
    std::string temporary;
};

class SaveTarget {
public:
    // Holds the save at `place`, which the door found for Saving: the
    // folder it opened, the name and what was there. Throws Error as
    // reach_save() tells.
    explicit SaveTarget(Place place);
    // Removes the file a check made that no save took: a program that stops
    // before it saves leaves nothing behind.
    ~SaveTarget();
    SaveTarget(const SaveTarget&) = delete;
    SaveTarget& operator=(const SaveTarget&) = delete;

    const std::filesystem::path& path() const { return path_; }

    // Where a save lands now; none for what is never replaced and holds no
    // file (a device, a pipe, a socket).
    std::optional<LandingPlace> place() const;

    // Asks `check` about where the save lands now; nothing for no check. A
    // link that came to the name is replaced itself, yet what it leads to is
    // asked about too.
    void check_place(const PlaceCheck& check) const;

    // What a save made `way` writes, once `check` let where it lands pass.
    // Replaced, a file gets a private temporary file beside it, which takes
    // the old file's owner, extended attributes and mode; written in place,
    // it is created or opened (by a check, which keeps it), and emptied only
    // when the save is made. What is never replaced is opened itself (by a
    // check, which keeps it), and written as a blocking pipe or device: a
    // full pipe waits for its reader. Throws Error.
    OpenedSave open(SaveWay way, SaveMode mode, const PlaceCheck& check) const;

    // Puts the temporary file in the target's place, unless `check` refuses
    // what is there now. Throws Error.
    void put_in_place(const std::string& temporary, const PlaceCheck& check) const;
    // Waits until the folder holds the file for good: without this a power
    // cut right after a rename can bring the old file back. Throws Error.
    void sync_folder() const;
    void remove_temporary(const std::string& temporary) const noexcept;

    // What became of the place the save was made in (saved_place()).
    SavedPlace saved_place() const;

private:
    enum class Kind { File, Descriptor, Stream, Unreachable };

    // The regular file at the name in the held folder now; none when there
    // is none (a link there is replaced itself).
    struct FileNow {
        OwnedFd entry;
        struct stat status {};
    };
    std::optional<FileNow> file_now() const;

    void refuse_what_cannot_be_replaced(const FileNow& file) const;
    OpenedSave open_temporary(SaveMode mode) const;
    OpenedSave open_file_in_place(SaveMode mode, const PlaceCheck& check) const;
    OwnedFd open_live_file(const PlaceCheck& check) const;
    void check_kept_file(const PlaceCheck& check) const;
    OwnedFd open_descriptor(SaveMode mode) const;
    OwnedFd open_stream(SaveWay way, SaveMode mode) const;
    OwnedFd open_stream_now(SaveWay way) const;

    std::filesystem::path path_;
    // The folder the walk reached (or, unreachable, the one it could not),
    // named as `path_` is, for messages.
    std::filesystem::path folder_shown_;
    Kind kind_ = Kind::File;
    Place at_;
    bool in_proc_ = false;
    int descriptor_ = -1;
    // How the system names the folder judged, to tell later that it moved;
    // empty where the system does not say.
    std::filesystem::path folder_name_;
    // What a check opened for the save, kept for it (see open); `made_`
    // when it is a file the check made and no save took yet.
    mutable OwnedFd kept_;
    mutable bool made_ = false;
    // The file made, held for removal should a signal stop the program
    // before a save takes it.
    mutable RemovedAtStop made_at_stop_;
    // The file a save wrote in place, to tell where it lies once written.
    mutable OwnedFd written_;
};

}  // namespace kimbly::platform

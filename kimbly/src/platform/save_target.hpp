#pragma once
// What a save of a path writes, and the one place that knows the kinds of
// it: a file, replaced whole or written in place; one of the program's own
// descriptors (/dev/stdout, /dev/fd/N), written through the descriptor
// whatever it is open on (a socket cannot be opened by name, and a file
// opened since may have taken its number's name); or something that takes
// the bytes itself and is never replaced: a device, a pipe, a name in the
// system's process folders.
#include <filesystem>
#include <optional>
#include <string>

#include "kimbly/platform/file_identity.hpp"
#include "kimbly/platform/owned_fd.hpp"
#include "path_walk.hpp"

namespace kimbly::platform {

class SaveTarget {
public:
    // Judges `path` as a save of it treats it, reaching the folder of a file
    // through folders it opened. Throws Error naming `path` for what can be
    // no save at all: a folder, a link another user planted in a shared
    // folder, a name the system refuses, a standard descriptor that was
    // closed when the program started.
    explicit SaveTarget(const std::filesystem::path& path);

    // Where a save lands now; none for what is never replaced and holds no
    // file (a device, a pipe, a socket).
    std::optional<SavePlace> place() const;

    // Asks `check` about where the save lands; nothing for no check.
    void check_place(const PlaceCheck& check) const;

    // A new file to be put in the place of the target: a private temporary
    // file beside it, which takes the old file's owner, extended attributes
    // and mode, its name given in `temporary`. What is never replaced is
    // opened itself, and `temporary` stays empty. Throws Error.
    OwnedFd open_replacement(std::string& temporary) const;
    // Puts the temporary file in the target's place, unless `check` refuses
    // what is there now. Throws Error.
    void put_in_place(const std::string& temporary, const PlaceCheck& check) const;
    // Waits until the folder holds the file for good: without this a power
    // cut right after a rename can bring the old file back. Throws Error.
    void sync_folder() const;
    void remove_temporary(const std::string& temporary) const noexcept;
    // Throws the Error that open_replacement would, and changes nothing.
    void check_replacement() const;

    // The target opened to be written in place: a file is created, or
    // truncated once `check` let the file opened pass. Throws Error.
    OwnedFd open_in_place(const PlaceCheck& check) const;
    // Throws the Error that open_in_place would, and changes nothing: an
    // existing file is opened without truncation, a new one is made and
    // removed at once.
    void check_in_place() const;

private:
    enum class Kind { NewFile, File, Descriptor, Stream, Unreachable };

    std::optional<SavePlace> place_now() const;
    void refuse_what_cannot_be_replaced() const;
    void check_stream() const;
    OwnedFd open_stream(int flags) const;
    OwnedFd open_temporary(std::string& temporary) const;
    OwnedFd copy_of_descriptor() const;
    [[noreturn]] void throw_unreachable_for_replacement() const;

    std::filesystem::path path_;
    Kind kind_ = Kind::NewFile;
    PathEnd end_;
    bool in_proc_ = false;
    int descriptor_ = -1;
};

}  // namespace kimbly::platform

#pragma once
// Writing a file whole or not at all. The content goes into a temporary file
// beside the file it replaces, which is synced to disk and only then renamed
// over it, and the folder is synced after the rename: a full disk, a full
// file-size limit, a failing writer, a crash mid-write or a power cut leave
// the old file as it was. Every save of the program goes through here.
#include <cstddef>
#include <memory>
#include <string>

#include "kimbly/platform/core/error.hpp"
#include "kimbly/platform/files/file_writer.hpp"
#include "kimbly/platform/files/files_in_use.hpp"
#include "kimbly/platform/files/judged_save.hpp"
#include "pakko/io.hpp"

namespace kimbly::platform {

class FileReplacement {
public:
    // Opens a temporary file of its own beside the file of `target`
    // (reach_save): in the folder reached then, beside the file at the end
    // of any of the user's links, which stay links. Several writers of one
    // file, in this process or others, never share one. The temporary file
    // is private until it has taken the old file's owner, its group where
    // the user may give it, its extended attributes, the access ACL among
    // them, and its mode; an owner or attribute that cannot be kept
    // (another user's file, for anybody but the superuser) refuses the
    // save. Its name is random, so that nobody can take it first.
    //
    // Refused, before anything is written: a file the user may not open for
    // writing ("Permission denied", as opening it would be); one the rename
    // could not replace (a mount point, another user's file in a sticky
    // folder); where no temporary file can be made (a missing folder, or
    // one closed to the user), naming that folder: a file is never
    // rewritten in place. And, given `in_use`, a file of that list other
    // than `own`, judged again just before the rename.
    //
    // One of the program's own descriptors (/dev/stdout, /dev/fd/N) is
    // written through the descriptor, whatever it is open on; a device or a
    // pipe is written through what a check of the target opened, or else by
    // its name; neither holds anything to lose, and neither is replaced. A
    // pipe no program reads from is refused rather than waited on; one with
    // a reader is written as a pipe: the writer waits for its reader.
    // Throws Error.
    explicit FileReplacement(ReachedSave target, std::size_t buffer_size = 8192, const FilesInUse* in_use = nullptr,
                             const FilesInUse::Entry* own = nullptr);
    // Without a commit the temporary file is removed: the old file stays.
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // Buffered; its failures are thrown as Error.
    pakko::Writer& writer();

    // Writes the buffer out, syncs the file to disk and puts it in place of
    // the old one, then syncs the folder. Throws Error; the old file is
    // then untouched, unless the folder's sync failed: the new file is in
    // place, but may not outlast a power cut.
    void commit();

private:
    PlaceCheck guard() const;

    ReachedSave target_;
    const FilesInUse* in_use_;
    const FilesInUse::Entry* own_;
    std::string temporary_;  // empty for a target written itself
    std::unique_ptr<FileWriter> sink_;
    bool committed_ = false;
};

}  // namespace kimbly::platform

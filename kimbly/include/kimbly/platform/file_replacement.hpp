#pragma once
// Writing a file whole or not at all. The content goes into a temporary file
// beside the file it replaces, which is synced to disk and only then renamed
// over it, and the folder is synced after the rename: a full disk, a full
// file-size limit, a failing writer, a crash mid-write or a power cut leave
// the old file as it was. Every save of the program goes through here.
#include <cstddef>
#include <filesystem>
#include <memory>

#include "kimbly/platform/error.hpp"
#include "kimbly/platform/file_writer.hpp"
#include "pakko/io.hpp"

namespace kimbly::platform {

class FileReplacement {
public:
    // Opens a temporary file of its own beside the file `path` names (through
    // any symbolic links, which stay links), so that several writers of one
    // file, in this process or others, never share one; the new file keeps
    // the old one's permissions, and its owner and group where the user may
    // give them (as the superuser). Where no temporary file can be made (a
    // missing folder, or one closed to the user) the save fails naming that
    // folder: a file is never rewritten in place. A folder is no file to
    // save, and a link that another user owns in a sticky folder anybody may
    // write (such as /tmp) is not followed, as the system itself would not.
    // One of the program's own descriptors (/dev/stdout, /dev/fd/N) is
    // written through the descriptor, whatever it is open on; a device or a
    // pipe is written by its name; neither holds anything to lose, and
    // neither is replaced. Throws Error.
    explicit FileReplacement(const std::filesystem::path& path, std::size_t buffer_size = 8192);
    // Without a commit the temporary file is removed: the old file stays.
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // Throws the Error that opening a replacement of `path` would, and
    // leaves nothing behind: the temporary file is made and removed at once,
    // and a stream is not opened at all.
    static void check(const std::filesystem::path& path);

    // Buffered; its failures are thrown as Error.
    pakko::Writer& writer();

    // Writes the buffer out, syncs the file to disk and puts it in place of
    // the old one, then syncs the folder. Throws Error; the old file is
    // then untouched, unless the folder's sync failed: the new file is in
    // place, but may not outlast a power cut.
    void commit();

private:
    std::filesystem::path path_;       // as the caller named it, for messages
    std::filesystem::path target_;     // the file finally replaced; empty for a stream
    std::filesystem::path temporary_;  // empty for a stream
    std::unique_ptr<FileWriter> sink_;
    bool committed_ = false;
};

}  // namespace kimbly::platform

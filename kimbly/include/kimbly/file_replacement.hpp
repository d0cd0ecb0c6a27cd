#pragma once
// Writing a file whole or not at all. The content goes into a temporary file
// beside the file it replaces, which is synced to disk and only then renamed
// over it: a full disk, a failing writer or a crash mid-write leave the old
// file as it was. Every save of the program goes through here.
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>

#include "pakko/io.hpp"

namespace kimbly {

// A failure of the file itself, as opposed to one of the content written
// into it; `what()` is the quoted path, ": " and the cause.
class FileError : public pakko::IoError {
public:
    FileError(const std::filesystem::path& path, const pakko::IoError& cause);
    const std::filesystem::path& path() const { return path_; }
    // The operating system's text alone, without the path.
    const std::string& cause() const { return cause_; }

private:
    std::filesystem::path path_;
    std::string cause_;
};

class FileReplacement {
public:
    // Opens a temporary file of its own beside the file `path` names (through
    // any symbolic links, which stay links), so that several writers of one
    // file, in this process or others, never share one. The file is rewritten
    // in place, without the protection of the rename, where no temporary file
    // may be made because the folder is closed to the user, and where `path`
    // names a device or a pipe, which a rename must never replace. Throws
    // FileError.
    explicit FileReplacement(const std::filesystem::path& path, std::size_t buffer_size = 8192);
    // Without a commit the temporary file is removed: the old file stays.
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // Buffered; its failures are thrown as FileError.
    pakko::Writer& writer();

    // Writes the buffer out, syncs the file to disk and puts it in place of
    // the old one. Throws FileError; the old file is then untouched.
    void commit();

private:
    class Sink;
    std::filesystem::path path_;       // as the caller named it, for messages
    std::filesystem::path target_;     // the file finally replaced
    std::filesystem::path temporary_;  // empty when written in place
    std::unique_ptr<Sink> sink_;
    bool committed_ = false;
};

}  // namespace kimbly

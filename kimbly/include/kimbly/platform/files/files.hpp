#pragma once
// Files read at a place the door found (place_of): whole at once, as the
// program's inputs, or as they come, such as a file still being written.
// A file the user keeps is saved through FileReplacement, and files are
// made through Folder.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "kimbly/platform/core/file_identity.hpp"
#include "kimbly/platform/paths/place.hpp"
#include "kimbly/platform/core/owned_fd.hpp"

namespace kimbly::platform {

// A file opened for reading at a place the door found (place_of, with
// PlaceFor::Reading): what is read is the entry the walk reached, by its
// name in the folder the walk opened, however its name changes afterwards.
// Every error names the file as the place shows it, and the operation.
class FileReader {
public:
    static constexpr std::size_t NO_LIMIT = std::numeric_limits<std::size_t>::max();

    // Throws Error: Operation::Open for what cannot be opened (missing,
    // closed to the user, replaced since the walk looked at it), Read for a
    // folder, which opens but never reads.
    explicit FileReader(const Place& place);

    // Up to out.size() bytes; 0 only at the end (or for an empty out).
    std::size_t read_some(std::span<std::byte> out);
    // Waits at most `limit` until a read would not wait (for data, the end
    // or an error, which the read then tells); says whether it came.
    bool wait_readable(std::chrono::milliseconds limit) const;
    // Every byte up to the end. A file that holds more than `max_bytes` is
    // refused once that many were read, so that a device that never ends
    // cannot fill the memory.
    std::string read_all(std::size_t max_bytes = NO_LIMIT);
    // Throws the encoding's UnexpectedEof error, naming the file: a read
    // wanted more bytes than the file had left.
    [[noreturn]] void throw_ended_early() const;

    const std::filesystem::path& path() const noexcept { return path_; }
    // The file opened, whatever has become of its name since.
    std::optional<FileIdentity> identity() const;

    // A reader of the same opened file from its start, at a position of its
    // own, so that one reading does not move the other: the file is not
    // looked for again. None for what is not a regular file, such as a pipe,
    // whose bytes a second reader would take from the first. Throws Error.
    std::optional<FileReader> second_reader() const;

private:
    FileReader(std::filesystem::path path, OwnedFd fd) : path_(std::move(path)), fd_(std::move(fd)) {}

    std::filesystem::path path_;
    OwnedFd fd_;
    // Where a second reader reads next; none for one that reads at the
    // descriptor's own position.
    std::optional<std::uint64_t> position_;
};

// Reads up to out.size() bytes from `fd`; 0 only at the end (or for an
// empty out). Throws Error without a path.
std::size_t read_some(const OwnedFd& fd, std::span<std::byte> out);

// Every byte from `fd` up to its end (of a file, or of a pipe once every
// writer closed it). Throws Error without a path.
std::string read_all(const OwnedFd& fd);

// Every byte of the file at `place`, at most `max_bytes`. Throws Error
// naming the file, as FileReader.
std::string read_file(const Place& place, std::size_t max_bytes = FileReader::NO_LIMIT);

}  // namespace kimbly::platform

#pragma once
// Buffered byte sources and sinks over files (game logs).
#include <cstdio>
#include <cstddef>
#include <filesystem>
#include <vector>

#include "pakko/io.hpp"

namespace pakko {

// The IoError for an operating-system error number, with the kind that matches it.
IoError io_error_from_errno(int error_number);

class FileReader final : public Reader {
public:
    // Throws IoError when the file cannot be opened.
    explicit FileReader(const std::filesystem::path& path);
    ~FileReader() override;
    FileReader(const FileReader&) = delete;
    FileReader& operator=(const FileReader&) = delete;

    void read_exact(std::span<std::byte> out) override;
    // True when every byte of the file has been read.
    bool at_end();

private:
    std::FILE* file_;
};

class FileWriter final : public Writer {
public:
    // Creates or truncates the file; throws IoError when it cannot.
    explicit FileWriter(const std::filesystem::path& path, std::size_t buffer_size = 1 << 16);
    // Takes over `fd`, a descriptor open for writing, and closes it when done.
    FileWriter(int fd, std::size_t buffer_size);
    ~FileWriter() override;
    FileWriter(const FileWriter&) = delete;
    FileWriter& operator=(const FileWriter&) = delete;

    // Throws the IoError that creating the file would, and changes nothing:
    // an existing file is opened without truncation, a new one is made and
    // removed at once. A device or pipe is not opened: a pipe's reader would
    // take the check's close for the end of the data.
    static void check_creatable(const std::filesystem::path& path);

    void write_all(std::span<const std::byte> bytes) override;
    // Writes the buffered bytes out; a failure (full disk) is an IoError, so a
    // caller that flushes before reporting success never reports a partial file.
    void flush() override;
    // Flushes, then waits until the bytes are on the disk and closes the file;
    // afterwards nothing more may be written. A device or pipe has no disk
    // to wait for, which is no failure. Throws IoError.
    void sync_and_close();

private:
    void drain();

    int fd_;
    std::vector<std::byte> buffer_;
    std::size_t used_ = 0;
};

}  // namespace pakko

#pragma once
// Buffered writing into an open descriptor: the temporary file of a save,
// and a live file, which is written as the program goes.
#include <cstddef>
#include <filesystem>
#include <span>
#include <vector>

#include "kimbly/platform/core/owned_fd.hpp"
#include "pakko/io.hpp"

namespace kimbly::platform {

class FileWriter final : public pakko::Writer {
public:
    // Writes into `fd`, a descriptor open for writing, and closes it when
    // done; its failures name `path`, the file as the user named it.
    FileWriter(OwnedFd fd, std::filesystem::path path, std::size_t buffer_size);
    ~FileWriter() override;
    FileWriter(const FileWriter&) = delete;
    FileWriter& operator=(const FileWriter&) = delete;

    // Throws Error naming the file, as every step below.
    void write_all(std::span<const std::byte> bytes) override;
    // Writes the buffered bytes out; a failure (full disk) is an IoError, so a
    // caller that flushes before reporting success never reports a partial file.
    void flush() override;
    // Flushes, then waits until the bytes are on the disk and closes the file;
    // afterwards nothing more may be written. A device or pipe has no disk
    // to wait for, which is no failure.
    void sync_and_close();

private:
    void drain();

    OwnedFd fd_;
    std::filesystem::path path_;
    std::vector<std::byte> buffer_;
    std::size_t used_ = 0;
};

}  // namespace kimbly::platform

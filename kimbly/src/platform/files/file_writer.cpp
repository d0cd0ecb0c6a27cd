/*
 * Buffers bytes for one owned descriptor and writes them out in drain(), which flush,
 * sync_and_close and the destructor all call. Errors carry Operation::Write and the writer's path.
 * sync_and_close must be the final call, because it releases the descriptor and leaves the
 * destructor nothing to do.
 */
#include "kimbly/platform/files/file_writer.hpp"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "kimbly/platform/core/error.hpp"

namespace kimbly::platform {

FileWriter::FileWriter(OwnedFd fd, std::filesystem::path path, std::size_t buffer_size)
    : fd_(std::move(fd)), path_(std::move(path)), buffer_(buffer_size == 0 ? 1 : buffer_size) {}

FileWriter::~FileWriter() {
    if (!fd_.valid()) return;
    // Callers that care about the outcome flush first; here a failure can only be dropped.
    try {
        drain();
    } catch (const pakko::IoError&) {
    }
}

void FileWriter::write_all(std::span<const std::byte> bytes) {
    while (!bytes.empty()) {
        // Drains only when the buffer is full, so bytes wait until the buffer fills or a flush.
        if (used_ == buffer_.size()) drain();
        const std::size_t n = std::min(bytes.size(), buffer_.size() - used_);
        std::memcpy(buffer_.data() + used_, bytes.data(), n);
        used_ += n;
        bytes = bytes.subspan(n);
    }
}

void FileWriter::drain() {
    std::size_t done = 0;
    while (done < used_) {
        const ssize_t n = ::write(fd_.get(), buffer_.data() + done, used_ - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const int error_number = n < 0 ? errno : 0;
            // The buffer is emptied even on failure, so a later drain, such as the destructor's,
            // does not retry the same bytes.
            used_ = 0;
            if (error_number == 0) {
                // A write of zero bytes has no errno, so it gets the WriteZero kind.
                throw Error(Operation::Write, path_, pakko::ErrorKind::WriteZero, "failed to write whole buffer");
            }
            throw Error(Operation::Write, path_, error_number);
        }
        done += static_cast<std::size_t>(n);
    }
    used_ = 0;
}

void FileWriter::flush() { drain(); }

void FileWriter::sync_and_close() {
    drain();
    // EINVAL and EROFS mean the descriptor cannot be synced, as with a pipe, and are not treated
    // as failures.
    if (::fsync(fd_.get()) != 0 && errno != EINVAL && errno != EROFS) throw Error(Operation::Sync, path_, errno);
    if (::close(fd_.release()) != 0) throw Error(Operation::Close, path_, errno);
}

}  // namespace kimbly::platform

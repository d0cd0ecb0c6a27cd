/*
 * Byte sources readers pull from: a file read that a stop token can interrupt, a recorder that
 * replays what it kept once rewound, a memory buffer, and a buffer in front of any source.
 * read_some gives at most out.size() bytes, 0 at the end; read_exact turns a short source into
 * that source's throw_ended_early.
 */
#include "tarnwick/lib/byte_source.hpp"

#include <algorithm>
#include <cstring>

#include <kimbly/logger.hpp>
#include <kimbly/platform/files/files.hpp>
#include <kimbly/thread.hpp>
#include <pakko/memory_io.hpp>

#include "tarnwick/lib/file_failure.hpp"

namespace tarnwick {

void ByteSource::throw_ended_early() const { pakko::throw_unexpected_eof(); }

FileSource::FileSource(kimbly::platform::FileReader file, std::stop_token stop)
    : file_(std::move(file)), stop_(std::move(stop)) {}

void FileSource::wait_readable() const {
    // Polls in POLL_INTERVAL steps, so a stop request is seen within one interval and ends the
    // wait with StopRequested.
    while (true) {
        if (stop_.stop_requested()) throw kimbly::StopRequested{};
        // Data, the end or an error: the read tells which.
        if (file_.wait_readable(POLL_INTERVAL)) return;
    }
}

std::size_t FileSource::read_some(std::span<std::byte> out) {
    // Where no stop can ever be requested, the read blocks directly.
    if (stop_.stop_possible()) wait_readable();
    return file_.read_some(out);
}

void FileSource::throw_ended_early() const { file_.throw_ended_early(); }

std::optional<kimbly::platform::FileReader> reader_for_check(const kimbly::platform::FileReader& log) {
    try {
        // A second reader on the same log for checking; a failure is only warned, and the empty
        // result tells the caller no check can be made.
        return log.second_reader();
    } catch (const std::exception& error) {
        kimbly::logger::warn(LOG_CHECK_TARGET, "Could not check the game log {}", at_path(log.path(), error));
        return std::nullopt;
    }
}

std::size_t RewindableSource::read_some(std::span<std::byte> out) {
    // Before rewind every read is kept; after it the kept bytes come first, then reads go on to
    // the inner source unrecorded. With 10 bytes kept and reads of 4: 4, 4, 2, then the inner
    // source.
    if (!recording_ && replay_position_ < kept_.size()) {
        const std::size_t count = std::min(out.size(), kept_.size() - replay_position_);
        std::copy_n(kept_.begin() + static_cast<std::ptrdiff_t>(replay_position_), count, out.begin());
        replay_position_ += count;
        return count;
    }
    const std::size_t count = inner_->read_some(out);
    if (recording_) kept_.insert(kept_.end(), out.begin(), out.begin() + static_cast<std::ptrdiff_t>(count));
    return count;
}

void RewindableSource::rewind() {
    // Recording stops at the first rewind, so a later rewind replays the same kept bytes again.
    recording_ = false;
    replay_position_ = 0;
}

std::size_t MemorySource::read_some(std::span<std::byte> out) {
    // position_ never passes the size, so the subtraction cannot wrap; at the end n is 0.
    std::size_t n = std::min(out.size(), bytes_.size() - position_);
    if (n != 0) std::memcpy(out.data(), bytes_.data() + position_, n);
    position_ += n;
    return n;
}

BufferedSource::BufferedSource(std::unique_ptr<ByteSource> source, std::size_t capacity)
    : source_(std::move(source)), buffer_(capacity) {}

bool BufferedSource::fill() {
    begin_ = 0;
    end_ = source_->read_some(buffer_);
    return end_ != 0;
}

void BufferedSource::read_exact(std::span<std::byte> out) {
    while (!out.empty()) {
        if (begin_ == end_) {
            // With the buffer empty, a read at least as large as the buffer goes straight into
            // `out`: with capacity 4096, a read of 8192 skips it.
            if (out.size() >= buffer_.size()) {
                // A large read skips the buffer.
                std::size_t n = source_->read_some(out);
                if (n == 0) source_->throw_ended_early();
                out = out.subspan(n);
                continue;
            }
            if (!fill()) source_->throw_ended_early();
        }
        std::size_t n = std::min(out.size(), end_ - begin_);
        std::memcpy(out.data(), buffer_.data() + begin_, n);
        begin_ += n;
        out = out.subspan(n);
    }
}

// May read ahead to refill the buffer, but consumes nothing.
bool BufferedSource::at_end() { return begin_ == end_ && !fill(); }

}  // namespace tarnwick

#pragma once
// Byte sources that can tell their end apart from a short read, which a game
// log needs: a log may end after any whole tick record but never inside one.
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <stop_token>
#include <string_view>
#include <vector>

#include <kimbly/platform/files/files.hpp>
#include <pakko/io.hpp>

namespace tarnwick {

class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Reads up to out.size() bytes; 0 only at the end (or for an empty out).
    // Throws pakko::IoError.
    virtual std::size_t read_some(std::span<std::byte> out) = 0;
    // Throws the UnexpectedEof error of a read that wanted more bytes than
    // were left; a file's names the file.
    [[noreturn]] virtual void throw_ended_early() const;
};

class FileSource final : public ByteSource {
public:
    // How often a read waiting on the file looks at its stop request.
    static constexpr std::chrono::milliseconds POLL_INTERVAL{100};

    // A source for a file already opened; every error of each read is its
    // kimbly::platform::Error naming the file. With a token that can be
    // stopped, a stop request makes reads throw kimbly::StopRequested,
    // within a poll interval also while one waits on a pipe nobody writes
    // to.
    FileSource(kimbly::platform::FileReader file, std::stop_token stop = {});

    std::size_t read_some(std::span<std::byte> out) override;
    [[noreturn]] void throw_ended_early() const override;

private:
    void wait_readable() const;

    kimbly::platform::FileReader file_;
    std::stop_token stop_;
};

// Where the check of a game log (GameLogCheck) logs.
inline constexpr std::string_view LOG_CHECK_TARGET = "tarnwick::app::history";

// A reader of its own of the opened game log `log`, for a check that reads
// it through while the match reads it; the log is not looked for again.
// None for what a second reader would take bytes from (a pipe), nor, with a
// warning, when none can be had: the log is then left unchecked.
std::optional<kimbly::platform::FileReader> reader_for_check(const kimbly::platform::FileReader& log);

// Reads through to an inner source while keeping what it read, until
// `rewind`; from then on serves the kept bytes again before the rest. Lets
// the initial state of a game log be looked at before the log is repeated,
// from the one opening of the file.
class RewindableSource final : public ByteSource {
public:
    explicit RewindableSource(std::unique_ptr<ByteSource> inner) : inner_(std::move(inner)) {}

    std::size_t read_some(std::span<std::byte> out) override;
    void throw_ended_early() const override { inner_->throw_ended_early(); }
    void rewind();

private:
    std::unique_ptr<ByteSource> inner_;
    std::vector<std::byte> kept_;
    bool recording_ = true;
    std::size_t replay_position_ = 0;
};

// A non-owning view, so that a look at a source does not take it away.
class BorrowedSource final : public ByteSource {
public:
    explicit BorrowedSource(ByteSource& inner) : inner_(inner) {}
    std::size_t read_some(std::span<std::byte> out) override { return inner_.read_some(out); }
    void throw_ended_early() const override { inner_.throw_ended_early(); }

private:
    ByteSource& inner_;
};

class MemorySource final : public ByteSource {
public:
    explicit MemorySource(std::vector<std::byte> bytes) : bytes_(std::move(bytes)) {}
    std::size_t read_some(std::span<std::byte> out) override;

private:
    std::vector<std::byte> bytes_;
    std::size_t position_ = 0;
};

// Reads a source in large pieces and can look ahead for its end without
// consuming anything.
class BufferedSource final : public pakko::Reader {
public:
    static constexpr std::size_t DEFAULT_CAPACITY = 8192;

    explicit BufferedSource(std::unique_ptr<ByteSource> source, std::size_t capacity = DEFAULT_CAPACITY);

    // A source that ends early gives the UnexpectedEof error.
    void read_exact(std::span<std::byte> out) override;

    // True when no byte is left; fills the buffer if it is empty.
    bool at_end();

private:
    bool fill();

    std::unique_ptr<ByteSource> source_;
    std::vector<std::byte> buffer_;
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
};

}  // namespace tarnwick

/*
 * Builds the layer's I/O errors, each holding the failed operation, an optional path, an error
 * number or kind, and a cause text. The constructors that take an error number turn it into a
 * pakko kind and a system text, then word() composes the runtime_error message from these parts.
 * The rvalue methods worded, worded_quoting and hinted change the words, the quoting or the cause
 * and then reword, so callers can chain them on an Error they are about to throw. of_file attaches
 * a path to any pakko IoError.
 */
#include "kimbly/platform/core/error.hpp"

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <utility>

#include <fmt/format.h>

#include "kimbly/shown_text.hpp"

namespace kimbly::platform {
namespace {

// Maps an error number to the kind callers branch on; for example ECONNABORTED counts as a reset,
// and any number not listed becomes Os.
pakko::ErrorKind kind_of(int error_number) noexcept {
    switch (error_number) {
        case ECONNRESET:
        case ECONNABORTED:
            return pakko::ErrorKind::ConnectionReset;
        case EPIPE:
            return pakko::ErrorKind::BrokenPipe;
        // A would-block result is reported with the same kind as ETIMEDOUT.
        case EAGAIN:
#if EWOULDBLOCK != EAGAIN
        case EWOULDBLOCK:
#endif
        case ETIMEDOUT:
            return pakko::ErrorKind::TimedOut;
        case ENOENT:
            return pakko::ErrorKind::NotFound;
        case EACCES:
        case EPERM:
            return pakko::ErrorKind::PermissionDenied;
        default:
            return pakko::ErrorKind::Os;
    }
}

std::string system_text(int error_number) {
    // strerror is not thread-safe; the GNU strerror_r returns the text to use.
    char buffer[256];
    // The GNU strerror_r may return a static string instead of filling buffer, so its return value
    // is what gets formatted, followed by "(os error N)".
    return fmt::format("{} (os error {})", ::strerror_r(error_number, buffer, sizeof buffer), error_number);
}

}  // namespace

// Paths whose raw bytes kimbly::is_shown_as_is accepts are shown bare; all others are quoted.
std::string shown_path(const std::filesystem::path& path) {
    const std::string& text = path.native();
    return kimbly::is_shown_as_is(text) ? text : kimbly::quoted_text(text);
}

std::string_view word_of(Operation operation) noexcept {
    switch (operation) {
        case Operation::None:
            return {};
        case Operation::Open:
            return "open";
        case Operation::Read:
            return "read";
        case Operation::Write:
            return "write";
        case Operation::Poll:
            return "poll";
        case Operation::LookAt:
            return "look at";
        case Operation::FollowLink:
            return "follow link";
        case Operation::ReadLink:
            return "read link";
        case Operation::MakeFolder:
            return "make folder";
        case Operation::Remove:
            return "remove";
        case Operation::Rename:
            return "rename";
        case Operation::CreateTemporary:
            return "create temporary file";
        case Operation::Sync:
            return "sync";
        case Operation::SyncFolder:
            return "sync folder";
        case Operation::Close:
            return "close";
        case Operation::ChangeFolder:
            return "change folder";
        case Operation::ChangeGroup:
            return "change the group of";
        case Operation::ChangeMode:
            return "change the mode of";
        case Operation::KeepAttributes:
            return "keep attributes";
        case Operation::Lock:
            return "lock";
        case Operation::Start:
            return "start";
        case Operation::Wait:
            return "wait";
    }
    // Reached only for a value outside the enumerators, which then gets no words, as None does.
    return {};
}

// The number is stored after delegating, because the delegated constructor has only a kind and
// cause to store.
Error::Error(Operation operation, std::filesystem::path path, int error_number)
    : Error(operation, std::move(path), kind_of(error_number), system_text(error_number)) {
    error_number_ = error_number;
}

Error::Error(Operation operation, std::filesystem::path path, int error_number, std::string cause)
    : Error(operation, std::move(path), kind_of(error_number), std::move(cause)) {
    error_number_ = error_number;
}

// The base gets an empty message; word({}) then writes the real one from the operation, path and
// cause.
Error::Error(Operation operation, std::filesystem::path path, pakko::ErrorKind kind, std::string cause)
    : pakko::IoError(kind, {}), operation_(operation), path_(std::move(path)), cause_(std::move(cause)) {
    word({});
}

// With no words, the operation's word leads, so Operation::Open on a.txt gives the opening word,
// then the quoted path, then ": " and the cause. With no path the opening is the words alone, and
// with neither the message is the bare cause.
void Error::word(std::string_view words) {
    words_ = words;
    // The caller's words say what failed; without them the operation does.
    std::string opening(words.empty() ? word_of(operation_) : words);
    if (!path_.empty()) {
        // The path is always quoted when the default operation word is used or quoting_ is set;
        // otherwise shown_path decides.
        const std::string path = words.empty() || quoting_ ? kimbly::quoted_text(path_.native()) : shown_path(path_);
        opening = opening.empty() ? path : fmt::format("{} {}", opening, path);
    }
    const std::string message = opening.empty() ? cause_ : fmt::format("{}: {}", opening, cause_);
    // Only the runtime_error part is reassigned, so what() changes while the operation, path,
    // number and cause stay.
    static_cast<std::runtime_error&>(*this) = std::runtime_error(message);
}

// Callable only on an rvalue, as in throw Error(...).worded("Cannot write"); it clears quoting so
// the path may be shown bare.
Error&& Error::worded(std::string_view words) && {
    quoting_ = false;
    word(words);
    return std::move(*this);
}

Error&& Error::worded_quoting(std::string_view words) && {
    quoting_ = true;
    word(words);
    return std::move(*this);
}

Error&& Error::hinted(std::string_view hint) && {
    cause_.append(hint);
    // The stored words are copied first because word() overwrites words_ from its argument.
    word(std::string(words_));
    return std::move(*this);
}

// An existing Error keeps its operation, number and words and only takes the new path. Any other
// IoError becomes a pathless None error whose cause is its what() text.
Error Error::of_file(const std::filesystem::path& path, const pakko::IoError& error) {
    if (const auto* own = dynamic_cast<const Error*>(&error)) {
        Error named = *own;
        named.path_ = path;
        named.word(std::string(named.words_));
        return named;
    }
    return Error(Operation::None, path, error.kind(), error.what());
}

// With no path and no operation word, the message is the words followed by the cause, or the cause
// alone when words is empty.
Error os_error(int error_number, std::string_view words) {
    return Error(Operation::None, {}, error_number).worded(words);
}

}  // namespace kimbly::platform

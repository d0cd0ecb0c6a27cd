/*
 * Wording for file failures: the quoted path, then the cause. A platform error that names its own
 * path gives only its cause, so the path is not named twice. game_log_failure tells bad content
 * (invalid data, an early end, other) and any error not an IoError as the file not being a game
 * log, other I/O errors as plain failures at the path.
 */
#include "tarnwick/lib/file_failure.hpp"

#include <fmt/format.h>
#include <kimbly/platform/core/error.hpp>
#include <pakko/io.hpp>
#include <kimbly/shown_text.hpp>

namespace tarnwick {
namespace {

// What went wrong, without the file a layer's error names.
std::string_view cause_of(const std::exception& error) {
    // Only a platform error that carries a path has its path-free cause used; every other error
    // gives its whole what().
    if (const auto* own = dynamic_cast<const kimbly::platform::Error*>(&error); own && !own->path().empty()) {
        return own->cause();
    }
    return error.what();
}

}  // namespace

std::string at_path(const std::filesystem::path& path, std::string_view error) {
    return fmt::format("{}: {}", kimbly::quoted_text(path.native()), error);
}

std::string at_path(const std::filesystem::path& path, const std::exception& error) {
    return at_path(path, cause_of(error));
}

std::string game_log_failure(const std::filesystem::path& path, const std::exception& error) {
    if (const auto* io = dynamic_cast<const pakko::IoError*>(&error)) {
        // Other I/O kinds, such as a missing file or a denied open, are told at the path and not
        // as the file's content.
        switch (io->kind()) {
            case pakko::ErrorKind::Other:
            case pakko::ErrorKind::InvalidData:
            case pakko::ErrorKind::UnexpectedEof:
                break;
            default:
                return at_path(path, error);
        }
    }
    return fmt::format("{} is not a game log: {}", kimbly::quoted_text(path.native()), cause_of(error));
}

}  // namespace tarnwick

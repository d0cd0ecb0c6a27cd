/*
 * Small helpers for the player stream: a protocol fault becomes an IoError of kind Other, an
 * encoding failure ends in kimbly::expect_failed, and a failed finish is only logged as a warning.
 */
#include "tarnwick/player/stream.hpp"

#include <kimbly/logger.hpp>
#include <kimbly/panic.hpp>

namespace tarnwick::player::stream {

pakko::IoError protocol_error(std::string_view message) {
    return pakko::IoError(pakko::ErrorKind::Other, std::string(message));
}

void encoding_failed(const pakko::IoError& error) { kimbly::expect_failed(ENCODING_FAILED, error.what()); }

void warn_finish_failed(std::string_view error) noexcept {
    // Because the function is noexcept, a logger that throws is swallowed here rather than ending
    // the program.
    try {
        kimbly::logger::warn(LOG_TARGET, "{}", error);
    } catch (...) {
        // Nothing is left to report it to.
    }
}

}  // namespace tarnwick::player::stream

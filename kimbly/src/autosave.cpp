/*
 * Reads the text of a save, writes new text over it through a file replacement, and logs how each
 * step went. A failed read becomes a warning and an empty result. A failed save becomes a message
 * that the caller passes to log_save_failure. save_text keeps the reached save in `held` between
 * calls, so a later save reuses it, and drops it on any failure.
 */
#include "kimbly/autosave.hpp"

#include <optional>
#include <span>

#include <fmt/format.h>

#include "kimbly/logger.hpp"
#include "kimbly/platform/core/error.hpp"
#include "kimbly/platform/files/file_replacement.hpp"
#include "kimbly/platform/files/files.hpp"
#include "kimbly/read_advice.hpp"
#include "kimbly/save_advice.hpp"
#include "kimbly/shown_text.hpp"

namespace kimbly::autosave::detail {
namespace {

constexpr std::string_view TARGET = "kimbly::autosave";

// Reaches the path as a place for saving. A refusal surfaces as platform::Error, which save_text
// turns into a message and reached_or_none into null.
platform::ReachedSave reached(const std::filesystem::path& path) {
    return platform::reach_save(platform::place_of(path, platform::PlaceFor::Saving));
}

}  // namespace

std::optional<std::string> read_text(const std::filesystem::path& path) {
    try {
        return platform::read_file(place_to_read(path));
    } catch (const platform::Error& error) {
        logger::warn(TARGET, "Failed to open {}: {}", quoted_text(path.native()), error.cause());
        return std::nullopt;
    }
}

void log_parse_failure(const std::filesystem::path& path, std::string_view error) {
    logger::error(TARGET, "Failed to deserialize {}: {}", quoted_text(path.native()), error);
}

void log_loaded(const std::filesystem::path& path) {
    logger::info(TARGET, "Successfully loaded {}", quoted_text(path.native()));
}

std::optional<std::string> save_text(const std::filesystem::path& path, platform::ReachedSave& held,
                                     std::string_view text) {
    std::optional<platform::FileReplacement> file;
    try {
        advising([&] {
            // The path is reached only when nothing is held from an earlier call; advising rewords
            // a refusal with the way out.
            if (!held) held = reached(path);
            file.emplace(held);
        });
    } catch (const platform::Error& error) {
        // A failed reach or open forgets what was held, so the next call reaches the path afresh.
        held.reset();
        return fmt::format("Failed to create {}: {}", quoted_text(path.native()), error.cause());
    }
    try {
        file->writer().write_all(std::as_bytes(std::span(text.data(), text.size())));
        advising([&] { file->commit(); });
    } catch (const platform::Error& error) {
        // The same holds after a failed write or commit: nothing reached before the failure is
        // reused.
        held.reset();
        return fmt::format("Failed to save {}: {}", quoted_text(path.native()), error.cause());
    }
    return std::nullopt;
}

platform::ReachedSave reached_or_none(const std::filesystem::path& path) {
    try {
        return reached(path);
    } catch (const platform::Error&) {
        return nullptr;
    }
}

void log_save_failure(std::string_view record) { logger::error(TARGET, "{}", record); }

}  // namespace kimbly::autosave::detail

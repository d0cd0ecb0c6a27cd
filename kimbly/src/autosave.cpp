#include "kimbly/autosave.hpp"

#include <optional>
#include <span>

#include <fmt/format.h>

#include "kimbly/logger.hpp"
#include "kimbly/platform/core/error.hpp"
#include "kimbly/platform/files/file_replacement.hpp"
#include "kimbly/platform/files/files.hpp"
#include "kimbly/platform/paths/place.hpp"

namespace kimbly::autosave::detail {
namespace {

constexpr std::string_view TARGET = "kimbly::autosave";

}  // namespace

std::optional<std::string> read_text(const std::filesystem::path& path) {
    try {
        return platform::read_file(platform::place_of(path, platform::PlaceFor::Reading));
    } catch (const platform::Error& error) {
        logger::warn(TARGET, "Failed to open {:?}: {}", path.string(), error.cause());
        return std::nullopt;
    }
}

void log_parse_failure(const std::filesystem::path& path, std::string_view error) {
    logger::error(TARGET, "Failed to deserialize {:?}: {}", path.string(), error);
}

void log_loaded(const std::filesystem::path& path) {
    logger::info(TARGET, "Successfully loaded {:?}", path.string());
}

std::optional<std::string> save_text(const std::filesystem::path& path, platform::JudgedSave& held,
                                     std::string_view text) {
    std::optional<platform::FileReplacement> file;
    try {
        if (!held) held = platform::judge_save(path);
        file.emplace(held);
    } catch (const platform::Error& error) {
        held.reset();
        return fmt::format("Failed to create {:?}: {}", path.string(), error.cause());
    }
    try {
        file->writer().write_all(std::as_bytes(std::span(text.data(), text.size())));
        file->commit();
    } catch (const platform::Error& error) {
        held.reset();
        return fmt::format("Failed to save {:?}: {}", path.string(), error.cause());
    }
    return std::nullopt;
}

platform::JudgedSave judged_or_none(const std::filesystem::path& path) {
    try {
        return platform::judge_save(path);
    } catch (const platform::Error&) {
        return nullptr;
    }
}

void log_save_failure(std::string_view record) { logger::error(TARGET, "{}", record); }

}  // namespace kimbly::autosave::detail

#include "kimbly/autosave.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <span>

#include "kimbly/platform/file_replacement.hpp"
#include "kimbly/logger.hpp"
#include "pakko/file_io.hpp"

namespace kimbly::autosave::detail {
namespace {

constexpr std::string_view TARGET = "kimbly::autosave";

std::string os_error_text(int error_number) {
    return pakko::io_error_from_errno(error_number).what();
}

}  // namespace

std::optional<std::string> read_text(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    int error = fd < 0 ? errno : 0;
    std::string text;
    if (fd >= 0) {
        char buffer[8192];
        while (true) {
            const ssize_t got = ::read(fd, buffer, sizeof buffer);
            if (got > 0) {
                text.append(buffer, static_cast<std::size_t>(got));
            } else if (got == 0) {
                break;
            } else if (errno != EINTR) {
                error = errno;
                break;
            }
        }
        ::close(fd);
    }
    if (error != 0) {
        logger::warn(TARGET, "Failed to open {:?}: {}", path.string(), os_error_text(error));
        return std::nullopt;
    }
    return text;
}

void log_parse_failure(const std::filesystem::path& path, std::string_view error) {
    logger::error(TARGET, "Failed to deserialize {:?}: {}", path.string(), error);
}

void log_loaded(const std::filesystem::path& path) {
    logger::info(TARGET, "Successfully loaded {:?}", path.string());
}

void save_text(const std::filesystem::path& path, std::string_view text) {
    std::optional<platform::FileReplacement> file;
    try {
        file.emplace(path);
    } catch (const platform::FileError& error) {
        logger::error(TARGET, "Failed to create {:?}: {}", path.string(), error.cause());
        return;
    }
    try {
        file->writer().write_all(std::as_bytes(std::span(text.data(), text.size())));
        file->commit();
    } catch (const platform::FileError& error) {
        logger::error(TARGET, "Failed to save {:?}: {}", path.string(), error.cause());
    }
}

}  // namespace kimbly::autosave::detail

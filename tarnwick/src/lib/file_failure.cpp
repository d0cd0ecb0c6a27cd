#include "tarnwick/lib/file_failure.hpp"

#include <fmt/format.h>
#include <pakko/io.hpp>

namespace tarnwick {

std::string at_path(const std::filesystem::path& path, std::string_view error) {
    return fmt::format("{:?}: {}", path.string(), error);
}

std::string game_log_failure(const std::filesystem::path& path, const std::exception& error) {
    if (const auto* io = dynamic_cast<const pakko::IoError*>(&error)) {
        switch (io->kind()) {
            case pakko::ErrorKind::Other:
            case pakko::ErrorKind::InvalidData:
            case pakko::ErrorKind::UnexpectedEof:
                break;
            default:
                return at_path(path, error.what());
        }
    }
    return fmt::format("{:?} is not a game log: {}", path.string(), error.what());
}

}  // namespace tarnwick

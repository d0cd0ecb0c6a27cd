/*
 * Saves files through the platform's save dialog and turns I/O failures into a message that is
 * both logged and returned for the screen to show. It also registers the screen's translations.
 */
#include "tarnwick/app/game_screen/saving.hpp"

#include <fmt/format.h>
#include <kimbly/logger.hpp>

namespace tarnwick::app::game_screen {

void add_translations() {
    // Entries are en/ru pairs separated by blank lines.
    kimbly::localization::add_translations(R"(en=view speed
ru=скорость

en=Save game log
ru=Сохранить лог игры

en=volume
ru=громкость)");
}

std::string save_failed(std::string_view failure, std::string_view error) {
    std::string message = fmt::format("{}: {}", failure, error);
    kimbly::logger::error(LOG_TARGET, "{}", message);
    return message;
}

// Returns an empty optional when save_file returns normally. Only pakko::IoError becomes a
// message, and any other exception propagates to the caller.
std::optional<std::string> save_through_dialog(std::string_view title, std::string_view default_name,
                                               std::string_view failure, const kimbly::platform::FilesInUse& in_use,
                                               const kimbly::ContentWriter& write) {
    try {
        kimbly::save_file(title, default_name, write, &in_use);
        return std::nullopt;
    } catch (const pakko::IoError& error) {
        return save_failed(failure, error.what());
    }
}

}  // namespace tarnwick::app::game_screen

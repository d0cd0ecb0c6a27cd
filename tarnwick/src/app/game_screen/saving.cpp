#include "tarnwick/app/game_screen/saving.hpp"

#include <fmt/format.h>
#include <kimbly/logger.hpp>

namespace tarnwick::app::game_screen {

void add_translations() {
    kimbly::localization::add_translations(R"(en=view speed
ru=скорость

en=Save game log
ru=Сохранить лог игры

en=volume
ru=громкость)");
}

std::optional<std::string> save_through_dialog(std::string_view title, std::string_view default_name,
                                               std::string_view failure, const kimbly::ContentWriter& write) {
    try {
        kimbly::save_file(title, default_name, write);
        return std::nullopt;
    } catch (const pakko::IoError& error) {
        std::string message = fmt::format("{}: {}", failure, error.what());
        kimbly::logger::error(LOG_TARGET, "{}", message);
        return message;
    }
}

}  // namespace tarnwick::app::game_screen

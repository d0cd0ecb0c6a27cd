#pragma once
// What the configuration screen reads and writes on the way into a match.
// Every file here comes from a dialog, so every failure is refused and
// answered with nothing: the screen stays and shows why, and nothing
// half-made (a thread, a player taken from its row) is left behind.
#include <cstddef>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <fmt/format.h>
#include <kimbly/dialogs.hpp>
#include <kimbly/localization.hpp>
#include <kimbly/logger.hpp>

#include "tarnwick/app/history/history.hpp"
#include "tarnwick/lib/byte_source.hpp"
#include "tarnwick/lib/config_file.hpp"
#include "tarnwick/lib/file_failure.hpp"
#include "tarnwick/lib/full_options.hpp"
#include "tarnwick/lib/game_log_validation.hpp"
#include "tarnwick/processor/game_processor.hpp"
#include "tarnwick/processor/repeat.hpp"

namespace tarnwick::app::config_screen {

inline constexpr std::string_view LOG_TARGET = "tarnwick::app::config_screen";

// Why the screen's last action was refused. A refusal is logged and kept, so
// that the screen can show it until the user acts again.
class Refusal {
public:
    // Logs "{what}: {error}" and keeps it as the message.
    void refuse(std::string_view what, std::string_view error);
    void clear() { message_.reset(); }
    const std::optional<std::string>& message() const { return message_; }

private:
    std::optional<std::string> message_;
};

// The file name of a path, when it has one that is UTF-8.
std::optional<std::string> file_name(const std::filesystem::path& path);

// file_name of a path chosen in a dialog; none after refusing it.
std::optional<std::string> readable_name(const std::filesystem::path& path, Refusal& refusal);

// Whether the path is UTF-8 text; false after refusing `what` with why.
bool check_utf8(const std::filesystem::path& path, std::string_view what, Refusal& refusal);

// Opens a file chosen in a dialog; none after refusing `what` with the path
// and the error.
std::optional<kimbly::platform::FileReader> open_file(const std::filesystem::path& path, std::string_view what,
                                                      Refusal& refusal);

// Why a file whose game does not have one player for each row is refused.
std::string player_count_mismatch(std::string_view source, const std::filesystem::path& path, std::size_t in_file,
                                  std::size_t chosen);

inline constexpr std::string_view START_FAILED = "Failed to start the game";
inline constexpr std::string_view REPLAY_LOAD_FAILED = "Failed to load replay";
inline constexpr std::string_view REPEAT_FAILED = "Failed to repeat the game";

template <Game G>
struct MatchStart {
    // The game a match of `players` players starts from. A saved state must
    // have exactly that many players: the processor keeps one slot per
    // player, and a state's extra players would never be asked.
    // A saved state is opened by `open`, as load_game_init opens it.
    static std::optional<processor::GameInit<G>> game(GameInitConfig<OptionsPresetOf<G>> config, std::size_t players,
                                                      Refusal& refusal, const OpenState& open = {}) {
        const auto* load = std::get_if<game_init_config::LoadFrom>(&config.value);
        const std::filesystem::path path = load ? load->path : std::filesystem::path();
        try {
            auto init = load_game_init<G>(std::move(config), open);
            if (const G* state = std::get_if<G>(&init); state && GameTraits<G>::player_count(*state) != players) {
                refusal.refuse(START_FAILED,
                               player_count_mismatch("game state", path, GameTraits<G>::player_count(*state), players));
                return std::nullopt;
            }
            return init;
        } catch (const GameInitError& error) {
            refusal.refuse(error.step(), at_path(path, error.cause()));
            return std::nullopt;
        }
    }

    // A game log read into a history on its own reader thread.
    template <class R>
    static std::optional<history::History<G, R>> replay(const std::filesystem::path& path, Refusal& refusal) {
        if (!check_utf8(path, REPLAY_LOAD_FAILED, refusal)) return std::nullopt;
        try {
            auto history = history::History<G, R>::load(path);
            game_log::validate_state(history.current_state().game);
            return history;
        } catch (const std::exception& error) {
            refusal.refuse(REPLAY_LOAD_FAILED, game_log_failure(path, error));
            return std::nullopt;
        }
    }

    // The game log to repeat, opened once: the match reads it, and the
    // check reads the same file through a reader of its own.
    struct RepeatedLog {
        std::unique_ptr<ByteSource> source;
        std::optional<kimbly::platform::FileReader> check;  // none for a pipe
    };

    // The game log to repeat with `players` players, once its first state has
    // been read and checked here, before a processor thread could stumble on
    // it; the match then reads it from its start.
    static std::optional<RepeatedLog> repeated_log(const std::filesystem::path& path, std::size_t players,
                                                   Refusal& refusal) {
        using processor::processor_strategy::repeat::READ_FAILED;
        auto file = open_file(path, "Failed to open game log file", refusal);
        if (!file) return std::nullopt;
        auto check = reader_for_check(*file);
        auto source = std::make_unique<RewindableSource>(std::make_unique<FileSource>(std::move(*file)));
        try {
            BufferedSource reader(std::make_unique<BorrowedSource>(*source));
            const G initial = game_log::read_initial_state<G>(reader);
            if (GameTraits<G>::player_count(initial) < players) {
                refusal.refuse(REPEAT_FAILED,
                               player_count_mismatch("game log", path, GameTraits<G>::player_count(initial), players));
                return std::nullopt;
            }
        } catch (const std::exception& error) {
            refusal.refuse(READ_FAILED, game_log_failure(path, error));
            return std::nullopt;
        }
        source->rewind();
        return RepeatedLog{std::move(source), std::move(check)};
    }

    // Through the save dialog; a file that could not be written whole, or
    // that is one of `in_use`, is refused, the old one kept. A failure of
    // the file names its path.
    static void save_config(const FullOptionsOf<G>& options, const kimbly::platform::FilesInUse& in_use,
                            Refusal& refusal) {
        try {
            kimbly::save_file(
                kimbly::localization::translate("save config"), "config.json",
                [&](pakko::Writer& writer) { save(options, writer); }, &in_use);
        } catch (const pakko::IoError& error) {
            refusal.refuse("Failed to save config", error.what());
        }
    }
};

}  // namespace tarnwick::app::config_screen

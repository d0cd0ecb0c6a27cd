#pragma once
// Writing a match configuration, and reading the game it starts from. Both
// read or write JSON, so only the translation units that do so include this.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include <kimbly/panic.hpp>
#include <kimbly/platform/core/error.hpp>
#include <kimbly/platform/files/files.hpp>
#include <kimbly/read_advice.hpp>
#include <pakko/io.hpp>
#include <pakko/json.hpp>
#include <pakko/utf8.hpp>

#include "tarnwick/lib/file_failure.hpp"
#include "tarnwick/lib/full_options.hpp"
#include "tarnwick/processor/game_processor.hpp"

namespace tarnwick {

inline constexpr std::string_view READ_STATE_FAILED = "Failed to read file";
inline constexpr std::string_view PARSE_STATE_FAILED = "Failed to parse file";

// Writes the pretty JSON form without flushing. Throws pakko::IoError, also
// for a saved-state path that JSON cannot hold.
template <class PlayerOptions, class OptionsPreset>
void save(const FullOptions<PlayerOptions, OptionsPreset>& options, pakko::Writer& writer) {
    if (auto* load = std::get_if<game_init_config::LoadFrom>(&options.game.value)) {
        if (!pakko::is_utf8(load->path.native())) {
            throw pakko::IoError(pakko::ErrorKind::Other, "path contains invalid UTF-8 characters");
        }
    }
    const std::string text = pakko::json::dump(options);
    writer.write_all(std::as_bytes(std::span(text.data(), text.size())));
}

// The most a configuration, or the game state it starts from, may hold. The
// largest saved state, the first of a full 80x80 map with four players, is
// about 860 KB; the limit is far above that and only keeps a device that
// never ends (such as /dev/zero) from filling the memory.
inline constexpr std::size_t MAX_CONFIG_BYTES = std::size_t{64} << 20;

// The game a configuration starts from could not be loaded: `step` is
// READ_STATE_FAILED or PARSE_STATE_FAILED, `path` the file as the
// configuration names it, and `cause` what went wrong, without the path.
class GameInitError : public std::runtime_error {
public:
    GameInitError(std::string_view step, std::filesystem::path path, std::string cause)
        : std::runtime_error(std::string(step) + ": " + at_path(path, cause)),
          step_(step),
          path_(std::move(path)),
          cause_(std::move(cause)) {}
    std::string_view step() const { return step_; }
    const std::filesystem::path& path() const { return path_; }
    const std::string& cause() const { return cause_; }

private:
    std::string_view step_;
    std::filesystem::path path_;
    std::string cause_;
};

// Opens the saved game state a configuration loads, from its path as the
// configuration names it: the file the caller opened already, when it had
// to know it before the game is loaded. Throws kimbly::platform::Error.
using OpenState = std::function<kimbly::platform::FileReader(const std::filesystem::path&)>;

// A game's traits may add `preset_options(OptionsPreset)` (needed unless its
// presets are its options) and `validate(const G&)`, which throws for a state
// the rules must not see. A saved state is opened by `open`, or by its path
// without one. Throws GameInitError.
template <Game G>
processor::GameInit<G> load_game_init(GameInitConfig<OptionsPresetOf<G>> config, const OpenState& open = {}) {
    if (auto* create = std::get_if<game_init_config::Create<OptionsPresetOf<G>>>(&config.value)) {
        if constexpr (requires { GameTraits<G>::preset_options(std::move(create->preset)); }) {
            return GameTraits<G>::preset_options(std::move(create->preset));
        } else {
            // A game whose presets are its options.
            return OptionsOf<G>(std::move(create->preset));
        }
    }
    const auto& path = std::get<game_init_config::LoadFrom>(config.value).path;
    std::string text;
    try {
        text = (open ? open(path)
                     : kimbly::platform::FileReader(kimbly::place_to_read(path)))
                   .read_all(MAX_CONFIG_BYTES);
    } catch (const kimbly::platform::Error& error) {
        // A read error after the file has opened counts as a file that does not parse.
        const bool opened = error.operation() == kimbly::platform::Operation::Read;
        throw GameInitError(opened ? PARSE_STATE_FAILED : READ_STATE_FAILED, path, error.cause());
    }
    try {
        G state = pakko::json::parse<G>(text);
        if constexpr (requires { GameTraits<G>::validate(state); }) GameTraits<G>::validate(state);
        return state;
    } catch (const std::exception& error) {
        throw GameInitError(PARSE_STATE_FAILED, path, error.what());
    }
}

// As load_game_init, stopping the program on a failure.
template <Game G>
processor::GameInit<G> into_game_init(GameInitConfig<OptionsPresetOf<G>> config, const OpenState& open = {}) {
    try {
        return load_game_init<G>(std::move(config), open);
    } catch (const GameInitError& error) {
        kimbly::expect_failed(error.step(), at_path(error.path(), error.cause()));
    }
}

}  // namespace tarnwick

#include <gtest/gtest.h>

#include <GLFW/glfw3.h>

#include <fstream>
#include <functional>

#include <kimbly/platform/core/file_identity.hpp>
#include <pakko/utf8.hpp>
#include <sstream>
#include <string>

#include "game_log_fixture.hpp"
#include "screen_doubles.hpp"
#include "screen_fixture.hpp"
#include "velmora/app/options_config.hpp"
#include "tarnwick/app/config_screen/start_line.hpp"
#include "vindle/ui/controller.hpp"
#include "test_support/files.hpp"
#include "test_support/waits.hpp"

namespace {

using namespace velmora;
using tarnwick::app::config_screen::ConfigButton;
using velmora::testing::click;
using velmora::testing::free_port;

using test_support::read_file;

class ConfigScreenTest : public velmora::testing::ScreenTest {
protected:
    velmora::testing::ScreenDoubles doubles;
    // Its TCP row listens from the first frame; on a free port, nothing else
    // on the machine can change what a test sees.
    std::unique_ptr<ConfigScreen> screen =
        new_config_screen(engine.vindle, theme, doubles.renderer(), doubles.preferences(), free_port());

    // Clicks and lets the screen build its tree once, as a frame would.
    void press(ConfigButton which) {
        click(screen->button(which));
        screen->ui();
    }
    auto& editor() { return dynamic_cast<model::options::config::OptionsConfig&>(screen->editor()); }
    std::vector<std::string> row_names() {
        std::vector<std::string> names;
        for (auto& row : screen->rows()) names.push_back(row->config().name());
        return names;
    }
    // Every row a built-in player, so that START and "repeat a game" are offered.
    void make_rows_ready() {
        for (auto& row : screen->rows()) {
            while (row->index() != 2) {
                click(row->kind_button());
                row->ui();
            }
        }
        screen->ui();
    }
    // Refuses a replay that does not exist, as a click on "watch a replay" would.
    void refuse_something() {
        doubles.dialogs->answers.push_back(doubles.folder.path / "missing");
        click(screen->button(ConfigButton::WatchReplay));
        ASSERT_FALSE(screen->transition().has_value());
        ASSERT_TRUE(screen->refusal().has_value());
    }
    // Lays the screen out in the window, as a frame does.
    void draw() {
        ovra::Framebuffer window(engine.vindle->ovra());
        screen->draw(window);
    }
    static std::string quoted(const std::filesystem::path& path) { return fmt::format("{:?}", path.string()); }
    std::filesystem::path file(const std::string& name, const std::string& content) {
        auto path = doubles.folder.path / name;
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }
};

// The screen as the window opens it, on the default port, which need not be
// free for the configuration to be saved.
TEST_F(ConfigScreenTest, TheInitialSaveConfigWritesKeyboardAndTcpOnTheFirstPreset) {
    screen = new_config_screen(engine.vindle, theme, doubles.renderer(), doubles.preferences());
    const auto path = doubles.folder.path / "config.json";
    doubles.dialogs->answers.push_back(path);
    press(ConfigButton::SaveConfig);
    EXPECT_EQ(doubles.dialogs->asked, (std::vector<std::string>{"save save config config.json"}));
    EXPECT_EQ(read_file(path), R"({
  "seed": null,
  "game": {
    "Create": "Round1"
  },
  "players": [
    "Keyboard",
    {
      "Tcp": {
        "host": null,
        "port": 31001,
        "accept_timeout": null,
        "timeout": null,
        "token": null
      }
    }
  ]
})");
}

TEST_F(ConfigScreenTest, PlayersAreAddedUpToFourAsKeyboardsAndRemovedDownToTwo) {
    EXPECT_EQ(row_names(), (std::vector<std::string>{"keyboard", "TCP"}));
    press(ConfigButton::RemovePlayer);
    EXPECT_EQ(screen->rows().size(), 2u);
    for (int i = 0; i < 3; ++i) press(ConfigButton::AddPlayer);
    EXPECT_EQ(row_names(), (std::vector<std::string>{"keyboard", "TCP", "keyboard", "keyboard"}));
    press(ConfigButton::RemovePlayer);
    EXPECT_EQ(screen->rows().size(), 3u);
}

TEST_F(ConfigScreenTest, ThePresetButtonCyclesThroughTheThreePresets) {
    const model::OptionsPreset expected[] = {{model::Round2{}}, {model::Finals{}}, {model::Round1{}}};
    EXPECT_EQ(editor().get(), (model::OptionsPreset{model::Round1{}}));
    for (const auto& preset : expected) {
        click(editor().button());
        screen->ui();
        EXPECT_EQ(editor().get(), preset);
    }
}

TEST_F(ConfigScreenTest, ALoadedGameStateIsSavedAsItsPathAndACancelledLoadForgetsIt) {
    const auto state = file("state.json", "{}");
    doubles.dialogs->answers.push_back(state);
    press(ConfigButton::LoadGameState);
    EXPECT_EQ(screen->loaded_state(), state);
    const auto saved = doubles.folder.path / "saved.json";
    doubles.dialogs->answers.push_back(saved);
    press(ConfigButton::SaveConfig);
    EXPECT_NE(read_file(saved).find("\"LoadFrom\": \"" + state.string() + "\""), std::string::npos);

    press(ConfigButton::LoadGameState);
    EXPECT_EQ(screen->loaded_state(), std::nullopt);
    EXPECT_EQ(doubles.dialogs->asked.front(), "open Load game state");
}

// However long a loaded state's name, the line that shows it fits a window
// 1024 pixels wide: a name too wide for it gives up its middle to an
// ellipsis, cut between whole characters, and every button stays inside.
TEST_F(ConfigScreenTest, ALongStateNameIsShortenedAndEveryButtonStaysInTheWindow) {
    constexpr double WIDTH = 1024;
    const std::string start = "round 2 ", end = " final.json";
    const auto long_name = [&](const std::string& filler, std::size_t characters) {
        std::string name = start;
        for (std::size_t i = 0; i < characters; ++i) name += filler;
        return name + end;
    };
    struct Case {
        const char* name;
        std::string file;
        bool whole;
    };
    const Case cases[] = {
        {"a short name", "state.json", true},
        {"a name of 30 characters", long_name("x", 30 - start.size() - end.size()), true},
        {"200 characters", long_name("x", 200 - start.size() - end.size()), false},
        {"200 characters of two bytes each", long_name("ж", 200 - start.size() - end.size()), false},
    };
    make_rows_ready();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The screen reads nothing before a match starts: the name alone counts.
        doubles.dialogs->answers.push_back(doubles.folder.path / c.file);
        press(ConfigButton::LoadGameState);
        auto root = screen->ui();
        vindle::ui::lay_out(*root, {0, WIDTH, 0, 768});
        std::optional<std::string> shown;
        vindle::ui::traverse_mut(
            *root,
            [&](vindle::ui::Widget& widget) {
                if (auto* line = dynamic_cast<tarnwick::app::config_screen::StartLine*>(&widget)) {
                    shown = line->shown_label();
                }
            },
            [](vindle::ui::Widget&) {});
        ASSERT_TRUE(shown.has_value());
        if (c.whole) {
            EXPECT_EQ(*shown, c.file);
        } else {
            EXPECT_LT(shown->size(), c.file.size());
            EXPECT_TRUE(shown->starts_with(start)) << *shown;
            EXPECT_TRUE(shown->ends_with(end)) << *shown;
            EXPECT_NE(shown->find("…"), std::string::npos) << *shown;
            EXPECT_TRUE(pakko::is_utf8(*shown)) << *shown;
        }
        for (std::size_t b = 0; b <= static_cast<std::size_t>(ConfigButton::RemovePlayer); ++b) {
            const auto& box = screen->button(static_cast<ConfigButton>(b)).core().position;
            EXPECT_GE(box.x_min, 0) << "button " << b;
            EXPECT_LE(box.x_max, WIDTH) << "button " << b;
        }
    }
}

TEST_F(ConfigScreenTest, StartWaitsForEveryPlayerAndThenPushesALiveMatch) {
    EXPECT_FALSE(screen->rows()[1]->config().ready());
    make_rows_ready();
    ASSERT_TRUE(screen->rows()[0]->config().ready());
    click(screen->button(ConfigButton::Start));
    auto next = screen->transition();
    ASSERT_TRUE(next.has_value());
    auto* push = std::get_if<vindle::transition::Push>(&*next);
    ASSERT_NE(push, nullptr);
    EXPECT_NE(dynamic_cast<GameScreen*>(push->state.get()), nullptr);
}

TEST_F(ConfigScreenTest, WatchingAGameLogPushesItsReplay) {
    const auto log = doubles.folder.path / "game.log";
    velmora::testing::write_game_log(log, 3);
    doubles.dialogs->answers.push_back(log);
    click(screen->button(ConfigButton::WatchReplay));
    auto next = screen->transition();
    ASSERT_TRUE(next.has_value());
    EXPECT_TRUE(std::holds_alternative<vindle::transition::Push>(*next));
    EXPECT_EQ(doubles.dialogs->asked, (std::vector<std::string>{"open Select file to replay"}));
}

// The game log to repeat is opened once: the first state the screen reads
// to check it is played too. A second opening of a pipe would find that
// state gone, taken by the first.
TEST_F(ConfigScreenTest, AGameLogRepeatedFromAPipeIsPlayedFromItsStart) {
    make_rows_ready();
    const auto log = doubles.folder.path / "game.log";
    velmora::testing::write_game_log(log, 3);
    velmora::testing::LogPipe pipe(doubles.folder.path / "pipe.log");
    pipe.feed(log);
    doubles.dialogs->answers.push_back(pipe.path());
    click(screen->button(ConfigButton::RepeatGame));
    auto next = screen->transition();
    pipe.close();
    ASSERT_TRUE(next.has_value()) << screen->refusal().value_or("");
    auto* match = dynamic_cast<GameScreen*>(std::get<vindle::transition::Push>(*next).state.get());
    ASSERT_NE(match, nullptr);
    EXPECT_TRUE(test_support::poll_until([&] {
        match->update(1);
        return match->history().stored_states() == 4;
    })) << "every tick of the log";
    EXPECT_EQ(match->notices(), std::vector<std::string>{});
}

// Every file chosen in a dialog that cannot serve is refused: the screen
// stays, nothing stops the program, and the rows keep their players. Why it
// was refused stays on the screen until the next click of one of its buttons.
TEST_F(ConfigScreenTest, AFileThatCannotServeLeavesTheScreenWhereItWasAndSaysWhy) {
    make_rows_ready();
    const auto missing = doubles.folder.path / "missing";
    const auto text = file("text.json", "not a game log at all");
    const auto game_log = doubles.folder.path / "two.log";
    velmora::testing::write_game_log(game_log, 1);
    const std::filesystem::path not_utf8 = doubles.folder.path / std::string("\xff\xfe.log");
    std::filesystem::copy_file(game_log, not_utf8);
    struct Case {
        std::string name;
        ConfigButton button;
        std::optional<std::filesystem::path> loaded_state;
        std::filesystem::path chosen;
        std::string shown;  // the start of the message
    };
    const std::string no_file = ": No such file or directory (os error 2)";
    const Case cases[] = {
        {"replay that does not exist", ConfigButton::WatchReplay, std::nullopt, missing,
         "Failed to load replay: " + quoted(missing) + no_file},
        {"replay that is not a game log", ConfigButton::WatchReplay, std::nullopt, text,
         "Failed to load replay: " + quoted(text) + " is not a game log: "},
        {"replay that is a folder", ConfigButton::WatchReplay, std::nullopt, doubles.folder.path,
         "Failed to load replay: " + quoted(doubles.folder.path) + ": Is a directory (os error 21)"},
        {"replay path that is not UTF-8", ConfigButton::WatchReplay, std::nullopt, not_utf8,
         "Failed to load replay: path contains invalid UTF-8 characters"},
        {"repeat of a file that does not exist", ConfigButton::RepeatGame, std::nullopt, missing,
         "Failed to open game log file: " + quoted(missing) + no_file},
        {"repeat of a file that is not a game log", ConfigButton::RepeatGame, std::nullopt, text,
         "Failed to read game log: " + quoted(text) + " is not a game log: "},
        {"start from a state that does not exist", ConfigButton::Start, missing, {},
         "Failed to read file: " + quoted(missing) + no_file},
        {"start from a state that does not parse", ConfigButton::Start, text, {},
         "Failed to parse file: " + quoted(text) + ": "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.loaded_state) {
            doubles.dialogs->answers.push_back(c.loaded_state);
            press(ConfigButton::LoadGameState);
        }
        if (!c.chosen.empty()) doubles.dialogs->answers.push_back(c.chosen);
        click(screen->button(c.button));
        EXPECT_FALSE(screen->transition().has_value());
        EXPECT_TRUE(doubles.dialogs->answers.empty());
        ASSERT_TRUE(screen->refusal().has_value());
        EXPECT_EQ(screen->refusal()->rfind(c.shown, 0), 0u) << *screen->refusal();
        screen->ui();
        EXPECT_TRUE(screen->refusal().has_value()) << "frames alone keep it";
        doubles.dialogs->answers.push_back(std::nullopt);
        press(ConfigButton::LoadGameState);
        EXPECT_FALSE(screen->refusal().has_value());
    }
}

// A saved state seats exactly its own players: with fewer rows its other
// players would never be asked, with more there is no seat for a row.
TEST_F(ConfigScreenTest, StartFromASavedStateNeedsOnePlayerPerRow) {
    make_rows_ready();
    struct Case {
        std::size_t players;
        std::optional<std::string> refusal;
    };
    const Case cases[] = {
        {1, "Failed to start the game: the game state {} has 1 players, fewer than the 2 players chosen"},
        {2, std::nullopt},
        {4, "Failed to start the game: the game state {} has 4 players, more than the 2 players chosen"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.players);
        const auto state = file(std::to_string(c.players) + ".json", velmora::testing::saved_first_state(c.players));
        doubles.dialogs->answers.push_back(state);
        press(ConfigButton::LoadGameState);
        click(screen->button(ConfigButton::Start));
        EXPECT_EQ(screen->transition().has_value(), !c.refusal.has_value());
        if (c.refusal) {
            EXPECT_EQ(screen->refusal(), fmt::format(fmt::runtime(*c.refusal), quoted(state)));
        } else {
            EXPECT_EQ(screen->refusal(), std::nullopt);
        }
    }
}

// A configuration that could not be written whole, or that would replace
// the game state it loads, is not reported as saved: the screen says why and
// the old file stays.
TEST_F(ConfigScreenTest, AConfigThatCannotBeSavedIsRefusedAndTheScreenSaysSo) {
    const auto& folder = doubles.folder.path;
    const auto state = file("state.json", velmora::testing::saved_first_state(2));
    std::filesystem::create_symlink(state, folder / "link.json");
    std::filesystem::create_hard_link(state, folder / "other name.json");
    struct Case {
        const char* name;
        std::optional<std::filesystem::path> loaded_state;
        std::filesystem::path chosen;
        std::string shown;
    };
    const auto loaded = [&](const std::filesystem::path& chosen) {
        return "Failed to save config: open " + quoted(chosen) + ": it is the same file as the game state loaded " +
               quoted(state);
    };
    const Case cases[] = {
        {"into a missing folder", std::nullopt, folder / "no such folder" / "config.json",
         "Failed to save config: create temporary file " + quoted(folder / "no such folder" / "config.json") +
             ": No such file or directory (os error 2)"},
        {"onto the game state loaded", state, state, loaded(state)},
        {"onto a link to the game state loaded", state, folder / "link.json", loaded(folder / "link.json")},
        {"onto another name of the game state loaded", state, folder / "other name.json",
         loaded(folder / "other name.json")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        doubles.dialogs->answers.push_back(c.loaded_state);
        press(ConfigButton::LoadGameState);
        doubles.dialogs->answers.push_back(c.chosen);
        press(ConfigButton::SaveConfig);
        EXPECT_FALSE(screen->transition().has_value());
        EXPECT_EQ(screen->refusal(), c.shown);
        press(ConfigButton::AddPlayer);
        EXPECT_FALSE(screen->refusal().has_value());
        press(ConfigButton::RemovePlayer);
    }
    EXPECT_FALSE(std::filesystem::exists(folder / "no such folder"));
    EXPECT_EQ(read_file(state), velmora::testing::saved_first_state(2));
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "link.json"));
    EXPECT_TRUE(std::filesystem::equivalent(state, folder / "other name.json"));
}

// A match started here from a saved game state keeps it, as one configured
// on the command line does: the game screen's save refuses to replace it.
TEST_F(ConfigScreenTest, AMatchStartedFromALoadedStateRefusesASaveOntoIt) {
    make_rows_ready();
    const std::string text = velmora::testing::saved_first_state(2);
    const auto state = file("state.json", text);
    doubles.dialogs->answers.push_back(state);
    press(ConfigButton::LoadGameState);
    click(screen->button(ConfigButton::Start));
    auto next = screen->transition();
    ASSERT_TRUE(next.has_value());
    auto* push = std::get_if<vindle::transition::Push>(&*next);
    ASSERT_NE(push, nullptr);
    auto* match = dynamic_cast<GameScreen*>(push->state.get());
    ASSERT_NE(match, nullptr);

    // The save would write the same text: only the file itself tells.
    const auto before = test_support::identity_at(state);
    doubles.dialogs->answers.push_back(state);
    engine.window->inject(vindle::window::raw::KeyInput{GLFW_KEY_LEFT_CONTROL, "", true});
    engine.window->swap_buffers();
    match->handle_event(kimbly::events::KeyDown{kimbly::events::Key::E});
    ASSERT_EQ(match->notices().size(), 1u);
    const std::string refused = "Failed to save game state: open " + quoted(state) + ": ";
    EXPECT_EQ(match->notices()[0].rfind(refused, 0), 0u) << match->notices()[0];
    EXPECT_EQ(test_support::identity_at(state), before) << "replaced";
    EXPECT_EQ(read_file(state), text);
}

// A person clicks wherever the next action is: any click on the screen ends
// the showing of a refusal, on a button of the screen's own or not.
TEST_F(ConfigScreenTest, AnyClickOnTheScreenClearsTheRefusal) {
    struct Case {
        std::string name;
        std::function<kimbly::AabbF64()> place;  // where the click lands, once laid out
    };
    const Case cases[] = {
        {"the preset button", [&] { return editor().button().core().position; }},
        {"a player-type button", [&] { return screen->rows()[0]->kind_button().core().position; }},
        {"an empty corner", [] { return kimbly::AabbF64{0, 4, 0, 4}; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        refuse_something();
        draw();
        const kimbly::AabbF64 box = c.place();
        const kimbly::Vec2F64 centre{(box.x_min + box.x_max) / 2, (box.y_min + box.y_max) / 2};
        screen->handle_event(kimbly::events::MouseDown{centre, kimbly::events::MouseButton::Left});
        screen->handle_event(kimbly::events::MouseUp{centre, kimbly::events::MouseButton::Left});
        EXPECT_FALSE(screen->refusal().has_value());
    }
}

// The refusal takes room that was already there: no button moves when it
// appears.
TEST_F(ConfigScreenTest, ARefusalMovesNothingOnTheScreen) {
    make_rows_ready();
    auto places = [&] {
        draw();
        std::vector<std::string> boxes;
        auto add = [&](const vindle::ui::Button& button) {
            const auto& box = button.core().position;
            boxes.push_back(fmt::format("x {}-{}, y {}-{}", box.x_min, box.x_max, box.y_min, box.y_max));
        };
        for (std::size_t b = 0; b <= static_cast<std::size_t>(ConfigButton::RemovePlayer); ++b) {
            add(screen->button(static_cast<ConfigButton>(b)));
        }
        add(editor().button());
        for (auto& row : screen->rows()) add(row->kind_button());
        return boxes;
    };
    const auto before = places();
    refuse_something();
    EXPECT_EQ(places(), before);
}

}  // namespace

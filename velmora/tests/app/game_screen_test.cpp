#include <grp.h>
#include <unistd.h>
#include <gtest/gtest.h>

#include <GLFW/glfw3.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include <kimbly/panic.hpp>
#include <kimbly/platform/files/files_in_use.hpp>
#include <pakko/json.hpp>
#include <test_support/log_capture.hpp>
#include <test_support/private_disk.hpp>
#include <tarnwick/lib/full_results.hpp>
#include <test_support/waits.hpp>
#include <velmora/lib/match_files.hpp>

#include "game_log_fixture.hpp"
#include "screen_doubles.hpp"
#include "screen_fixture.hpp"
#include "test_support/files.hpp"

namespace {

using namespace velmora;
using kimbly::events::Key;
using History = GameScreen::History;

std::string read_text(const std::filesystem::path& path) {
    std::stringstream text;
    text << std::ifstream(path, std::ios::binary).rdbuf();
    return text.str();
}

// Waits until the history holds `count` states. Its readers and the match
// thread tell nobody what they stored: the history is asked, as the screen
// asks it each frame.
bool holds(const History& history, std::size_t count) {
    return test_support::poll_until([&] { return history.stored_states() >= count; }) &&
           history.stored_states() == count;
}

class GameScreenTest : public velmora::testing::ScreenTest {
protected:
    velmora::testing::ScreenDoubles doubles;
    vindle::testing::Journal& journal = *doubles.journal;

    // A save from the screen never lands on one of `match_files`.
    std::unique_ptr<GameScreen> replay(int ticks, kimbly::platform::FilesInUse match_files = {}) {
        const auto log = doubles.folder.path / "replay.log";
        velmora::testing::write_game_log(log, ticks);
        auto screen = std::make_unique<GameScreen>(engine.vindle, History::load(log), std::nullopt,
                                                   doubles.renderer(), doubles.preferences(), std::move(match_files));
        EXPECT_TRUE(holds(screen->history(), static_cast<std::size_t>(ticks) + 1));
        EXPECT_TRUE(test_support::poll_until([&] { return !screen->history().loading(); })) << "read whole";
        return screen;
    }
    void hold_left_ctrl(bool held) {
        engine.window->inject(vindle::window::raw::KeyInput{GLFW_KEY_LEFT_CONTROL, "", held});
        engine.window->swap_buffers();
    }
    static kimbly::events::Event key(Key k) { return kimbly::events::KeyDown{k}; }
    // A save's dialog shuts out every other save until the second frame
    // after it.
    static void frames_after_a_dialog(GameScreen& screen) {
        screen.update(0);
        screen.update(0);
    }
};

TEST_F(GameScreenTest, ItsOwnKeysNeverReachTheRendererAndStepsOnlyWhilePaused) {
    auto screen = replay(2);
    for (Key k : {Key::E, Key::S, Key::Left, Key::Right, Key::V}) screen->handle_event(key(k));
    screen->handle_event(kimbly::events::MouseDown{{5, 5}, kimbly::events::MouseButton::Left});
    EXPECT_EQ(journal, (vindle::testing::Journal{"key down E", "key down S", "key down Left", "key down Right",
                                                 "key down V", "down 0 (5.000000, 5.000000)"}));
    journal.clear();

    screen->handle_event(key(Key::P));
    EXPECT_TRUE(screen->paused());
    for (Key k : {Key::Left, Key::Right, Key::F, Key::F, Key::Space, Key::P}) screen->handle_event(key(k));
    EXPECT_TRUE(journal.empty());
    EXPECT_TRUE(screen->paused());
    EXPECT_FALSE(screen->transition().has_value());
    screen->handle_event(key(Key::Escape));
    EXPECT_TRUE(journal.empty());
    EXPECT_TRUE(std::holds_alternative<vindle::transition::Pop>(*screen->transition()));
}

TEST_F(GameScreenTest, LeftCtrlOpensTheSaveDialogsAndACancelWritesNothing) {
    auto screen = replay(2);
    hold_left_ctrl(true);
    screen->handle_event(key(Key::E));
    frames_after_a_dialog(*screen);
    screen->handle_event(key(Key::S));
    hold_left_ctrl(false);
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(doubles.dialogs->asked,
              (std::vector<std::string>{"save Save game state game.json", "save Save game log game.log"}));
}

// Keys as the window delivers them, a frame after each batch: a held key
// steps on every repeat and the renderer gets the repeats of its keys, while
// a save, a toggle or the pause acts once per press. A save pressed while a
// dialog is up (those keys arrive in the batch after the dialog closed) is
// dropped, not queued behind it.
TEST_F(GameScreenTest, HeldKeysStepOnEveryRepeatAndEachDialogNeedsAPressOfItsOwn) {
    using kimbly::events::KeyDown;
    const auto again = [](Key k) { return KeyDown{k, true}; };
    struct Batch {
        bool left_ctrl;
        std::vector<KeyDown> keys;
    };
    struct Case {
        const char* name;
        std::vector<Batch> batches;
        double time;
        bool paused;
        std::vector<std::string> dialogs;
        bool fullscreen;
        vindle::testing::Journal renderer;
    };
    const std::string state_dialog = "save Save game state game.json";
    const std::string log_dialog = "save Save game log game.log";
    const std::vector<KeyDown> ten_taps(10, KeyDown{Key::S});
    const Case cases[] = {
        {"Right held while paused",
         {{false, {{Key::P}}}, {false, {{Key::Right}, again(Key::Right), again(Key::Right)}},
          {false, {again(Key::Right), again(Key::Right)}}},
         5, true, {}, false, {}},
        {"Left held while paused",
         {{false, {{Key::P}, {Key::Right}, {Key::Right}, {Key::Right}, {Key::Right}}},
          {false, {{Key::Left}, again(Key::Left)}}, {false, {again(Key::Left)}}},
         1, true, {}, false, {}},
        {"Right held while playing", {{false, {{Key::Right}, again(Key::Right)}}}, 0, false, {}, false,
         {"key down Right", "key down Right again"}},
        {"S held without Ctrl", {{false, {{Key::S}, again(Key::S)}}}, 0, false, {}, false,
         {"key down S", "key down S again"}},
        {"P held", {{false, {{Key::P}, again(Key::P)}}, {false, {again(Key::P)}}}, 0, true, {}, false, {}},
        {"Space held", {{false, {{Key::Space}}}, {false, {again(Key::Space), again(Key::Space)}}}, 0, true, {},
         false, {}},
        {"F held", {{false, {{Key::F}, again(Key::F)}}, {false, {again(Key::F)}}}, 0, false, {}, true, {}},
        {"Ctrl+S held", {{true, {{Key::S}, again(Key::S)}}, {true, {again(Key::S)}}, {true, {again(Key::S)}}}, 0,
         false, {log_dialog}, false, {}},
        {"ten quick Ctrl+S taps in one batch", {{true, ten_taps}}, 0, false, {log_dialog}, false, {}},
        {"Ctrl+S tapped while its dialog was up, then once more",
         {{true, {{Key::S}}}, {true, {{Key::S}, {Key::S}, {Key::S}}}, {false, {}}, {true, {{Key::S}}}}, 0, false,
         {log_dialog, log_dialog}, false, {}},
        {"Ctrl+E, then Ctrl+S in its batch", {{true, {{Key::E}, {Key::S}}}}, 0, false, {state_dialog}, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine.window->set_fullscreen(false);
        auto screen = replay(8);
        doubles.dialogs->asked.clear();
        journal.clear();
        for (const auto& batch : c.batches) {
            hold_left_ctrl(batch.left_ctrl);
            for (const auto& press : batch.keys) screen->handle_event(press);
            screen->update(0);
        }
        hold_left_ctrl(false);
        EXPECT_EQ(screen->time(), c.time);
        EXPECT_EQ(screen->paused(), c.paused);
        EXPECT_EQ(doubles.dialogs->asked, c.dialogs);
        EXPECT_EQ(engine.window->fullscreen(), c.fullscreen);
        EXPECT_EQ(journal, c.renderer);
    }
}

TEST_F(GameScreenTest, SavedStateAndLogReadBackAndAnUnwritablePathLeavesTheScreenPlaying) {
    auto screen = replay(3);
    screen->update(1.0);
    const auto state = doubles.folder.path / "game.json";
    const auto log = doubles.folder.path / "game.log";
    doubles.dialogs->answers = {state, log, doubles.folder.path / "missing" / "x.log"};
    hold_left_ctrl(true);
    for (Key k : {Key::E, Key::S, Key::S}) {
        screen->handle_event(key(k));
        frames_after_a_dialog(*screen);
    }
    hold_left_ctrl(false);

    std::stringstream text;
    text << std::ifstream(state).rdbuf();
    EXPECT_EQ(pakko::json::parse<Game>(text.str()), screen->history().current_state().game);
    auto reloaded = History::load(log);
    EXPECT_TRUE(holds(reloaded, 4));
    EXPECT_FALSE(std::filesystem::exists(doubles.folder.path / "missing"));
    EXPECT_FALSE(screen->transition().has_value());
}

// A failed save is shown, with the file, until the user's next action: a
// click anywhere, or the next save, whether it works or is cancelled. A file
// the match reads or writes, as start-up lists them, is refused by whatever
// name it is chosen, and stays as it was; a save it has not made yet is
// refused by its place.
TEST_F(GameScreenTest, AFailedSaveIsShownNamingTheFileUntilTheNextAction) {
    const auto& folder = doubles.folder.path;
    const auto missing = folder / "missing";
    const auto not_found = [](const std::filesystem::path& path) {
        return fmt::format("create temporary file {:?}: No such file or directory (os error 2)", path.string());
    };
    // Named with the file of the list it is, as the list records it.
    const auto in_use = [](const std::filesystem::path& path, std::string_view label,
                           const std::filesystem::path& listed) {
        return fmt::format("open {:?}: it is the same file as {} {:?}", path.string(), label, listed.string());
    };
    const auto live = folder / "live.log";
    velmora::testing::write_game_log(live, 1);
    const auto live_size = std::filesystem::file_size(live);
    std::filesystem::create_symlink(live, folder / "link.log");
    std::filesystem::create_hard_link(live, folder / "other name.log");
    const auto state = folder / "state.json";
    const std::string state_text = velmora::testing::saved_first_state(2);
    std::ofstream(state) << state_text;
    const auto results = folder / "results.json";
    Opt opt;
    opt.config = folder / "config.json";
    std::ofstream(*opt.config) << "{}";
    opt.full_options = velmora::testing::quick_start_match(1);
    opt.full_options->game = {tarnwick::game_init_config::LoadFrom{state}};
    opt.save_replay = live;
    opt.save_results = results;
    velmora::MatchInputs inputs;
    inputs.config.emplace(test_support::reader_of(*opt.config));
    inputs.state.emplace(state);
    const auto saves = velmora::reach_save_targets(opt);
    auto screen = replay(2, match_files(opt, inputs, &saves));

    using Lines = std::vector<std::string>;
    struct Case {
        const char* name;
        kimbly::events::Event event;
        std::optional<std::filesystem::path> answer;
        Lines shown;
    };
    const Case cases[] = {
        {"state into a missing folder", key(Key::E), missing / "x.json",
         {"Failed to save game state: " + not_found(missing / "x.json")}},
        {"a click", kimbly::events::MouseDown{{5, 5}, kimbly::events::MouseButton::Left}, std::nullopt, {}},
        {"log into a missing folder", key(Key::S), missing / "x.log",
         {"Failed to save game log: " + not_found(missing / "x.log")}},
        {"a log saved", key(Key::S), folder / "game.log", {}},
        {"log onto the replay shown", key(Key::S), folder / "replay.log",
         {"Failed to save game log: " + in_use(folder / "replay.log", tarnwick::app::game_screen::SHOWN_LOG, folder / "replay.log")}},
        {"a cancelled save", key(Key::S), std::nullopt, {}},
        {"state onto a link to the live log", key(Key::E), folder / "link.log",
         {"Failed to save game state: " + in_use(folder / "link.log", "--save-replay", live)}},
        {"log onto another name of the live log", key(Key::S), folder / "other name.log",
         {"Failed to save game log: " + in_use(folder / "other name.log", "--save-replay", live)}},
        {"log onto the results, not made yet", key(Key::S), results,
         {"Failed to save game log: " + in_use(results, "--save-results", results)}},
        {"state onto the results, not made yet, by another spelling", key(Key::E), folder / "." / "results.json",
         {"Failed to save game state: " + in_use(folder / "." / "results.json", "--save-results", results)}},
        {"state onto the state the configuration loads", key(Key::E), state,
         {"Failed to save game state: " + in_use(state, "LoadFrom of --config", state)}},
        {"log onto the configuration", key(Key::S), *opt.config,
         {"Failed to save game log: " + in_use(*opt.config, "--config", *opt.config)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        doubles.dialogs->answers = {c.answer};
        hold_left_ctrl(true);
        screen->handle_event(c.event);
        hold_left_ctrl(false);
        EXPECT_EQ(screen->notices(), c.shown);
        frames_after_a_dialog(*screen);
        EXPECT_EQ(screen->notices(), c.shown) << "frames alone keep it";
    }
    EXPECT_FALSE(std::filesystem::exists(missing));
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "link.log"));
    EXPECT_TRUE(std::filesystem::equivalent(live, folder / "other name.log"));
    EXPECT_EQ(std::filesystem::file_size(live), live_size);
    EXPECT_TRUE(holds(History::load(folder / "replay.log"), 3));
    EXPECT_FALSE(std::filesystem::exists(results));
    EXPECT_EQ(read_text(state), state_text);
    EXPECT_EQ(read_text(*opt.config), "{}");
}

// A file its owner protected is refused as opening it for writing would be,
// shown and logged as any failed save, and stays as it was: the user's own
// read-only file, another user's private file in the user's folder, and a
// teammate's file the user may write but not replace as its owner.
TEST_F(GameScreenTest, AFileItsOwnerProtectedIsRefusedAndShown) {
    if (auto why = test_support::why_not_root()) GTEST_SKIP() << *why;
    const auto& folder = doubles.folder.path;
    const auto read_only = folder / "read-only.json";
    const auto theirs = folder / "theirs.log";
    for (const auto& file : {read_only, theirs}) std::ofstream(file) << "kept";
    ASSERT_EQ(::chown(folder.c_str(), test_support::NOBODY, test_support::NOBODY), 0);
    ASSERT_EQ(::chown(read_only.c_str(), test_support::NOBODY, test_support::NOBODY), 0);
    std::filesystem::permissions(read_only, std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                                                std::filesystem::perms::others_read);
    std::filesystem::permissions(theirs, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    constexpr gid_t TEAM = 4242;
    const auto teammates = folder / "teammate's.json";
    std::ofstream(teammates) << "kept";
    ASSERT_EQ(::chown(teammates.c_str(), 0, TEAM), 0);
    std::filesystem::permissions(teammates, std::filesystem::perms(0664));
    const auto denied = [](const std::filesystem::path& path) {
        return fmt::format("open {:?}: Permission denied (os error 13)", path.string());
    };
    const auto as_nobody = [&] {
        ASSERT_EQ(::setgroups(1, &TEAM), 0);
        ASSERT_EQ(::setgid(test_support::NOBODY), 0);
        ASSERT_EQ(::setuid(test_support::NOBODY), 0);
        auto screen = replay(2);
        struct Case {
            const char* name;
            Key key;
            std::filesystem::path answer;
            std::string shown;
        };
        const Case cases[] = {
            {"state onto a read-only file", Key::E, read_only, "Failed to save game state: " + denied(read_only)},
            {"log onto another user's private file", Key::S, theirs,
             "Failed to save game log: " + denied(theirs) +
                 "; it belongs to root (uid 0): remove it first, or save to another file"},
            {"state onto a teammate's file", Key::E, teammates,
             fmt::format("Failed to save game state: open {:?}: it belongs to root (uid 0); a file saved in its "
                         "place would be yours, and they would lose it as theirs: remove it first, or save to "
                         "another file",
                         teammates.string())},
            // The same answer as every other save's.
            {"log onto a teammate's file", Key::S, teammates,
             fmt::format("Failed to save game log: open {:?}: it belongs to root (uid 0); a file saved in its "
                         "place would be yours, and they would lose it as theirs: remove it first, or save to "
                         "another file",
                         teammates.string())},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            doubles.dialogs->answers = {c.answer};
            hold_left_ctrl(true);
            screen->handle_event(key(c.key));
            hold_left_ctrl(false);
            EXPECT_EQ(screen->notices(), std::vector<std::string>{c.shown});
            const auto logged = test_support::LogCapture::records("tarnwick::app::game_screen");
            ASSERT_FALSE(logged.empty());
            EXPECT_EQ(logged.back(), "ERROR " + c.shown);
            frames_after_a_dialog(*screen);
        }
    };
    IN_CHILD_WITH_LOG(kimbly::logger::LevelFilter::Info, as_nobody);
    for (const auto& file : {read_only, theirs, teammates}) EXPECT_EQ(read_text(file), "kept");
}

// Saving a game log that is still being read would write only the part read
// so far: the screen says so and writes nothing, and once the log is read
// whole it is saved whole.
TEST_F(GameScreenTest, AReplayStillLoadingIsSavedOnlyOnceItIsReadWhole) {
    velmora::testing::LogPipe pipe(doubles.folder.path / "loading.log");
    const auto whole = doubles.folder.path / "whole.log";
    velmora::testing::write_game_log(whole, 3);
    pipe.feed(whole);
    auto screen = std::make_unique<GameScreen>(engine.vindle, History::load(pipe.path()), std::nullopt,
                                               doubles.renderer(), doubles.preferences());
    ASSERT_TRUE(holds(screen->history(), 4));

    const auto saved = doubles.folder.path / "saved.log";
    doubles.dialogs->answers = {saved};
    hold_left_ctrl(true);
    screen->handle_event(key(Key::S));
    EXPECT_EQ(screen->notices(),
              std::vector<std::string>{
                  "Failed to save game log: the replay is still loading, save it once it is read whole"});
    EXPECT_TRUE(doubles.dialogs->asked.empty()) << "no dialog to answer in vain";

    pipe.close();
    ASSERT_TRUE(test_support::poll_until([&] { return !screen->history().loading(); }));
    frames_after_a_dialog(*screen);
    screen->handle_event(key(Key::S));
    hold_left_ctrl(false);
    EXPECT_TRUE(screen->notices().empty());
    std::ifstream written(saved, std::ios::binary), original(whole, std::ios::binary);
    EXPECT_TRUE(std::equal(std::istreambuf_iterator<char>(written), {}, std::istreambuf_iterator<char>(original), {}));
}

// The ticks before the cut are shown, or played, and why the rest is
// missing stays above any later failure: for a replay, and for a live match
// that repeats the log, from the start rather than when playback gets there.
TEST_F(GameScreenTest, ACutLogIsShownAsFarAsItGoesSayingWhy) {
    const auto log = doubles.folder.path / "cut.log";
    velmora::testing::write_cut_game_log(log, 3);
    struct Case {
        const char* name;
        std::function<std::unique_ptr<GameScreen>()> screen;
        std::string shown;
    };
    const auto cut = fmt::format("{:?}: failed to fill whole buffer", log.string());
    const Case cases[] = {
        {"a replay",
         [&] {
             return std::make_unique<GameScreen>(engine.vindle, History::load(log), std::nullopt, doubles.renderer(),
                                                 doubles.preferences());
         },
         "Error while reading replay: " + cut},
        {"a repeated log",
         [&] {
             kimbly::platform::FileReader file = test_support::reader_of(log);
             auto check = tarnwick::reader_for_check(file);
             auto screen = std::make_unique<GameScreen>(
                 engine.vindle,
                 repeat_full(log, std::make_unique<tarnwick::FileSource>(std::move(file)),
                             velmora::testing::quick_start_match(1)),
                 doubles.renderer(), doubles.preferences());
             screen->check_repeated_log(std::move(check.value()));
             return screen;
         },
         "Failed to read game log: " + cut},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto screen = c.screen();
        EXPECT_TRUE(screen->notices().empty()) << "shown from a frame on";
        ASSERT_TRUE(test_support::poll_until([&] {
            screen->update(0);
            return !screen->notices().empty();
        }));
        EXPECT_EQ(screen->notices(), std::vector<std::string>{c.shown});
        EXPECT_EQ(screen->time(), 0.0) << "before playback got near the cut";

        doubles.dialogs->answers = {doubles.folder.path / "missing" / "x.log"};
        hold_left_ctrl(true);
        screen->handle_event(key(Key::S));
        hold_left_ctrl(false);
        ASSERT_EQ(screen->notices().size(), 2u);
        EXPECT_EQ(screen->notices()[0], c.shown);
        screen->handle_event(kimbly::events::MouseDown{{5, 5}, kimbly::events::MouseButton::Left});
        EXPECT_EQ(screen->notices(), std::vector<std::string>{c.shown});
        screen->update(10);
        EXPECT_TRUE(holds(screen->history(), 4)) << "every tick before the cut";
    }
}

// The reader fails after the screen's last frame: the program still ends
// as a failure, as when a frame had seen it.
TEST_F(GameScreenTest, AReplayThatFailsAfterTheLastFrameEndsTheProgramAsAFailure) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto& folder = doubles.folder.path;
    EXPECT_EXIT(std::exit(kimbly::run_main([&] {
                    velmora::testing::LogPipe pipe(folder / "failing.log");
                    velmora::testing::write_cut_game_log(folder / "cut.log", 2);
                    pipe.feed(folder / "cut.log");
                    {
                        GameScreen screen(engine.vindle, History::load(pipe.path()), std::nullopt,
                                          doubles.renderer(), doubles.preferences());
                        screen.update(0.1);
                        pipe.close();
                        if (!test_support::poll_until([&] { return screen.history().read_failure().has_value(); })) {
                            return 2;
                        }
                    }
                    return 0;
                })),
                ::testing::ExitedWithCode(kimbly::PANIC_EXIT_STATUS), "");
}

// The results cannot be saved when the match ends: the match's last tick is
// still shown, the screen says why the results are missing, and the program
// ends as a failure, as it does without a window.
TEST_F(GameScreenTest, AResultsSaveThatFailsAtTheEndIsShownAfterTheLastTick) {
    const auto log = doubles.folder.path / "three ticks.log";
    velmora::testing::write_game_log(log, 3);
    IN_CHILD_WITH_LOG(kimbly::logger::LevelFilter::Error, [&] {
        // Repeating a game log of three ticks: the match ends with the third.
        auto processor =
            repeat_full(log, std::make_unique<tarnwick::FileSource>(test_support::reader_of(log)),
                        velmora::testing::quick_start_match(1));
        processor.set_results_handler(tarnwick::results_writer<Game>("/dev/full"));
        GameScreen screen(engine.vindle, std::move(processor), doubles.renderer(), doubles.preferences());
        ASSERT_TRUE(test_support::poll_until([&] {
            screen.update(1.0);
            return !screen.notices().empty();
        }));
        const std::string failed = "Failed to write results: write \"/dev/full\": No space left on device (os error 28)";
        EXPECT_EQ(screen.notices(), std::vector<std::string>{failed});
        EXPECT_TRUE(holds(screen.history(), 4)) << "the last tick shown";
        screen.handle_event(kimbly::events::MouseDown{{5, 5}, kimbly::events::MouseButton::Left});
        EXPECT_EQ(screen.notices(), std::vector<std::string>{failed}) << "a click leaves it";
        EXPECT_EQ(kimbly::run_main([] { return 0; }), kimbly::PANIC_EXIT_STATUS);
    });
}

TEST_F(GameScreenTest, PausedAtThreePointFourLeftStepsBackToZeroAndRightStopsAtTheStoredEnd) {
    auto screen = replay(4);
    screen->update(1.7);
    EXPECT_DOUBLE_EQ(screen->time(), 3.4);
    screen->handle_event(key(Key::Space));
    for (double expected : {2.4, 1.4, 0.4, 0.0}) {
        screen->handle_event(key(Key::Left));
        EXPECT_DOUBLE_EQ(screen->time(), expected);
    }
    for (int i = 0; i < 7; ++i) screen->handle_event(key(Key::Right));
    EXPECT_EQ(screen->time(), 7.0);
    screen->update(0.1);
    EXPECT_EQ(screen->time(), 5.0);
}

TEST_F(GameScreenTest, ALiveMatchIsPlayedOneTickAheadOfTheShownTime) {
    GameScreen screen(engine.vindle, new_full(velmora::testing::quick_start_match(5)), doubles.renderer(),
                      doubles.preferences());
    // Once the match thread has done what a frame asked, a tick played too
    // early would be stored.
    screen.update(0);
    ASSERT_TRUE(test_support::poll_until([&] { return screen.match_idle(); }));
    EXPECT_EQ(screen.history().stored_states(), 1u);
    screen.update(0.1);
    EXPECT_TRUE(holds(screen.history(), 2));
    ASSERT_TRUE(test_support::poll_until([&] { return screen.match_idle(); }));
    EXPECT_EQ(screen.history().stored_states(), 2u);
    screen.update(1.0);
    EXPECT_TRUE(holds(screen.history(), 4));
}

// A notice wider than the window is wrapped at its spaces, never at a line
// feed from a file's name (drawn as its escape), and a name wider than a row
// keeps its start and its end. Each byte measures 1, the ellipsis 3.
TEST(Notices, ALongLineIsWrappedAtItsSpacesAndAWordTooWideKeepsItsEnds) {
    const auto bytes = [](std::string_view text) { return double(text.size()); };
    using Rows = std::vector<std::string>;
    struct Case {
        const char* name;
        std::string_view text;
        double width;
        Rows rows;
    };
    const Case cases[] = {
        {"fits", "Failed to save: x", 40, {"Failed to save: x"}},
        {"as wide as the row", "ab cd", 5, {"ab cd"}},
        {"as many words a row as fit", "aa bb cc dd e", 5, {"aa bb", "cc dd", "e"}},
        {"a word too wide", "save /a/very/long/path.log now", 12, {"save", "/a/ve….log", "now"}},
        {"a line feed is no break", "a\nb c", 4, {"a\nb", "c"}},
        {"nothing", "", 10, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(tarnwick::app::game_screen::wrapped(c.text, c.width, bytes), c.rows);
    }
}

}  // namespace

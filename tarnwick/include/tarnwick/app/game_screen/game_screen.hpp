#pragma once
// The screen that shows a match: a live one played by the background
// processor as far as playback needs it, or a game log read on its own
// thread. It moves the playback time, hands the shown tick to the renderer,
// builds the players' debug states, and holds the playback controls.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include <kimbly/autosave.hpp>
#include <kimbly/dialogs.hpp>
#include <kimbly/localization.hpp>
#include <kimbly/logger.hpp>
#include <kimbly/panic.hpp>
#include <kimbly/platform/files/files_in_use.hpp>
#include <kimbly/poison_mutex.hpp>
#include <vindle/context.hpp>
#include <vindle/state.hpp>
#include <vindle/ui/controller.hpp>
#include <vindle/ui/theme.hpp>

#include "tarnwick/app/game_screen/controls.hpp"
#include "tarnwick/app/game_screen/keys.hpp"
#include "tarnwick/app/game_screen/notices.hpp"
#include "tarnwick/app/game_screen/playback.hpp"
#include "tarnwick/app/game_screen/preferences.hpp"
#include "tarnwick/app/game_screen/saving.hpp"
#include "tarnwick/app/history/history.hpp"
#include "tarnwick/app/history/log_check.hpp"
#include "tarnwick/processor/background.hpp"
#include "tarnwick/processor/game_processor.hpp"
#include "tarnwick/processor/repeat.hpp"
#include "tarnwick/renderer.hpp"

namespace tarnwick::app::game_screen {

// How the screen's own entries are labelled in its list of files in use.
inline constexpr std::string_view SHOWN_LOG = "the game log shown";
inline constexpr std::string_view REPEATED_LOG = "the game log repeated";

template <Game G, class R, class RP>
class GameScreen final : public vindle::State {
public:
    using History = history::History<G, R>;
    using Processor = processor::GameProcessor<G>;
    using RendererBox = std::unique_ptr<Renderer<G, R>>;
    using DebugStates = std::vector<DebugStateOf<G>>;

    // A live match, shown from the processor's present state on. A save from
    // the screen never lands on one of `match_files`, the files the match
    // reads and writes as start-up found them, nor on the log it shows.
    GameScreen(std::shared_ptr<vindle::Vindle> vindle, Processor processor, RendererBox renderer,
               PreferencesHandle<RP> preferences, kimbly::platform::FilesInUse match_files = {})
        : vindle_(std::move(vindle)),
          renderer_(std::move(renderer)),
          history_(G(processor.strategy().game())),
          preferences_(std::move(preferences)),
          files_in_use_(std::move(match_files)) {
        start(std::move(processor));
    }

    // A replay without a processor, or a live match.
    GameScreen(std::shared_ptr<vindle::Vindle> vindle, History history, std::optional<Processor> processor,
               RendererBox renderer, PreferencesHandle<RP> preferences,
               kimbly::platform::FilesInUse match_files = {})
        : vindle_(std::move(vindle)),
          renderer_(std::move(renderer)),
          history_(std::move(history)),
          preferences_(std::move(preferences)),
          files_in_use_(std::move(match_files)) {
        start(std::move(processor));
    }

    GameScreen(const GameScreen&) = delete;
    GameScreen& operator=(const GameScreen&) = delete;

    // The match thread is stopped and joined here. A fatal stop that ended it
    // (a game log that could not be written) can only be logged here, but the
    // program still ends with the status of a fatal stop. So does a game log
    // that was shown only in part because the rest could not be read, however
    // late the failure came: it is asked for once the reading has ended.
    ~GameScreen() override {
        if (processor_ && processor_->stop()) {
            kimbly::logger::error(LOG_TARGET, "{}", processor::background::STOP_FAILED);
            kimbly::outlive_fatal_stop();
        }
        history_.stop_reading();
        if (log_check_) log_check_->stop();
        if (source_failure()) kimbly::outlive_fatal_stop();
    }

    // Reads the game log the live match repeats through at once, so that a
    // log that cannot be read to its end is shown as such from the start, as
    // a replay's is, rather than only when playback reaches the cut. A save
    // never replaces it either. `log` is a reader of its own of the file the
    // match reads (reader_for_check).
    void check_repeated_log(kimbly::platform::FileReader log) {
        files_in_use_.add_read(std::string(REPEATED_LOG), log);
        log_check_.emplace(std::move(log), processor::processor_strategy::repeat::READ_FAILED);
    }

    void update(double dt) override {
        save_gate_.frame();
        store_preferences();
        if (!read_failure_) read_failure_ = source_failure();
        if (!results_failure_) results_failure_ = *results_failed_->lock();
        const std::size_t stored = history_.stored_states();
        time_ = playback::clamp_time(time_, stored);
        bool advanced = false;
        if (auto dragged = controls_->timeline_change()) {
            time_ = *dragged;
        } else if (!*paused_) {
            time_ += playback::view_speed(*view_speed_, base_speed()) * dt;
            advanced = true;
        }
        if (processor_) processor_->proceed(history_.shown_game(), playback::tick_budget(time_, stored));
        const double max = playback::timeline_max(stored);
        controls_->set_time(playback::timeline_time(time_, max), max, base_speed());
        {
            auto root = ui(controller_.size().x);
            controller_.update(*root, dt);
        }
        for (const auto& event : history_.go_to(time_, advanced)) renderer_->handle_game_event(event);
        if (processor_) {
            DebugStates states = build_debug_states();
            std::swap(*debug_states_->lock(), states);
        }
        renderer_->update(dt);
    }

    void draw(ovra::Framebuffer& framebuffer) override {
        renderer_->draw(history_.current_state(), framebuffer);
        auto root = ui(double(framebuffer.size().x));
        controller_.draw(*root, framebuffer);
    }

    void handle_event(kimbly::events::Event event) override {
        // A click is the user's next action, which ends the showing of a
        // failed save, as on the configuration screen.
        if (std::holds_alternative<kimbly::events::MouseDown>(event)) save_failure_.reset();
        {
            auto root = ui(controller_.size().x);
            if (controller_.handle_event(*root, event)) return;
        }
        const auto* key = std::get_if<kimbly::events::KeyDown>(&event);
        if (!key) {
            renderer_->handle_event(event);
            return;
        }
        switch (route_key(*key, vindle_->window().is_key_pressed(kimbly::events::Key::LCtrl), *paused_)) {
            case KeyAction::SaveGameState:
                if (save_gate_.admit()) save_failure_ = save_game_state(history_.current_state().game, files_in_use_);
                break;
            case KeyAction::SaveGameLog:
                if (save_gate_.admit()) save_failure_ = save_game_log(history_, files_in_use_);
                break;
            case KeyAction::ToggleFullscreen:
                vindle_->window().toggle_fullscreen();
                break;
            case KeyAction::TogglePause:
                *paused_ = !*paused_;
                break;
            case KeyAction::Leave:
                leave_ = true;
                break;
            case KeyAction::StepBack:
                time_ = playback::step_back(time_);
                break;
            case KeyAction::StepForward:
                time_ += 1;
                break;
            case KeyAction::ToRenderer:
                renderer_->handle_event(event);
                break;
            case KeyAction::Ignore:
                break;
        }
    }

    std::optional<vindle::Transition> transition() override {
        if (leave_) return vindle::transition::Pop{};
        return std::nullopt;
    }

    double time() const { return time_; }
    // Whether the match thread, if any, has played what the last frame asked.
    bool match_idle() const { return !processor_ || processor_->idle(); }
    bool paused() const { return *paused_; }
    const History& history() const { return history_; }
    // The failures shown above the controls, top first: why the game log
    // shown or repeated cannot be read whole, why the match's results could
    // not be saved, then why the last save failed.
    std::vector<std::string> notices() const {
        std::vector<std::string> lines;
        for (const auto* line : {&read_failure_, &results_failure_, &save_failure_}) {
            if (*line) lines.push_back(**line);
        }
        return lines;
    }

private:
    void start(std::optional<Processor> processor) {
        add_translations();
        if (history_.source()) {
            files_in_use_.add_read(std::string(SHOWN_LOG), *history_.source(), history_.source_file());
        }
        paused_ = std::make_shared<bool>(false);
        view_speed_ = std::make_shared<double>(preferences_->read().view_speed_modifier);
        volume_ = std::make_shared<double>(preferences_->read().volume);
        player_count_ = processor ? processor->player_count() : 0;
        debug_states_ = std::make_shared<kimbly::PoisonMutex<DebugStates>>(build_debug_states());
        results_failed_ = std::make_shared<kimbly::PoisonMutex<std::optional<std::string>>>();
        if (processor) {
            keep_results_failure(*processor);
            processor_.emplace(std::move(*processor), history_.tick_handler(), debug_handlers());
        }
        controls_ = make_controls(vindle_, paused_, view_speed_, volume_);
        theme_ = vindle::ui::Theme::default_of(*vindle_);
    }

    double base_speed() const { return renderer_->default_speed(); }

    // A results file that cannot be saved at the end of the match stops the
    // program when nobody watches. Here it would end the match thread in its
    // last tick, before the tick reached the history, and leave the window
    // silent. Instead the failure is kept to be shown, and the program, which
    // logged it as a fatal stop, still ends as after one.
    void keep_results_failure(Processor& processor) {
        auto& handler = processor.results_handler();
        if (!handler) return;
        handler = [save = std::move(handler), failed = results_failed_](FullResults<ResultsOf<G>> results) {
            try {
                save(std::move(results));
            } catch (const kimbly::Panic& stop) {
                kimbly::outlive_fatal_stop();
                *failed->lock() = stop.message();
            }
        };
    }

    // Why the game log shown or repeated cannot be read to its end.
    std::optional<std::string> source_failure() const {
        if (auto failure = history_.read_failure()) return failure;
        return log_check_ ? log_check_->failure() : std::nullopt;
    }

    // The notices are wrapped to `width`: the framebuffer's when drawing,
    // else the controller's, which is the last frame's.
    vindle::ui::WidgetBox ui(double width) {
        return with_notices(*theme_, notices(), width, controls_->ui(base_speed()));
    }

    // Every player's debug state for the shown tick; built without the lock.
    DebugStates build_debug_states() const {
        DebugStates states;
        if (player_count_ == 0) return states;
        const auto state = history_.current_state();
        for (std::size_t i = 0; i < player_count_; ++i) states.push_back(renderer_->debug_state(state.game, i));
        return states;
    }

    player::DebugHandlersOf<G> debug_handlers() const {
        return {history_.debug_command_handler(), [states = debug_states_](std::size_t player_index) {
                    auto list = states->lock();
                    if (player_index >= list->size()) kimbly::panic("No debug state for this player");
                    return (*list)[player_index];
                }};
    }

    // A float that differs, NaN included, is written back, which marks the
    // preferences changed and has them saved.
    void store_preferences() {
        const auto& stored = preferences_->read();
        if (!same(*view_speed_, stored.view_speed_modifier)) {
            preferences_->write().view_speed_modifier = *view_speed_;
        }
        if (!same(*volume_, preferences_->read().volume)) preferences_->write().volume = *volume_;
    }
    static bool same(double a, double b) { return a == b; }

    std::shared_ptr<vindle::Vindle> vindle_;
    RendererBox renderer_;
    History history_;
    PreferencesHandle<RP> preferences_;
    std::size_t player_count_ = 0;
    std::shared_ptr<kimbly::PoisonMutex<DebugStates>> debug_states_;
    std::shared_ptr<bool> paused_;
    std::shared_ptr<double> view_speed_;
    std::shared_ptr<double> volume_;
    std::unique_ptr<Controls> controls_;
    vindle::ui::ThemeHandle theme_;
    vindle::ui::Controller controller_;
    double time_ = 0;
    bool leave_ = false;
    SaveDialogGate save_gate_;
    std::optional<std::string> read_failure_;
    // Set by the match thread; shown from the next frame on.
    std::shared_ptr<kimbly::PoisonMutex<std::optional<std::string>>> results_failed_;
    std::optional<std::string> results_failure_;
    std::optional<std::string> save_failure_;
    // The one list of the match's files, with the screen's own logs.
    kimbly::platform::FilesInUse files_in_use_;
    std::optional<history::GameLogCheck<G>> log_check_;
    // Last: its thread pushes into the history and reads the debug states.
    std::optional<processor::background::BackgroundGameProcessor<G>> processor_;
};

}  // namespace tarnwick::app::game_screen

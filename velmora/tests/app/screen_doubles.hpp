/*
 * Test helpers for the screens, all writing to one shared journal. RecordingRenderer appends a
 * line for each draw, input event and game event, and FakeDialogs records every question it is
 * asked and pops its next answer from a queue. ScreenDoubles owns these together with a temporary
 * folder: its constructor installs the fake dialogs as the global dialog backend and keeps the one
 * it replaced, and its destructor puts that one back, so an instance should live as long as the
 * screen under test.
 */
#pragma once
// Stand-ins the screens talk to: a renderer that writes down what reaches
// it, file dialogs that answer from a queue, and preferences in a file of
// the test's own.
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <kimbly/autosave.hpp>
#include <kimbly/dialogs.hpp>
#include <test_support/scratch_folder.hpp>
#include <vindle/testing/engine_fixture.hpp>

#include "velmora/app/screens.hpp"

namespace velmora::testing {

class RecordingRenderer final : public GameRenderer {
public:
    explicit RecordingRenderer(std::shared_ptr<vindle::testing::Journal> journal) : journal_(std::move(journal)) {}

    double default_speed() const override { return 2; }
    // Time is ignored, so the journal holds only draws and events, in the order they arrived.
    void update(double) override {}
    void draw(CurrentState, ovra::Framebuffer&) override { journal_->push_back("draw"); }
    void handle_event(const kimbly::events::Event& event) override {
        journal_->push_back(vindle::testing::describe(event));
    }
    model::DebugState debug_state(const Game&, std::size_t) const override { return {}; }
    void handle_game_event(const model::Event&) override { journal_->push_back("game event"); }

private:
    std::shared_ptr<vindle::testing::Journal> journal_;
};

class FakeDialogs final : public kimbly::dialogs::Backend {
public:
    std::optional<std::filesystem::path> save_file(std::string_view title, std::string_view default_name) override {
        asked.push_back("save " + std::string(title) + " " + std::string(default_name));
        return answer();
    }
    std::optional<std::filesystem::path> open_file(std::string_view title) override {
        asked.push_back("open " + std::string(title));
        return answer();
    }

    // Answers in order; none (cancelled) once they run out.
    std::deque<std::optional<std::filesystem::path>> answers;
    // Each entry is "save <title> <default name>" or "open <title>", in call order, so a test can
    // check both what was asked and the sequence.
    std::vector<std::string> asked;

private:
    std::optional<std::filesystem::path> answer() {
        if (answers.empty()) return std::nullopt;
        // Moved out before pop_front, which destroys the front element.
        auto next = std::move(answers.front());
        answers.pop_front();
        return next;
    }
};

// A fresh folder for the test's files, removed afterwards.
struct TempFolder {
    test_support::ScratchFolder scratch{"velmora_screens_"};
    // Declared after scratch, so it is read from a folder that already exists; members are
    // initialised in declaration order.
    const std::filesystem::path path = scratch.path();
};

struct ScreenDoubles {
    ScreenDoubles() { previous = kimbly::dialogs::set_backend(dialogs); }
    ~ScreenDoubles() { kimbly::dialogs::set_backend(previous); }

    std::unique_ptr<GameRenderer> renderer() { return std::make_unique<RecordingRenderer>(journal); }
    // Every call loads a new AutoSave from preferences.json in the test's folder, the file the
    // view-speed test reads back.
    Preferences preferences() {
        return std::make_shared<kimbly::autosave::AutoSave<renderer::Preferences>>(
            kimbly::autosave::AutoSave<renderer::Preferences>::load(folder.path / "preferences.json"));
    }

    TempFolder folder;
    std::shared_ptr<FakeDialogs> dialogs = std::make_shared<FakeDialogs>();
    // Empty until the constructor stores what set_backend returned; the destructor restores it.
    std::shared_ptr<kimbly::dialogs::Backend> previous;
    std::shared_ptr<vindle::testing::Journal> journal = std::make_shared<vindle::testing::Journal>();
};

}  // namespace velmora::testing

#pragma once
// Reads a game log through on a thread of its own, only to learn whether it
// can be read to its end. A log that a match repeats is read by the match
// thread no faster than it is played: a cut would show only when playback
// got there, as a match that stops without a word.
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <kimbly/logger.hpp>
#include <kimbly/platform/files/files.hpp>
#include <kimbly/poison_mutex.hpp>
#include <kimbly/thread.hpp>

#include "tarnwick/app/history/log_ticks.hpp"
#include "tarnwick/app/history/renderer_extra.hpp"
#include "tarnwick/game.hpp"
#include "tarnwick/lib/byte_source.hpp"
#include "tarnwick/lib/file_failure.hpp"

namespace tarnwick::app::history {

template <HistoryGame G>
class GameLogCheck {
public:
    // Starts reading the log through `log`, a reader of its own of the file
    // the match reads (reader_for_check): the file checked is the file
    // played, whatever has taken its name since. A failure is told as
    // "{failed}: {path:?}: {error}", and logged.
    GameLogCheck(kimbly::platform::FileReader log, std::string_view failed)
        : failure_(std::make_shared<kimbly::PoisonMutex<std::optional<std::string>>>()) {
        std::stop_source stop;
        std::filesystem::path path = log.path();
        auto reader = std::make_shared<BufferedSource>(std::make_unique<FileSource>(std::move(log), stop.get_token()));
        auto body = [reader, failure = failure_, path = std::move(path),
                     failed = std::string(failed)](const std::stop_token& stop) {
            read_through(*reader, *failure, path, failed, stop);
        };
        reader_ = kimbly::Thread("game log check", std::move(stop), std::move(body));
    }

    // Why the log cannot be read to its end, with its path; none while it is
    // read or once it was read whole.
    std::optional<std::string> failure() const { return *failure_->lock(); }

    // Ends the reading and waits for it, so that failure() then tells all
    // there will ever be.
    void stop() {
        reader_.request_stop();
        static_cast<void>(reader_.join());
    }

private:
    static void read_through(BufferedSource& reader, kimbly::PoisonMutex<std::optional<std::string>>& failure,
                             const std::filesystem::path& path, const std::string& failed,
                             const std::stop_token& stop) {
        try {
            G state = game_log::read_initial_state<G>(reader);
            std::vector<EventOf<G>> events;
            while (!stop.stop_requested() && read_logged_tick(reader, state, events)) {
            }
        } catch (const std::exception& error) {
            std::string line = fmt::format("{}: {}", failed, at_path(path, error));
            kimbly::logger::error(LOG_CHECK_TARGET, "{}", line);
            *failure.lock() = std::move(line);
        }
    }

    std::shared_ptr<kimbly::PoisonMutex<std::optional<std::string>>> failure_;
    // Last, so that it stops first.
    kimbly::Thread reader_;
};

}  // namespace tarnwick::app::history

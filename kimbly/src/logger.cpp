/*
 * Routes log records from the free functions through a level and target filter to a single
 * process-wide list of sinks; the default sink writes each record as a `LEVEL - message` line to
 * standard error. init_with_level succeeds only once: it installs the panic hook, sets the level
 * and adds the standard-error sink, and until then every log call returns at once. A record passes
 * Logger::enabled, then the never-destroyed SinkList, which converts the message to its shown form
 * once and runs each sink under catch_panic. A thread-local marker keeps a sink that logs, or adds
 * a sink, from locking its own list a second time.
 */
#include "kimbly/logger.hpp"

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "backtrace.hpp"
#include "kimbly/panic.hpp"
#include "kimbly/platform/this_process/standard_error.hpp"

namespace kimbly::logger {
namespace {

constexpr std::string_view TARGET = "kimbly::logger";

std::atomic<bool> installed{false};
// Read by every enabled check and by log_panic; it starts Off until init sets a level.
std::atomic<LevelFilter> max_level_filter{LevelFilter::Off};

// The list a thread is currently passing a record through. A sink that logs
// or stops would otherwise wait forever on the list's own mutex.
thread_local const SinkList* dispatching = nullptr;

std::string plain_line(const Record& record) {
    return fmt::format("{} - {}\n", level_name(record.level), record.message);
}

std::string_view colour_of(Level level) {
    switch (level) {
        case Level::Error: return "\x1b[31m";
        case Level::Warn: return "\x1b[35m";
        case Level::Info: return "\x1b[33m";
        case Level::Debug: return "\x1b[36m";
        case Level::Trace: return "\x1b[34m";
    }
    return "";
}

// A fatal stop ends the program, so its reason always reaches standard
// error: with logging off as bare lines, without the call stack.
void log_panic(const PanicInfo& info) {
    const ShownLines description = panic_description(info);
    // Checked again after the description is logged, since the level may change meanwhile; with
    // Off the call stack is never captured.
    if (max_level() == LevelFilter::Off) {
        platform::write_standard_error(description.text() + "\n");
        return;
    }
    log_lines(Level::Error, TARGET, description, info.location);
    if (max_level() == LevelFilter::Off) return;
    log_lines(Level::Error, TARGET, capture_backtrace(), info.location);
}

}  // namespace

std::string_view level_name(Level level) {
    switch (level) {
        case Level::Error: return "ERROR";
        case Level::Warn: return "WARN";
        case Level::Info: return "INFO";
        case Level::Debug: return "DEBUG";
        case Level::Trace: return "TRACE";
    }
    return "?";
}

void SinkList::add(std::unique_ptr<Sink> sink) {
    if (dispatching == this) {
        platform::write_standard_error("ERROR - a logger sink tried to add a sink while logging\n");
        return;
    }
    std::lock_guard lock(mutex_);
    sinks_.push_back(std::move(sink));
}

void SinkList::log(const Record& given) {
    std::string shown_message;
    // The message is converted to its shown form here, once, so no sink repeats the work; records
    // from log_lines arrive with shown already set and pass unchanged.
    Record record = given;
    if (!record.shown) {
        shown_message = shown_text(given.message);
        record.message = shown_message;
        record.shown = true;
    }
    // Reached when a sink of this same list logs: the record goes straight to standard error as a
    // plain line instead of waiting on the mutex this thread already holds.
    if (dispatching == this) {
        platform::write_standard_error(plain_line(record));
        return;
    }
    std::lock_guard lock(mutex_);
    // The outer list is restored afterwards, so a sink of one list may still log through a
    // different list.
    const SinkList* outer = dispatching;
    dispatching = this;
    for (auto& sink : sinks_) {
        // A sink that stops loses only its own copy of the record; the remaining sinks still
        // receive it.
        bool stopped = catch_panic([&] {
            if (sink->enabled(record.metadata())) sink->log(record);
        });
        if (stopped) {
            platform::write_standard_error("ERROR - a logger sink failed; its record is lost for that sink\n");
        }
    }
    dispatching = outer;
}

SinkList& LOGGERS() {
    // Never destroyed: threads may still log while static objects go away.
    static SinkList* list = new SinkList;
    return *list;
}

bool Logger::enabled(const Metadata& metadata) {
    // A level whose number is above the filter's is dropped. The target is judged by its part
    // before the first colon: "ws::conn" gives "ws" and passes only errors, and a target without a
    // colon is taken whole.
    if (static_cast<int>(metadata.level) > static_cast<int>(max_level())) return false;
    std::string_view first = metadata.target.substr(0, metadata.target.find(':'));
    if (first == "mio") return false;
    if (first == "ws") return metadata.level == Level::Error;
    return true;
}

void Logger::log(const Record& record) {
    if (!enabled(record.metadata())) return;
    LOGGERS().log(record);
}

StderrSink::StderrSink(std::FILE* out, bool colour) : out_(out), colour_(colour) {}

bool StderrSink::colour_from_env() {
    const char* term = std::getenv("TERM");
    return term != nullptr && std::strcmp(term, "dumb") != 0 && std::getenv("NO_COLOR") == nullptr;
}

void StderrSink::log(const Record& record) {
    std::string text;
    if (colour_) {
        // The reset before and after keeps an earlier colour from leaking into the line and this
        // colour from leaking past it.
        text = fmt::format("\x1b[0m{}{}\x1b[0m", colour_of(record.level), plain_line(record));
    } else {
        text = plain_line(record);
    }
    // A failed write loses the record for this sink; nothing else to do.
    (void)std::fwrite(text.data(), 1, text.size(), out_);
    (void)std::fflush(out_);
}

void StderrSink::flush() { (void)std::fflush(out_); }

std::optional<SetLoggerError> init_with_level(LevelFilter level) {
    bool expected = false;
    // Only the first call swaps false to true; any later call, from any thread, gets
    // SetLoggerError and changes nothing.
    if (!installed.compare_exchange_strong(expected, true)) return SetLoggerError{};
    set_panic_hook(&log_panic);
    set_max_level(level);
    add_logger(std::make_unique<StderrSink>());
    return std::nullopt;
}

std::optional<SetLoggerError> init() { return init_with_level(LevelFilter::Info); }

void add_logger(std::unique_ptr<Sink> sink) { LOGGERS().add(std::move(sink)); }

void set_max_level(LevelFilter level) { max_level_filter.store(level); }

LevelFilter max_level() { return max_level_filter.load(); }

bool enabled(Level level, std::string_view target) {
    return installed.load() && Logger::enabled({level, target});
}

void log(Level level, std::string_view target, std::string_view message, std::source_location location) {
    // Before init every call returns at once, whatever the level.
    if (!installed.load()) return;
    Logger::log({level, target, message, target, location.file_name(), location.line()});
}

void log_lines(Level level, std::string_view target, const ShownLines& lines, std::source_location location) {
    if (!installed.load()) return;
    // The final true marks the text as already shown, so SinkList::log passes it on without
    // converting it again.
    Logger::log({level, target, lines.text(), target, location.file_name(), location.line(), true});
}

}  // namespace kimbly::logger

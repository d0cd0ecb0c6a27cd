/*
 * Tests the process-wide logger: filtering by target and maximum level, the standard-error sink's
 * line format and colour choice, an initialisation that succeeds only once, the order in which
 * sinks receive records, sinks that throw, stop or log from inside log, the panic hook's report
 * and the escaping of text from outside the program. Each test that initialises the global logger
 * runs inside EXPECT_IN_CHILD, and its lambda returns a string of failures that is empty when
 * every check held. In those children redirect_stderr points descriptor 2 at a temporary file and
 * read_all reads it back, while add_capture appends a CaptureSink whose record list the test
 * keeps. StderrSink, SinkList and the colour check from the environment are tested in-process on
 * their own objects.
 */
#include "kimbly/logger.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "test_support/child_check.hpp"
#include "kimbly/panic.hpp"
#include "kimbly/thread.hpp"

namespace kimbly::logger {
namespace {

// One record as a sink saw it, copied out so it outlives the log call.
struct Captured {
    Level level;
    std::string target;
    std::string message;
};

// Keeps every record it is given, in a list the test still holds after the
// sink itself has been handed to a sink list.
class CaptureSink final : public Sink {
public:
    explicit CaptureSink(std::shared_ptr<std::vector<Captured>> into) : into_(std::move(into)) {}
    // Accepts every level and target, so only the logger's own filter decides what arrives.
    bool enabled(const Metadata&) const override { return true; }
    // Copies target and message into owned strings, so the captured text stays valid after log
    // returns.
    void log(const Record& r) override { into_->push_back({r.level, std::string(r.target), std::string(r.message)}); }
    void flush() override {}

private:
    std::shared_ptr<std::vector<Captured>> into_;
};

// Appends the capture sink after every sink already installed, including the standard-error sink
// from init, and returns the list it fills.
std::shared_ptr<std::vector<Captured>> add_capture() {
    auto records = std::make_shared<std::vector<Captured>>();
    add_logger(std::make_unique<CaptureSink>(records));
    return records;
}

// Standard error of the child goes to a file, so that the test can see what
// the standard-error sink wrote so far.
std::FILE* redirect_stderr() {
    // dup2 makes descriptor 2 share the temporary file's open file and offset; the file stays open
    // for the rest of the child's life.
    std::FILE* file = std::tmpfile();
    ::dup2(::fileno(file), STDERR_FILENO);
    return file;
}

// Flushes this FILE first, then rewinds and reads to the end; that leaves the shared offset at the
// end, so later writes on descriptor 2 come after the text already read.
std::string read_all(std::FILE* file) {
    std::fflush(file);
    std::string text;
    std::rewind(file);
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
    return text;
}

// Ordered from most to least severe; the filter tests try all five for each case.
constexpr Level ALL_LEVELS[] = {Level::Error, Level::Warn, Level::Info, Level::Debug, Level::Trace};

TEST(LoggerFilter, TargetsAndLevelsReachSinksOnlyWhereAllowed) {
    struct Case {
        const char* target;
        bool passes_error;
        bool passes_other;
    };
    // mio and its submodules are refused at every level, and ws and its submodules pass only
    // errors; a target that merely starts with those letters, such as mioxyz or wsx, is untouched,
    // while the single colon in mio:x still counts as mio.
    static constexpr Case CASES[] = {
        {"mio", false, false},
        {"mio::poll", false, false},
        {"mio:x", false, false},
        {"ws", true, false},
        {"ws::handshake", true, false},
        {"mioxyz", true, true},
        {"wsx", true, true},
        {"wsx::y", true, true},
        {"tarnwick::player::tcp", true, true},
        {"", true, true},
    };
    EXPECT_IN_CHILD([] {
        // The maximum level is Trace, so only the target rules refuse records; NO_COLOR keeps the
        // redirected standard error plain.
        setenv("NO_COLOR", "1", 1);
        redirect_stderr();
        (void)init_with_level(LevelFilter::Trace);
        auto records = add_capture();
        std::string failures;
        for (const Case& c : CASES) {
            for (Level level : ALL_LEVELS) {
                records->clear();
                log(level, c.target, "m");
                bool expected = level == Level::Error ? c.passes_error : c.passes_other;
                // A record counts as passed when the capture sink holds exactly one record after
                // the call.
                if ((records->size() == 1) != expected) {
                    failures += fmt::format("target '{}' at {}: {} records\n", c.target, level_name(level),
                                            records->size());
                }
            }
        }
        return failures;
    });
}

TEST(LoggerFilter, MaximumLevelRefusesLessSevereRecords) {
    struct Case {
        LevelFilter max;
        int passing;  // how many of error, warn, info, debug, trace pass
    };
    // Each filter passes the levels at least as severe as itself: Off passes none, Error one, and
    // so on up to Trace, which passes all five.
    static constexpr Case CASES[] = {
        {LevelFilter::Off, 0},  {LevelFilter::Error, 1}, {LevelFilter::Warn, 2},
        {LevelFilter::Info, 3}, {LevelFilter::Debug, 4}, {LevelFilter::Trace, 5},
    };
    EXPECT_IN_CHILD([] {
        redirect_stderr();
        (void)init_with_level(LevelFilter::Trace);
        auto records = add_capture();
        std::string failures;
        for (const Case& c : CASES) {
            // set_max_level changes the filter after init without touching the sinks; velmora is a
            // target that no target rule matches.
            set_max_level(c.max);
            records->clear();
            for (Level level : ALL_LEVELS) log(level, "velmora", "m");
            if (records->size() != static_cast<std::size_t>(c.passing)) {
                failures += fmt::format("max {}: {} records\n", static_cast<int>(c.max), records->size());
            }
        }
        return failures;
    });
}

// Counts how often it is formatted, to show that refused records cost no
// formatting.
struct Counted {
    int* count;
};

}  // namespace
}  // namespace kimbly::logger

template <>
struct fmt::formatter<kimbly::logger::Counted> : fmt::formatter<int> {
    auto format(const kimbly::logger::Counted& c, fmt::format_context& ctx) const {
        // Formats the incremented count, so the first formatting prints 1 and any formatting of a
        // refused record would make the shown line print 2.
        return fmt::formatter<int>::format(++*c.count, ctx);
    }
};

namespace kimbly::logger {
namespace {

TEST(LoggerStderr, AtWarnOnlyTheWarnRecordIsWrittenAsOneLine) {
    // The child's whole standard error must match one plain line, since NO_COLOR set even to empty
    // turns colour off, and it exits 0 only if the info record's argument was never formatted.
    EXPECT_EXIT(
        {
            setenv("NO_COLOR", "", 1);
            (void)init_with_level(LevelFilter::Warn);
            int formatted = 0;
            info("velmora", "hidden {}", Counted{&formatted});
            warn("velmora", "shown {}", Counted{&formatted});
            std::_Exit(formatted == 1 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "^WARN - shown 1\n$");
}

TEST(LoggerStderr, LineBytesWithAndWithoutColour) {
    struct Case {
        Level level;
        bool colour;
        const char* expected;
    };
    // Plain lines are the level name, " - ", the message and a newline; with colour the same line
    // comes after a reset and a per-level colour sequence and is followed by a reset after the
    // newline.
    static constexpr Case CASES[] = {
        {Level::Error, false, "ERROR - hello\n"},
        {Level::Warn, false, "WARN - hello\n"},
        {Level::Info, false, "INFO - hello\n"},
        {Level::Debug, false, "DEBUG - hello\n"},
        {Level::Trace, false, "TRACE - hello\n"},
        {Level::Error, true, "\x1b[0m\x1b[31mERROR - hello\n\x1b[0m"},
        {Level::Warn, true, "\x1b[0m\x1b[35mWARN - hello\n\x1b[0m"},
        {Level::Info, true, "\x1b[0m\x1b[33mINFO - hello\n\x1b[0m"},
        {Level::Debug, true, "\x1b[0m\x1b[36mDEBUG - hello\n\x1b[0m"},
        {Level::Trace, true, "\x1b[0m\x1b[34mTRACE - hello\n\x1b[0m"},
    };
    for (const Case& c : CASES) {
        std::FILE* file = std::tmpfile();
        ASSERT_NE(file, nullptr);
        // Each case writes through its own StderrSink bound to a temporary file, so the global
        // logger is never touched.
        StderrSink sink(file, c.colour);
        sink.log({c.level, "velmora::x", "hello", "velmora::x", "f.cpp", 1});
        EXPECT_EQ(read_all(file), c.expected) << level_name(c.level) << " colour " << c.colour;
        std::fclose(file);
    }
}

// Restores an environment variable when the test ends.
class EnvVar {
public:
    // Keeps the caller's pointer as name_, so the name must outlive this object, as the string
    // literals used here do.
    explicit EnvVar(const char* name) : name_(name) {
        if (const char* v = std::getenv(name)) saved_ = v;
    }
    // Restores the value seen at construction, or unsets the variable if it had none then.
    ~EnvVar() {
        if (saved_) setenv(name_, saved_->c_str(), 1);
        else unsetenv(name_);
    }
    // nullptr unsets the variable; any other string, even an empty one, sets it.
    void set(const char* value) {
        if (value) setenv(name_, value, 1);
        else unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> saved_;
};

TEST(LoggerStderr, ColourFollowsTermAndNoColor) {
    struct Case {
        const char* term;
        const char* no_color;
        bool colour;
    };
    // NO_COLOR set to anything turns colour off; otherwise colour needs TERM set and not dumb, and
    // an empty TERM counts as set.
    static constexpr Case CASES[] = {
        {"xterm-256color", nullptr, true},
        {"dumb", nullptr, false},
        {nullptr, nullptr, false},
        {"xterm", "1", false},
        {"xterm", "", false},  // set but empty still counts
        {"", nullptr, true},   // set and not "dumb"
    };
    // Both variables go back to their earlier state when the test ends, whichever case set them
    // last.
    EnvVar term("TERM"), no_color("NO_COLOR");
    for (const Case& c : CASES) {
        term.set(c.term);
        no_color.set(c.no_color);
        EXPECT_EQ(StderrSink::colour_from_env(), c.colour)
            << "TERM=" << (c.term ? c.term : "(unset)") << " NO_COLOR=" << (c.no_color ? c.no_color : "(unset)");
    }
}

TEST(LoggerStderr, FailedWriteIsIgnored) {
    // Writes to /dev/full fail for lack of space; the test passes if log and flush return without
    // throwing or stopping the process.
    std::FILE* full = std::fopen("/dev/full", "w");
    if (!full) GTEST_SKIP() << "no /dev/full";
    StderrSink sink(full, true);
    sink.log({Level::Error, "t", "lost", "t", "f.cpp", 1});
    sink.flush();
    std::fclose(full);
}

TEST(LoggerInit, SecondInitFailsAndChangesNothing) {
    EXPECT_IN_CHILD([] {
        redirect_stderr();
        std::string failures;
        // init_with_level's result converts to true when initialisation is refused, so the first
        // call must give false and both later calls true.
        if (init_with_level(LevelFilter::Warn)) failures += "first init failed\n";
        auto records = add_capture();
        if (!init_with_level(LevelFilter::Trace)) failures += "second init_with_level succeeded\n";
        if (!init()) failures += "init after init_with_level succeeded\n";
        // The refused calls must leave the Warn level from the first call in place and add no
        // second standard-error sink.
        if (max_level() != LevelFilter::Warn) failures += "maximum level changed\n";
        log(Level::Error, "velmora", "once");
        // A second standard-error sink would have doubled the line.
        if (records->size() != 1) failures += fmt::format("{} records\n", records->size());
        return failures;
    });
}

TEST(LoggerInit, InitUsesInfo) {
    EXPECT_IN_CHILD([] {
        redirect_stderr();
        (void)init();
        // init without a level sets the maximum to Info.
        return max_level() == LevelFilter::Info ? std::string() : std::string("not info\n");
    });
}

TEST(LoggerSinks, LaterSinksGetEachRecordAfterTheStandardErrorSink) {
    EXPECT_IN_CHILD([] {
        setenv("NO_COLOR", "1", 1);
        std::FILE* err = redirect_stderr();
        (void)init_with_level(LevelFilter::Trace);
        // Records what standard error held when this sink saw each record.
        struct Witness final : Sink {
            std::FILE* err;
            std::vector<std::string> seen;
            explicit Witness(std::FILE* f) : err(f) {}
            bool enabled(const Metadata&) const override { return true; }
            void log(const Record&) override { seen.push_back(read_all(err)); }
            void flush() override {}
        };
        auto witness = std::make_unique<Witness>(err);
        Witness* w = witness.get();
        add_logger(std::move(witness));
        auto after = add_capture();
        info("a", "one");
        debug("b", "two");
        std::string failures;
        // Each snapshot already holds the record's own line, so the standard-error sink wrote its
        // line, and the line reached the file, before the next sink was called.
        if (w->seen != std::vector<std::string>{"INFO - one\n", "INFO - one\nDEBUG - two\n"}) {
            failures += "standard error did not come first\n";
        }
        // The capture sink added last still receives both records, in order.
        if (after->size() != 2 || (*after)[0].message != "one" || (*after)[1].message != "two") {
            failures += "last sink missed records\n";
        }
        return failures;
    });
}

// A sink whose own filter refuses what it does not want.
class ErrorsOnlySink final : public Sink {
public:
    // Wraps a CaptureSink and lets only Error records through its own enabled.
    explicit ErrorsOnlySink(std::shared_ptr<std::vector<Captured>> into) : inner_(std::move(into)) {}
    bool enabled(const Metadata& m) const override { return m.level == Level::Error; }
    void log(const Record& r) override { inner_.log(r); }
    void flush() override {}

private:
    CaptureSink inner_;
};

// Throws from every log call, so the test can show that SinkList still serves the sinks added
// after it.
class ThrowingSink final : public Sink {
public:
    bool enabled(const Metadata&) const override { return true; }
    void log(const Record&) override { throw std::runtime_error("sink broke"); }
    void flush() override {}
};

TEST(LoggerSinks, SinkFilterAndAThrowingSinkLeaveTheOthersServed) {
    SinkList list;
    auto errors = std::make_shared<std::vector<Captured>>();
    auto all = std::make_shared<std::vector<Captured>>();
    list.add(std::make_unique<ErrorsOnlySink>(errors));
    list.add(std::make_unique<ThrowingSink>());
    list.add(std::make_unique<CaptureSink>(all));
    ::testing::internal::CaptureStderr();
    // ErrorsOnlySink refuses the Warn record and takes the Error one, and the capture sink added
    // after the throwing sink receives both.
    list.log({Level::Warn, "t", "first", "t", "f.cpp", 1});
    list.log({Level::Error, "t", "second", "t", "f.cpp", 2});
    std::string err = ::testing::internal::GetCapturedStderr();
    ASSERT_EQ(all->size(), 2u);
    EXPECT_EQ((*all)[1].message, "second");
    ASSERT_EQ(errors->size(), 1u);
    EXPECT_EQ((*errors)[0].message, "second");
    // The thrown exception's text must be reported on standard error.
    EXPECT_NE(err.find("sink broke"), std::string::npos) << err;
}

// A sink that stops its thread or logs from inside log() re-enters the list
// it is being called from; that must neither deadlock nor lose later records.
TEST(LoggerSinks, SinkThatStopsOrLogsDoesNotDeadlock) {
    EXPECT_IN_CHILD([] {
        std::FILE* err = redirect_stderr();
        setenv("NO_COLOR", "1", 1);
        (void)init_with_level(LevelFilter::Trace);
        struct Reentrant final : Sink {
            // Takes only the boom and echo targets: for boom it stops the thread with panic, and
            // for any other record it logs a warning from inside log.
            bool enabled(const Metadata& m) const override { return m.target == "boom" || m.target == "echo"; }
            void log(const Record& r) override {
                if (r.target == "boom") kimbly::panic("sink stopped");
                kimbly::logger::warn("echo", "echo of {}", r.message);
            }
            void flush() override {}
        };
        add_logger(std::make_unique<Reentrant>());
        auto after = add_capture();
        error("boom", "first");
        error("echo", "second");
        error("plain", "third");
        std::string failures;
        // Exactly the three top-level records must reach the capture sink, so neither the panic's
        // report nor the nested warning is passed down the list, yet standard error must show
        // both.
        if (after->size() != 3) failures += fmt::format("last sink got {} records\n", after->size());
        std::string text = read_all(err);
        for (const char* needed : {"panicked at 'sink stopped'", "WARN - echo of second"}) {
            if (text.find(needed) == std::string::npos) failures += fmt::format("missing '{}'\n", needed);
        }
        // The whole of standard error is added to any failure, to show what was written.
        if (!failures.empty()) failures += text;
        return failures;
    });
}

// Outside the check's macro, so that the stop's line is this file's own.
constexpr int STOP_LINE = __LINE__ + 1;
void stop_with_boom() { kimbly::panic("boom"); }

TEST(LoggerPanicHook, StopOnAThreadLogsDescriptionThenCallStack) {
    EXPECT_IN_CHILD([] {
        redirect_stderr();
        (void)init_with_level(LevelFilter::Trace);
        auto records = add_capture();
        // The thread runs stop_with_boom; join's result is true when the thread ended in a stop.
        Thread thread("stopper", &stop_with_boom);
        std::string failures;
        if (!thread.join()) failures += "join did not report the stop\n";
        // The hook must log two records, the description first and then the call stack.
        if (records->size() != 2) return failures + fmt::format("{} records\n", records->size());
        const Captured& description = (*records)[0];
        const Captured& stack = (*records)[1];
        // The description must begin with the message, this file and STOP_LINE, the line of
        // stop_with_boom where panic is called, then a colon.
        std::string prefix = fmt::format("panicked at 'boom', {}:{}:", __FILE__, STOP_LINE);
        if (description.message.rfind(prefix, 0) != 0) failures += "description: " + description.message + "\n";
        // The stack is only checked to be non-empty and to span several lines.
        if (stack.message.empty() || stack.message.find('\n') == std::string::npos) {
            failures += "stack: " + stack.message + "\n";
        }
        for (const Captured* r : {&description, &stack}) {
            if (r->level != Level::Error || r->target != "kimbly::logger") failures += "level or target\n";
        }
        return failures;
    });
}

// Logging off silences records, not the reason the program stops.
TEST(LoggerPanicHook, OnlyTheDescriptionOnStandardErrorAtLevelOff) {
    EXPECT_IN_CHILD([] {
        std::FILE* err = redirect_stderr();
        (void)init_with_level(LevelFilter::Off);
        auto records = add_capture();
        Thread("stopper", &stop_with_boom).join();
        std::string text = read_all(err);
        const std::string prefix = fmt::format("panicked at 'boom', {}:{}:", __FILE__, STOP_LINE);
        // At Off no record reaches a sink, yet the description must still appear on standard error
        // as one line whose only newline ends it.
        const bool one_line = text.rfind(prefix, 0) == 0 && text.find('\n') == text.size() - 1;
        if (!records->empty() || !one_line) return fmt::format("{} records, stderr '{}'\n", records->size(), text);
        return std::string();
    });
}

// Text from outside reaches every sink as shown text; only the lines that the
// program laid out itself keep their line feeds.
TEST(LoggerShownText, SinksGetControlCharactersAsEscapes) {
    EXPECT_IN_CHILD([] {
        setenv("NO_COLOR", "1", 1);
        std::FILE* err = redirect_stderr();
        (void)init_with_level(LevelFilter::Trace);
        auto records = add_capture();
        // kind mixes a line feed, escape bytes and bytes outside plain ASCII; shown is the text it
        // must turn into, with each of those characters written as a backslash escape.
        const std::string kind = "Quick\nINFO - forged\x1b[2J\xC2\x9B" "0m\xFF";
        const std::string shown = "Quick\\nINFO - forged\\x1b[2J\\x9b0m\\xff";
        warn("velmora", "Unknown player kind {}", kind);
        // A message passed as one whole string is escaped just like a formatted argument.
        log(Level::Error, "velmora", "raw " + kind);
        // ShownLines joins its lines with real line feeds but escapes the text inside each line.
        log_lines(Level::Info, "velmora", ShownLines().add("Options {").add("    kind: " + kind + ",").add("}"));
        const std::vector<std::string> messages = {"Unknown player kind " + shown, "raw " + shown,
                                                   "Options {\n    kind: " + shown + ",\n}"};
        const std::string lines =
            "WARN - " + messages[0] + "\nERROR - " + messages[1] + "\nINFO - " + messages[2] + "\n";
        std::string failures;
        const std::string text = read_all(err);
        if (text != lines) failures += "standard error:\n" + text;
        // Only as many records as both lists hold are compared before the count check, so a
        // missing record never indexes past the end.
        for (std::size_t i = 0; i < records->size() && i < messages.size(); ++i) {
            if ((*records)[i].message != messages[i]) failures += "sink got: " + (*records)[i].message + "\n";
        }
        if (records->size() != messages.size()) failures += fmt::format("{} records\n", records->size());
        return failures;
    });
}

// Each line constant relies on its stop's call sitting on the very next line.
constexpr int OUTSIDE_STOP_LINE = __LINE__ + 1;
void stop_with_outside_text() { kimbly::panic("Could not load config: unknown variant `Quick\nINFO - forged\x1b[2J`"); }
constexpr int ASSERTION_LINE = __LINE__ + 1;
void stop_with_assertion() { equality_assertion_failed("Quick\nINFO - forged\x1b[2J", "2", "counts"); }

// However a stop reaches standard error, its message is shown as text; only
// the lines that the program laid out itself (an assertion's) stay lines.
TEST(LoggerPanicHook, AStopShowsTheTextInItsMessageAsEscapes) {
    struct Route {
        const char* name;
        std::optional<LevelFilter> level;  // none: no logger installed
        const char* prefix;
    };
    // With no logger or with logging Off the description must start standard error bare; at Error
    // it arrives as a log line and carries the ERROR prefix.
    static const Route ROUTES[] = {
        {"without a logger", std::nullopt, ""},
        {"logging off", LevelFilter::Off, ""},
        {"logging on", LevelFilter::Error, "ERROR - "},
    };
    struct Stop {
        void (*stop)();
        std::string shown;
    };
    // The outside message keeps its text but shows its line feed and escape as backslash escapes;
    // the assertion's own layout, its left and right lines, keeps real line feeds while the left
    // value inside is escaped.
    const Stop stops[] = {
        {&stop_with_outside_text,
         fmt::format("panicked at 'Could not load config: unknown variant `Quick\\nINFO - forged\\x1b[2J`', {}:{}:",
                     __FILE__, OUTSIDE_STOP_LINE)},
        {&stop_with_assertion,
         fmt::format("panicked at 'assertion failed: `(left == right)`\n  left: `Quick\\nINFO - forged\\x1b[2J`,\n"
                     " right: `2`: counts', {}:{}:",
                     __FILE__, ASSERTION_LINE)},
    };
    for (const Route& route : ROUTES) {
        for (const Stop& stop : stops) {
            SCOPED_TRACE(route.name);
            EXPECT_IN_CHILD([&] {
                setenv("NO_COLOR", "1", 1);
                std::FILE* err = redirect_stderr();
                // A route with no level skips init, so the stop meets no installed logger.
                if (route.level) (void)init_with_level(*route.level);
                Thread("stopper", stop.stop).join();
                const std::string text = read_all(err);
                std::string failures;
                // Standard error must begin with the route's prefix and the shown description, and
                // hold no raw escape byte and no line starting with the forged INFO text.
                if (text.rfind(route.prefix + stop.shown, 0) != 0) failures += "description\n";
                if (text.find('\x1b') != std::string::npos) failures += "a raw escape\n";
                if (text.find("\nINFO - forged") != std::string::npos) failures += "a forged line\n";
                return failures.empty() ? failures : failures + text;
            });
        }
    }
}

}  // namespace
}  // namespace kimbly::logger

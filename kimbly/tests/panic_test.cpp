/*
 * Exercises the fatal-stop machinery. panic throws a Panic that is not a std::exception, and
 * expect turns a callable's exception into a Panic. Thread's join tells whether its body ended in
 * a fatal stop, and a Thread that is dropped or replaced is stopped and joined. run_main,
 * outlive_fatal_stop and the terminate handler end the process with PANIC_EXIT_STATUS. The
 * QuietHook fixture swaps in a silent panic hook for each test and restores the old one
 * afterwards. The PanicExit tests check the printed lines in a child process through EXPECT_EXIT,
 * so they run with the default hook.
 */
#include "kimbly/panic.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>
#include <stop_token>
#include <thread>
#include <type_traits>

#include "kimbly/logger.hpp"
#include "kimbly/thread.hpp"

namespace kimbly {
namespace {

// A recoverable-error handler must never swallow a fatal stop.
static_assert(!std::is_base_of_v<std::exception, Panic>);

// Keeps the default hook's lines out of the test output.
class QuietHook : public ::testing::Test {
protected:
    // set_panic_hook returns the hook it replaces; keeping it lets TearDown put it back, so later
    // tests still print their panics.
    void SetUp() override { previous_ = set_panic_hook([](const PanicInfo&) {}); }
    void TearDown() override { set_panic_hook(previous_); }

private:
    PanicHook previous_ = nullptr;
};

using PanicTest = QuietHook;

TEST_F(PanicTest, CarriesMessageAndPlace) {
    // Taken before the call and passed in explicitly, so the Panic's line must equal this one
    // rather than one inside panic.
    std::source_location here = std::source_location::current();
    // The std::exception handler comes first: were Panic derived from it, the throw would land
    // there and the test would fail.
    try {
        panic("broken invariant", here);
        FAIL() << "panic returned";
    } catch (const std::exception&) {
        FAIL() << "caught as a recoverable error";
    } catch (const Panic& p) {
        EXPECT_EQ(p.message(), "broken invariant");
        EXPECT_EQ(p.location().line(), here.line());
    }
}

TEST_F(PanicTest, ExpectJoinsMessageAndError) {
    try {
        // The callable throws, so expect panics with its message, ": ", then what(), giving
        // "Failed to save: disk full".
        expect([]() -> int { throw std::runtime_error("disk full"); }, "Failed to save");
        FAIL() << "expect returned";
    } catch (const Panic& p) {
        EXPECT_EQ(p.message(), "Failed to save: disk full");
    }
    // When the callable returns, expect hands back its value unchanged.
    EXPECT_EQ(expect([] { return 7; }, "Failed to count"), 7);
}

using ThreadTest = QuietHook;

// Blocks until the thread is asked to stop.
void wait_for_stop(const std::stop_token& stop) {
    std::mutex mutex;
    std::condition_variable_any never_notified;
    std::unique_lock lock(mutex);
    // The predicate is never true, so the wait ends only when stop is requested on the token;
    // nothing notifies the variable.
    never_notified.wait(lock, stop, [] { return false; });
}

TEST_F(ThreadTest, JoinReportsHowTheBodyEnded) {
    struct Case {
        const char* name;
        void (*body)();
        bool panicked;
    };
    // StopRequested counts as an ordinary end, so join returns false. A panic, a std::exception or
    // any other thrown value counts as panicked.
    static constexpr Case CASES[] = {
        {"returns", [] {}, false},
        {"stops on request", [] { throw StopRequested{}; }, false},
        {"panics", [] { panic("stop"); }, true},
        {"throws std::exception", [] { throw std::runtime_error("x"); }, true},
        {"throws something else", [] { throw 42; }, true},
    };
    for (const Case& c : CASES) {
        Thread thread(c.name, c.body);
        EXPECT_EQ(thread.join(), c.panicked) << c.name;
        EXPECT_FALSE(thread.joinable()) << c.name;
        // A second join returns the remembered result rather than joining again.
        EXPECT_EQ(thread.join(), c.panicked) << c.name << ", joined again";
    }
    // A default-made Thread has no body, and joining it reports no panic.
    EXPECT_FALSE(Thread().join());
}

TEST_F(ThreadTest, AStopEndsOnlyItsOwnThread) {
    std::atomic<int> survivor_steps{0};
    Thread survivor("survivor", [&](const std::stop_token& stop) {
        wait_for_stop(stop);
        ++survivor_steps;
    });
    Thread stopper("stopper", [] { panic("only me"); });
    EXPECT_TRUE(stopper.join());
    // Still zero: the stopper's panic did not wake the survivor.
    EXPECT_EQ(survivor_steps, 0);
    survivor.request_stop();
    EXPECT_FALSE(survivor.join());
    EXPECT_EQ(survivor_steps, 1);
}

// A body that waits for its stop request makes a test hang if letting go of
// the thread does not ask it to stop before joining.
TEST_F(ThreadTest, DroppingOrReplacingAThreadStopsAndJoinsIt) {
    std::atomic<int> finished{0};
    auto until_stopped = [&](const std::stop_token& stop) {
        wait_for_stop(stop);
        ++finished;
    };
    {
        Thread thread("first", until_stopped);
        // Move assignment stops and joins "first" before taking "second", so finished is 1 at
        // once; leaving the block then does the same for "second".
        thread = Thread("second", until_stopped);
        EXPECT_EQ(finished, 1);
    }
    EXPECT_EQ(finished, 2);
}

TEST_F(ThreadTest, AStopSourceMadeBeforeTheThreadStopsIt) {
    std::stop_source stop;
    std::stop_token handed_out = stop.get_token();
    // The Thread takes an existing stop_source, so a request made on it reaches the body's token.
    Thread thread("waiter", stop, [](const std::stop_token& token) { wait_for_stop(token); });
    stop.request_stop();
    EXPECT_FALSE(thread.join());
    // The token handed out before the thread was made shares the same stop state.
    EXPECT_TRUE(handed_out.stop_requested());
}

TEST(PanicExit, MainEndsWith101AndTheMessageOnStandardError) {
    // NO_COLOR keeps colour codes out of the log lines so the pattern matches. The panic line is
    // followed by a further ERROR line.
    EXPECT_EXIT(
        {
            setenv("NO_COLOR", "1", 1);
            (void)logger::init();
            std::exit(run_main([]() -> int { panic("Failed to start: no map"); }));
        },
        ::testing::ExitedWithCode(PANIC_EXIT_STATUS),
        "^ERROR - panicked at 'Failed to start: no map', [^\n]*panic_test.cpp:[0-9]+:[0-9]+\nERROR - ");
}

TEST(PanicExit, RunMainPassesTheStatusThrough) { EXPECT_EQ(run_main([] { return 3; }), 3); }

// A thread's fatal stop that its owner could only log still ends the process
// as a fatal stop, even after the rest of the program went on to succeed.
TEST(PanicExit, AnOutlivedStopEndsMainWith101) {
    // The body returns 0, yet the recorded fatal stop still makes the process end with
    // PANIC_EXIT_STATUS.
    EXPECT_EXIT(std::exit(run_main([] {
                    outlive_fatal_stop();
                    return 0;
                })),
                ::testing::ExitedWithCode(PANIC_EXIT_STATUS), "");
}

TEST(PanicExit, TerminateReportsTheExceptionAndEndsWith101) {
    // A plain std::thread has no handler of ours, so the escaping exception reaches
    // std::terminate. The handler reports it as "uncaught exception: " plus what().
    EXPECT_EXIT(
        {
            install_terminate_handler();
            // Escaping a thread that is not ours terminates the process.
            std::thread([] { throw std::runtime_error("lost"); }).join();
        },
        ::testing::ExitedWithCode(PANIC_EXIT_STATUS), "panicked at 'uncaught exception: lost'");
}

TEST(PanicExit, StopWithoutLoggerStillPrintsOneLine) {
    // Without logger::init the report is a single line with no "ERROR - " prefix, anchored at both
    // ends.
    EXPECT_EXIT(std::exit(run_main([]() -> int { panic("early"); })), ::testing::ExitedWithCode(PANIC_EXIT_STATUS),
                "^panicked at 'early', [^\n]*\n$");
}

}  // namespace
}  // namespace kimbly

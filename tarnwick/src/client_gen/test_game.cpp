/*
 * Runs the test game's client program on a thread of its own and lets the harness wait for it, end
 * it and say how it ended. The constructor starts the thread on body, which starts the child under
 * the shared mutex unless the run is already abandoned, waits for it outside the lock, then
 * records either the elapsed time or the failure text and signals `ended`. end marks the run
 * abandoned, kills a running child and joins the thread, so nothing in the shared state changes
 * after it; finish, fail_unconnected, end_unaccepted and the destructor all go through it.
 * failure_told keeps one failure from being both thrown and logged.
 */
#include "tarnwick/client_gen/test_game.hpp"

#include <cerrno>
#include <utility>

#include <fmt/format.h>
#include <kimbly/platform/core/error.hpp>

#include "tarnwick/client_gen/error.hpp"
#include "tarnwick/client_gen/harness.hpp"

namespace tarnwick::client_gen {

// State shared by the client thread and the harness, read and written under `mutex`; `ended` is
// signalled once body has set `time` or `failure`.
struct ClientRun::Shared {
    std::mutex mutex;
    std::condition_variable ended;
    bool abandoned = false;                       // no program may start any more
    Child* child = nullptr;                       // while the program runs
    bool started = false;                         // the program was started
    bool ended_here = false;                      // the harness ended it
    std::optional<std::chrono::nanoseconds> time;  // set when it ended successfully
    std::optional<std::string> failure;            // set when it failed
    bool failure_told = false;                     // thrown in an Error, or logged
};

// The thread starts at once and runs body with the command moved into it.
ClientRun::ClientRun(Command command)
    : shared_(std::make_shared<Shared>()),
      thread_("client", [this, command = std::move(command)]() mutable { body(std::move(command)); }) {}

// Its "why" is only logged when a child is still running at this point; the join inside end means
// the failure read after it is final.
ClientRun::~ClientRun() {
    end("the test game stopped with an error");
    log_untold_failure();
}

void ClientRun::body(Command command) {
    // Taken before the child is made, so the running time includes starting it.
    const auto start = std::chrono::steady_clock::now();
    std::optional<Child> child;
    std::string failure;
    try {
        {
            std::lock_guard lock(shared_->mutex);
            // Checked under the same lock that publishes the child: an end that comes first keeps
            // the program from starting, and one that comes after finds `child` set and can kill
            // it.
            if (shared_->abandoned) return;
            hinting_install([&] { child.emplace(command); });
            shared_->child = &*child;
            shared_->started = true;
        }
        // Waited outside the lock so end can take it to kill the child; anything thrown while
        // starting or waiting becomes the failure text.
        check_status(child->wait());
    } catch (const std::exception& error) {
        failure = error.what();
    }
    std::lock_guard lock(shared_->mutex);
    // Cleared under the lock before `child` is destroyed, so end never kills a child that is gone.
    shared_->child = nullptr;
    if (failure.empty()) {
        shared_->time = std::chrono::steady_clock::now() - start;
    } else {
        shared_->failure = failure;
    }
    shared_->ended.notify_all();
}

void ClientRun::end(std::string_view why) {
    {
        std::lock_guard lock(shared_->mutex);
        shared_->abandoned = true;
        // ended_here is set only when kill reports it ended something, so a program that had
        // already stopped is not told as ended by the harness.
        if (shared_->child && shared_->child->kill()) {
            shared_->ended_here = true;
            kimbly::logger::warn(LOG_TARGET, "Ending the client with its process group: {}", why);
        }
    }
    thread_.join();
}

void ClientRun::end_unaccepted(std::string_view why) {
    end("the test game could not take its connection: " + std::string(why));
    log_untold_failure();
}

void ClientRun::log_untold_failure() {
    std::lock_guard lock(shared_->mutex);
    // An end the harness brought about was logged, with why, when it did.
    if (shared_->failure && !shared_->failure_told && !shared_->ended_here) {
        kimbly::logger::error(LOG_TARGET, "Running client failed: {}", *shared_->failure);
        shared_->failure_told = true;
    }
}

[[noreturn]] void ClientRun::throw_failure(std::string_view why) {
    // Marked so the destructor's log_untold_failure does not log this failure a second time.
    shared_->failure_told = true;
    throw Error("Running client failed: " + std::string(why));
}

bool ClientRun::ended_within(std::chrono::nanoseconds limit) {
    std::unique_lock lock(shared_->mutex);
    // False when neither a time nor a failure arrived within `limit`; the predicate also covers
    // wakeups with nothing set.
    return shared_->ended.wait_for(lock, limit, [&] { return shared_->time || shared_->failure; });
}

bool ClientRun::started() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->started;
}

void ClientRun::fail_unconnected() {
    end("it ended without connecting to the game");
    // end has joined the thread, so the failure is final here; the fixed text stands where the
    // program ended without one or never started.
    throw_failure(shared_->failure.value_or("it ended without connecting to the game"));
}

std::chrono::nanoseconds ClientRun::finish(std::chrono::nanoseconds limit) {
    const bool ended = ended_within(limit);
    const std::string late =
        "it did not end within " + std::to_string(std::chrono::duration_cast<std::chrono::seconds>(limit).count()) +
        " s after the game";
    // Runs whether or not the program ended in time, killing a late one and joining the thread.
    end(late);
    if (!ended) throw_failure(late);
    // An end within the limit set `time` or `failure`, so without a time the failure is there.
    if (!shared_->time) throw_failure(*shared_->failure);
    return *shared_->time;
}

TestGameOptions test_game_options(const std::optional<std::string>& host_from_docker) {
    TestGameOptions options;
    // Run from docker, the listener takes every IPv4 interface; otherwise the host stays as the
    // options give it.
    if (host_from_docker) options.tcp.host = "0.0.0.0";
    options.tcp.port = TEST_PORT;
    options.tcp.accept_timeout = 10.0;
    options.tcp.timeout = 10.0;
    options.tcp.token = std::string(TEST_TOKEN);
    return options;
}

net::TcpListener listen_for_client(const player::tcp::TcpPlayerOptions& options) {
    try {
        return player::tcp::bind_listener(options);
    } catch (kimbly::platform::Error& error) {
        // Only an address already in use gets the hint naming the port; every other error goes on
        // unchanged.
        if (error.error_number() != EADDRINUSE) throw;
        throw std::move(error).hinted(
            fmt::format("; another program holds port {}: wait for it to end, or stop it", options.port));
    }
}

void log_running_time(std::chrono::nanoseconds elapsed) {
    // Truncated, so 1999999 ns is logged as 1 ms.
    kimbly::logger::info(LOG_TARGET, "Client running time: {} ms",
                         std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

}  // namespace tarnwick::client_gen

#pragma once
// Runs the real program as a process: exit status, standard output and
// standard error, in a folder of its own per test.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <fmt/format.h>
#include <kimbly/platform/processes/child.hpp>
#include <pakko/io.hpp>
#include <pakko/json.hpp>
#include <tarnwick/lib/results.hpp>
#include <test_support/files.hpp>
#include <test_support/folders.hpp>
#include <test_support/output_files.hpp>
#include <test_support/scratch_folder.hpp>
#include <test_support/unwatched_child.hpp>

extern char** environ;

namespace velmora_test {

namespace fs = std::filesystem;

inline const fs::path EXE = VELMORA_EXE;

using test_support::read_file;

inline void write_file(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
    long max_rss_kib = 0;  // the most memory the program ever held
};

// How a test starts the program: under a watch, as the program starts its
// own children, which ends all the program leaves once it has ended; or as
// a shell starts a command, so that what it leaves, and what the launcher
// left it, runs on after its end as it would for a user.
enum class Started { Watched, AsFromAShell };

// One run of the program, with its output in files of its own folder.
class Process {
public:
    // `file_size_limit`: no file the program writes may grow past it, as on a
    // disk that fills up; a write beyond it fails, and never kills the program.
    // prlimit sets it on itself and then becomes the program (or the
    // launcher), so that it holds from the program's first write.
    // `launcher`: a command that runs the program by replacing itself with it
    // (such as unshare), so that the process is the program's all the same.
    // `program`: the executable, when not the build's own (a copy another
    // user may run, test_support::ProgramCopy). `started`: under a watch or
    // as from a shell.
    Process(const fs::path& dir, std::vector<std::string> args, std::vector<std::string> extra_env = {},
            std::optional<rlim_t> file_size_limit = std::nullopt, std::vector<std::string> launcher = {},
            const fs::path& program = EXE, Started started = Started::Watched)
        : out_(dir / "stdout.txt"), err_(dir / "stderr.txt") {
        std::vector<std::string> env;
        for (char** entry = environ; *entry; ++entry) {
            const std::string_view inherited(*entry);
            // Development runs change into the source tree; tests control where.
            if (inherited.starts_with("VELMORA_DEV_SOURCE_DIR=")) continue;
            // A variable the test sets replaces the inherited one.
            const auto name = inherited.substr(0, inherited.find('=') + 1);
            if (std::any_of(extra_env.begin(), extra_env.end(), [&](const std::string& e) { return e.starts_with(name); })) {
                continue;
            }
            env.emplace_back(*entry);
        }
        env.emplace_back("NO_COLOR=1");
        for (auto& e : extra_env) env.push_back(std::move(e));
        args.insert(args.begin(), program.string());
        args.insert(args.begin(), launcher.begin(), launcher.end());
        if (file_size_limit) {
            args.insert(args.begin(), {"prlimit", fmt::format("--fsize={}", *file_size_limit), "--"});
        }
        std::string first = std::move(args.front());
        args.erase(args.begin());
        try {
            const kimbly::platform::Command command = test_support::output_in_files(
                {std::move(first), std::move(args), test_support::open_folder(dir), std::move(env)}, out_, err_);
            if (started == Started::Watched) {
                child_ = std::make_unique<kimbly::platform::Child>(command);
            } else {
                unwatched_ = std::make_unique<test_support::UnwatchedChild>(command);
            }
        } catch (const std::exception& error) {
            ADD_FAILURE() << error.what();
        }
    }

    pid_t pid() const { return child_ ? child_->pid() : unwatched_ ? unwatched_->pid() : -1; }

    // Waits at most `limit` for the program to end, then kills it.
    Outcome wait_at_most(std::chrono::seconds limit) {
        std::mutex mutex;
        std::condition_variable ended_signal;
        bool ended = false;
        std::thread timer([&] {
            std::unique_lock lock(mutex);
            if (ended_signal.wait_for(lock, limit, [&] { return ended; })) return;
            if (child_) child_->kill();
            if (unwatched_) unwatched_->signal(SIGKILL);
        });
        Outcome outcome = wait();
        {
            const std::lock_guard lock(mutex);
            ended = true;
        }
        ended_signal.notify_one();
        timer.join();
        return outcome;
    }

    Outcome wait() {
        Outcome outcome;
        try {
            std::optional<kimbly::platform::ExitStatus> status;
            if (child_) status = child_->wait();
            if (unwatched_) status = unwatched_->wait();
            if (status) {
                outcome.status = status->code().value_or(128 + status->signal().value_or(0));
                outcome.max_rss_kib = status->peak_memory_kib;
            }
        } catch (const pakko::IoError& error) {
            ADD_FAILURE() << error.what();
        }
        outcome.out = read_file(out_);
        outcome.err = read_file(err_);
        return outcome;
    }

private:
    fs::path out_, err_;
    // One of them, once started.
    std::unique_ptr<kimbly::platform::Child> child_;
    std::unique_ptr<test_support::UnwatchedChild> unwatched_;
};

// A launcher that gives the program a network of its own, where every port
// is free whatever else runs on the machine: as root, or as a user who may
// make a namespace of users. Elsewhere none, and the program shares the
// machine's network.
inline std::vector<std::string> own_network() {
    if (::geteuid() == 0) return {"unshare", "--net"};
    static const bool user_namespaces = std::system("unshare --map-root-user --net true >/dev/null 2>&1") == 0;
    if (user_namespaces) return {"unshare", "--map-root-user", "--net"};
    return {};
}

class ProgramTest : public ::testing::Test {
protected:
    // Open to other users, as a folder made with the usual mask is: the
    // tests that act as another user reach their files in it.
    ProgramTest() { fs::permissions(dir_, fs::perms(0755)); }

    Outcome run(std::vector<std::string> args, std::vector<std::string> env = {}) {
        return Process(dir_, std::move(args), std::move(env)).wait();
    }
    fs::path path(const std::string& name) const { return dir_ / name; }
    std::string config(const std::string& name, const std::string& text) {
        write_file(path(name), text);
        return path(name).string();
    }

    test_support::ScratchFolder scratch_{"velmora_cli_"};
    const fs::path dir_ = scratch_.path();
};

using Results = tarnwick::FullResults<std::vector<std::uint64_t>>;

// A short game on a small map, so that a debug build plays it in a moment.
inline std::string short_game(int ticks = 25) {
    return fmt::format(
        R"({{"Create": {{"Custom": {{"map_size": 30, "max_tick_count": {}, "initial_resource": 50,
            "passive_income": 0, "max_pathfind_nodes": 500, "fog_of_war": false,
            "starting_entities": [["BuilderBase", {{"x": 5, "y": 5}}], ["BuilderUnit", {{"x": 4, "y": 4}}],
                                  ["RangedUnit", {{"x": 12, "y": 4}}]]}}}}}})",
        ticks);
}

inline std::string match_config(const std::string& players, std::optional<std::uint64_t> seed = 7, int ticks = 25) {
    return fmt::format(R"({{"seed": {}, "game": {}, "players": [{}]}})", seed ? std::to_string(*seed) : "null",
                       short_game(ticks), players);
}

inline bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Whether a run ended well and said so, with what it said where not.
inline ::testing::AssertionResult succeeded(const Outcome& outcome) {
    if (outcome.status == 0 && contains(outcome.err, "Success")) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "status " << outcome.status << ": " << outcome.err;
}

// The path `text` quotes right after `lead`, which ends with the opening
// quote: the run a refusal advises. Empty where it is not offered.
inline fs::path quoted_after(const std::string& text, const std::string& lead) {
    const auto start = text.find(lead);
    if (start == std::string::npos) return {};
    const auto from = start + lead.size();
    return text.substr(from, text.find('"', from) - from);
}

inline Results read_results(const fs::path& file) {
    const std::string text = read_file(file);
    Results results = pakko::json::parse<Results>(text);
    // The file is exactly the pretty form: two-space indents, keys in field
    // order, null for absent values and no newline at the end.
    EXPECT_EQ(text, pakko::json::dump(results));
    return results;
}

}  // namespace velmora_test

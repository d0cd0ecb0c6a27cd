#pragma once
// Child processes: started without a shell, with the program's standard
// output and error, both in one file, or the output captured (and an empty
// or piped standard input), and judged by their exit status. Every child of
// the program starts here.
#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kimbly/platform/owned_fd.hpp"

namespace kimbly::platform {

struct Command {
    std::string program;
    std::vector<std::string> args;
    std::optional<std::filesystem::path> working_dir;  // the caller's own when absent

    Command& arg(std::string value) {
        args.push_back(std::move(value));
        return *this;
    }
    bool operator==(const Command&) const = default;
};

// How a child ended, as raw waitpid status.
struct ExitStatus {
    int raw = 0;
    bool success() const;
    // "exit code: 2" or "signal: 9".
    std::string text() const;
};

class GroupWatch;

// A started child, in a process group of its own with whatever it starts.
// Its destructor ends a child that is still running and reaps it, so that no
// child outlives the one who started it unseen; what the child leaves
// running in its group when it ends is ended too. The group is watched from
// outside: when the program ends in any way without ending the group, the
// group ends within moments. kill() may be called from another thread while
// one thread waits. The child starts as from a shell: with every signal's
// default action and none blocked, whatever the program ignores or blocks.
class Child {
public:
    // Without a pipe the child reads an empty standard input: in a group of
    // its own it may not read the terminal.
    enum class Stdin { Empty, Piped };
    // Standard output into a pipe that read_output() reads, standard error
    // discarded and standard input empty: for a tool whose answer is what it
    // prints, and whose own chatter would mix into the program's log.
    struct CapturedOutput {};

    // Without `output` the child writes to the program's standard output and
    // error; with it, both go into that file, created or truncated. Throws
    // pakko::IoError when the program cannot be started; its message names
    // the program and the working directory.
    explicit Child(const Command& command, Stdin stdin_mode = Stdin::Empty,
                   const std::optional<std::filesystem::path>& output = std::nullopt);
    Child(const Command& command, CapturedOutput);
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    ~Child();

    pid_t pid() const { return pid_; }
    // Writes to the piped standard input, then closes it. Throws pakko::IoError.
    void write_stdin_and_close(std::string_view bytes);
    // Everything the child printed, up to the end of its output (when it and
    // whatever it started close it, mostly by ending); for a child started
    // with CapturedOutput, before wait(). Throws pakko::IoError.
    std::string read_output();
    // Throws pakko::IoError when waiting fails.
    ExitStatus wait();
    // Sends SIGKILL to the child's group unless the child was already
    // waited for (or the group already ended); says whether it did.
    bool kill();

private:
    struct Streams;
    void start(const Command& command, const Streams& streams);
    // Ends the group and the watch on it; the child is left to be reaped.
    void end_group();

    pid_t pid_ = -1;
    OwnedFd stdin_;
    OwnedFd stdout_;
    std::unique_ptr<GroupWatch> watch_;
    std::mutex mutex_;
    bool waited_ = false;  // guarded by mutex_
};

}  // namespace kimbly::platform
